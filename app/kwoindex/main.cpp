// kwoindex: the article index on the command line, for scripts. It works on the catalogue file
// with the same core as the window and writes through the same safe writes.
#include <cerrno>
#include <cstdio>
#include <exception>
#include <iostream>
#include <new>

#include "app/kwoindex/Arguments.h"
#include "app/kwoindex/CommandTable.h"
#include "catalogue/details/History.h"
#include "catalogue/file/CatalogueError.h"
#include "catalogue/text/Windows1252.h"

int main(int argc, char* argv[]) {
    using namespace kwo::cli;
    try {
        const Invocation invocation = ParseArguments({argv + 1, argv + argc});
        if (invocation.help) {
            std::cout << UsageText();
            return 0;
        }
        if (invocation.version) {
            std::cout << "kwoindex " KWO_VERSION "\n";
            return 0;
        }
        // The history names the command that made a change.
        kwo::SetChangingProgram("kwoindex " + invocation.command);
        const int code = RunCommand(invocation);
        // What could not be written (a full disk, a closed file) fails the command: a cut
        // listing must not pass for a whole one.
        errno = 0;
        const bool flushed = std::cout.flush() && std::fflush(stdout) == 0;
        if (!flushed || std::ferror(stdout) != 0) {
            kwo::ThrowForErrno(errno != 0 ? errno : EIO);
        }
        return code;
    } catch (const UsageError& usage) {
        std::cerr << "kwoindex: " << usage.message << "\n" << UsageText();
        return 2;
    } catch (const std::bad_alloc&) {
        std::cerr << "kwoindex: Out of memory\n";
    } catch (const kwo::CatalogueError& failure) {
        // The core's messages hold catalogue bytes, a field's text among them.
        std::cerr << "kwoindex: " << kwo::Utf8FromCatalogue(failure.what()) << "\n";
    } catch (const std::exception& failure) {
        std::cerr << "kwoindex: " << failure.what() << "\n";
    }
    return 1;
}

// print-index in kwoindex: the printed index is set with Qt's painting and written through
// qpdf, which every other command can do without. It is a program of its own,
// kwoindex-print-index, beside kwoindex in the build folder and in the program's own folder of
// libexec once installed; this command becomes it, with the same words, so that the exit code,
// the messages and the output are its own.
#include "app/kwoindex/Commands.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace kwo::cli {
namespace {

constexpr const char* PrinterName = "kwoindex-print-index";

// Where the printing program may be: beside this program, else in the program's libexec folder
// of the prefix this program was installed under.
std::vector<std::filesystem::path> PrinterPlaces() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        return {};
    }
    const std::filesystem::path folder = self.parent_path();
    return {folder / PrinterName, folder / KWO_LIBEXEC_FOLDER / PrinterName};
}

}  // namespace

int PrintIndex(const Invocation& invocation) {
    std::vector<std::string> words = {PrinterName};
    words.insert(words.end(), invocation.words.begin(), invocation.words.end());
    std::vector<char*> arguments;
    arguments.reserve(words.size() + 1);
    for (std::string& word : words) {
        arguments.push_back(word.data());
    }
    arguments.push_back(nullptr);
    int failure = ENOENT;
    for (const std::filesystem::path& place : PrinterPlaces()) {
        ::execv(place.c_str(), arguments.data());
        if (errno != ENOENT) {
            failure = errno;
        }
    }
    throw std::runtime_error(std::string("the printed index needs ") + PrinterName + ": " +
                             std::strerror(failure));
}

}  // namespace kwo::cli

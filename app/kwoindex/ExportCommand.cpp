// export: one issue's contents, the bytes of the export panel.
#include "app/kwoindex/Commands.h"

#include <unistd.h>

#include "app/kwoindex/CommandSupport.h"
#include "catalogue/file/CatalogueError.h"
#include "catalogue/file/FileIo.h"
#include "catalogue/output/IssueExport.h"
#include "catalogue/text/Windows1252.h"

namespace kwo::cli {

int Export(const Invocation& invocation) {
    std::int32_t issue = 0;
    try {
        // The operand is parsed before the catalogue is read, so a word that is no issue number
        // ends as a usage error and no file is touched.
        issue = IssueNumber(CatalogueFromUtf8(invocation.operands[0]));
    } catch (const CatalogueError& notANumber) {
        throw UsageError{Utf8FromCatalogue(notANumber.what())};  // a wrong command line
    }
    Catalogue catalogue = ReadCatalogueNamed(invocation.catalogue);
    if (!invocation.output.empty()) {
        if (OutputRefusedAsReadOnly(invocation)) {
            return 1;
        }
        About(invocation.output,
              [&] { ExportIssueTo(catalogue, issue, *invocation.asText, invocation.output); });
        return 0;
    }
    // The contents are built whole before the first byte goes out, so a failure while building
    // them leaves standard output empty. As in the branch above, asText must already hold a value
    // here, since it is dereferenced without a test.
    const std::string contents = IssueContents(catalogue, issue, *invocation.asText);
    WriteFully(SystemFileIo(), STDOUT_FILENO, contents.data(), contents.size());
    return 0;
}

}  // namespace kwo::cli

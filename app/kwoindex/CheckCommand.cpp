// check: what of the file an export, a count or the index could not read.
#include "app/kwoindex/Commands.h"

#include "app/kwoindex/CommandSupport.h"
#include "catalogue/output/CheckCatalogue.h"
#include "catalogue/text/Windows1252.h"

namespace kwo::cli {

int Check(const Invocation& invocation) {
    const Catalogue catalogue = CatalogueAt(invocation.catalogue);
    // The findings are printed as they are met, after the count, which is known from the size.
    std::string findings;
    const auto print = [&findings](const NumberProblem& problem) {
        findings += "record " + std::to_string(problem.record) + " (" +
                    ShownUtf8FromCatalogue(problem.title) + "): " + problem.field + " '" +
                    ShownUtf8FromCatalogue(problem.text) +
                    (problem.wholeNumber ? "' is not a year of four digits\n"
                                         : "' is not a whole number\n");
        if (findings.size() >= PrintBlockBytes) {
            Print(findings);
        }
    };
    const auto head = [&findings](const CatalogueReport& size) {
        findings += "records: " + std::to_string(size.records) + "\n";
        if (size.remnantBytes > 0) {
            findings +=
                "remnant: " + std::to_string(size.remnantBytes) + " bytes after the last record\n";
        }
    };
    const CatalogueReport report =
        About(invocation.catalogue, [&] { return CheckCatalogue(catalogue, head, print); });
    Print(findings);
    return report.remnantBytes > 0 || report.problems > 0 ? 1 : 0;
}

}  // namespace kwo::cli

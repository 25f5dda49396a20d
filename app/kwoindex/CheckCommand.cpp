// check: what of the file an export, a count or the index could not read.
#include "app/kwoindex/Commands.h"

#include <algorithm>
#include <cstdio>

#include "app/kwoindex/CommandSupport.h"
#include "catalogue/details/DetailsChange.h"
#include "catalogue/details/DetailsStore.h"
#include "catalogue/file/RecordFile.h"
#include "catalogue/output/CheckCatalogue.h"
#include "catalogue/text/Windows1252.h"

namespace kwo::cli {

// Three passes share one buffer of findings: the records, the details set aside, then the history.
// A file error in any of them is told with the catalogue's path. The result is 1 when something
// was found and 0 otherwise.
int Check(const Invocation& invocation) {
    const Catalogue catalogue = CatalogueAt(invocation.catalogue);
    // The findings are printed as they are met, after the count, which is known from the size.
    std::string findings;
    // Called for each problem as CheckCatalogue meets it. The flag wholeNumber picks the wording:
    // true means the text is a number but no four-digit year. Print empties the buffer, so the
    // next finding starts a new block.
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
    // A remnant is reported here only in words; the exit code takes it from the report again at
    // the end.
    const auto head = [&findings](const CatalogueReport& size) {
        findings += "records: " + std::to_string(size.records) + "\n";
        if (size.remnantBytes > 0) {
            findings +=
                "remnant: " + std::to_string(size.remnantBytes) + " bytes after the last record\n";
        }
    };
    const CatalogueReport report =
        About(invocation.catalogue, [&] { return CheckCatalogue(catalogue, head, print); });
    // Details that belong to no article are kept for the user to attach or drop.
    const std::size_t setAside = About(invocation.catalogue, [&] {
        const auto store = DetailsStore::Open(catalogue.File().Path(), DetailsStore::Access::Read);
        if (!store) {
            // No store means nothing set aside. The type is spelled out because both returns of
            // the lambda must have the same one; a plain 0 would be an int and not compile.
            return std::size_t{0};
        }
        RecordFile file =
            RecordFile::OpenForReading(catalogue.File().Io(), catalogue.File().Path());
        const std::vector<DetailsRow> rows = UnboundRows(*store, file, file.SizeInRecords());
        for (const DetailsRow& row : rows) {
            const ArticleRecord& was = row.key.record;
            const std::string_view forename = Trimmed(was.forename.view());
            // The name is joined in the catalogue's bytes and converted as a whole below. An empty
            // forename adds no space, so the surname then stands alone.
            const std::string author = std::string(forename) + (forename.empty() ? "" : " ") +
                                       std::string(Trimmed(was.surname.view()));
            findings +=
                "details set aside: \"" + ShownUtf8FromCatalogue(Trimmed(was.title.view())) +
                "\" by " + ShownUtf8FromCatalogue(author) + ", KWOQ" +
                ShownUtf8FromCatalogue(was.issue.view()) + ", " +
                ShownUtf8FromCatalogue(was.year.view()) + ", page " +
                ShownUtf8FromCatalogue(was.page.view()) + ": its article changed or vanished\n";
        }
        return rows.size();
    });
    // The history's share of the details file, beside the most it keeps.
    About(invocation.catalogue, [&] {
        const auto store = DetailsStore::Open(catalogue.File().Path(), DetailsStore::Access::Read);
        const DetailsStore::HistorySize size =
            store ? store->SizeOfHistory() : DetailsStore::HistorySize{};
        // The line appears only when there are changes, and it does not affect the exit code.
        if (size.changes > 0) {
            const auto megabytes = [](std::int64_t bytes) {
                char text[32];
                // Megabytes of a million bytes, to one decimal: 12340000 gives "12.3 MB". Even the
                // largest 64-bit count fits the 32 characters.
                std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / 1e6);
                return std::string(text);
            };
            findings += "history: " + std::to_string(size.changes) +
                        (size.changes == 1 ? " change, " : " changes, ") + megabytes(size.bytes) +
                        " of at most " +
                        megabytes(std::max<std::int64_t>(size.mostBytes, 1 << 20)) + "\n";
        }
    });
    // Writes what is left since the last full block; without this the end of the report would be
    // lost.
    Print(findings);
    // The whole chain of conditions is decided before the "?", so any one of the three gives 1.
    return report.remnantBytes > 0 || report.problems > 0 || setAside > 0 ? 1 : 0;
}

}  // namespace kwo::cli

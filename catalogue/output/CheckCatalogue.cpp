/*
 * Checks the page, year and issue of the records in the catalogue's file and reports those that do
 * not read as sound numbers. The file's size is split into whole records and a remnant, `sized`
 * hears of both, then blocks of records are read and bad fields go to `found`. Both callbacks run
 * inside the call, and the report returned also carries the count of problems.
 */
#include "catalogue/output/CheckCatalogue.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "catalogue/file/ArticleTables.h"
#include "catalogue/file/CatalogueError.h"
#include "catalogue/file/RecordFile.h"
#include "catalogue/file/WholeNumbers.h"
#include "catalogue/output/PrintedIndex.h"

namespace kwo {

CatalogueReport CheckCatalogue(const Catalogue& catalogue,
                               const std::function<void(const CatalogueReport&)>& sized,
                               const std::function<void(const NumberProblem&)>& found) {
    RecordFile file = RecordFile::OpenForReading(catalogue.File().Io(), catalogue.File().Path());
    struct stat info {};
    if (catalogue.File().Io().Stat(file.Descriptor(), &info) != 0) {
        ThrowForErrno(errno);
    }
    CatalogueReport report;
    report.records =
        static_cast<std::int64_t>(info.st_size) / static_cast<std::int64_t>(RecordSize);
    // A file of three records and ten bytes gives records 3 and remnantBytes 10; the loop below
    // does not read those ten bytes.
    report.remnantBytes =
        static_cast<std::int64_t>(info.st_size) % static_cast<std::int64_t>(RecordSize);
    sized(report);
    std::vector<ArticleRecord> block(RecordsPerBlock);
    for (std::int64_t first = 0; first < report.records;) {
        // The last block may be short: count stops at the last whole record, and the loop below
        // must not go past count, where the block still holds older records.
        const auto count = static_cast<std::size_t>(std::min<std::int64_t>(
            report.records - first, static_cast<std::int64_t>(block.size())));
        file.ReadManyAt(first, std::span(block).first(count));
        for (std::size_t k = 0; k < count; ++k) {
            const ArticleRecord& record = block[k];
            for (const auto& [field, text] : {std::pair{"page", record.page.view()},
                                              {"year", record.year.view()},
                                              {"issue", record.issue.view()}}) {
                const bool wholeNumber = WholeNumberOf(text).has_value();
                // The field is compared as a string_view because two char pointers would compare
                // by address. Year "224" is a whole number yet not sound; page "224" is sound.
                const bool sound =
                    wholeNumber && (std::string_view(field) != "year" || IndexYearOf(text));
                if (!sound) {
                    ++report.problems;
                    // Both first and k count from 0, the reported record from 1.
                    found({first + static_cast<std::int64_t>(k) + 1,
                           std::string(Trimmed(record.title.view())), field, std::string(text),
                           wholeNumber});
                }
            }
        }
        first += static_cast<std::int64_t>(count);
    }
    file.Close();
    return report;
}

}  // namespace kwo

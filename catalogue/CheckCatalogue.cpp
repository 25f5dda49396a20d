/*
 * Reads a catalogue into its tables, then goes through the records there for page, year and issue
 * texts that do not convert to numbers. Record count and problems come from the tables, the
 * remnant from the file's size on disk. A bad field is reported and the check goes on; a failed
 * stat throws.
 */
#include "catalogue/CheckCatalogue.h"

#include <sys/stat.h>

#include <cerrno>

#include "catalogue/CatalogueError.h"
#include "catalogue/IssueExport.h"
#include "catalogue/LoadCatalogue.h"

namespace kwo {
namespace {

// The exception is the answer: a text passes exactly when IssueNumber converts it without a
// CatalogueError.
bool IsWholeNumber(std::string_view text) {
    try {
        IssueNumber(text);
        return true;
    } catch (const CatalogueError&) {
        return false;
    }
}

}  // namespace

CatalogueReport CheckCatalogue(Catalogue& catalogue) {
    ReadCatalogue(catalogue);
    struct stat info {};
    if (::stat(catalogue.CataloguePath.c_str(), &info) != 0) {
        ThrowForErrno(errno);
    }
    CatalogueReport report;
    const ArticleTables& t = catalogue.Articles;
    report.records = t.ArticleCount;
    // Three whole records and 10 further bytes give 10; a file of whole records gives 0.
    report.remnantBytes =
        static_cast<std::int64_t>(info.st_size) % static_cast<std::int64_t>(RecordSize);
    for (std::int32_t r = 1; r <= t.ArticleCount; ++r) {
        const auto n = static_cast<std::size_t>(r);
        for (const auto& [field, text] :
             {std::pair{"page", t.Pages(n)}, {"year", t.Years(n)}, {"issue", t.Issues(n)}}) {
            if (!IsWholeNumber(text)) {
                report.problems.push_back({r, std::string(t.Titles(n)), field, std::string(text)});
            }
        }
    }
    return report;
}

}  // namespace kwo

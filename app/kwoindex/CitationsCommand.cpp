// citations: the references of the articles chosen, for reference managers.
#include "app/kwoindex/Commands.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/kwoindex/Arguments.h"
#include "app/kwoindex/CommandSupport.h"
#include "app/kwoindex/ProgressLine.h"
#include "catalogue/details/CatalogueDetails.h"
#include "catalogue/file/WholeNumbers.h"
#include "catalogue/order/ArticleOrder.h"
#include "catalogue/order/RowKeepingList.h"
#include "catalogue/output/IssueExport.h"
#include "catalogue/output/References.h"
#include "catalogue/text/Windows1252.h"

namespace kwo::cli {

// The references of the articles chosen (all, an issue's or a year's), in the list's issue
// order, in the format asked for.
int Citations(const Invocation& invocation) {
    const std::string magazine = MagazineName(invocation);
    // An issue is chosen as the web catalogue groups them: by its number, or where it is no
    // number (an older file's "S1"), by its text.
    const std::string issueText = CatalogueFromUtf8(invocation.chosenIssue);
    const std::optional<std::int32_t> issue = WholeNumberOf(issueText);
    const std::optional<std::int32_t> year = NumberOption(invocation.chosenYear, "--year");
    const ReferenceFormat format = *invocation.references;
    Catalogue catalogue = ReadCatalogueNamed(invocation.catalogue);
    const ArticleTables& tables = catalogue.Articles();
    ListOrder order;
    RowKeepingList rows;
    ShowArticleList(catalogue, order, rows, SortMode::ByIssueAndPage, false);
    std::vector<std::int32_t> chosen;
    chosen.reserve(rows.rows.size());
    for (std::size_t row = 1; row < rows.rows.size(); ++row) {
        const auto record = static_cast<std::size_t>(rows.rows[row]);
        const bool ofIssue =
            issueText.empty() || (issue ? WholeNumberOf(tables.Issues(record)) == issue
                                        : Trimmed(tables.Issues(record)) == Trimmed(issueText));
        if (ofIssue && (!year || WholeNumberOf(tables.Years(record)) == year)) {
            chosen.push_back(rows.rows[row]);
        }
    }
    const ReferenceKeys keys(tables, format);
    // The references are of the whole articles, their details too.
    const std::unique_ptr<CatalogueDetails> details = About(invocation.catalogue, [&] {
        return CatalogueDetails::Of(catalogue.File().Path(), tables);
    });
    // Every article's details are read: in read transactions of many, not one each.
    const CatalogueDetails::BatchedReads batched(details.get());
    std::string out;
    if (invocation.output.empty()) {
        WriteReferences(tables, chosen, keys, format, magazine, out, Print, details.get());
        return 0;
    }
    if (OutputRefusedAsReadOnly(invocation)) {
        return 1;
    }
    ProgressLine progress("writing the references", "articles");
    About(invocation.output, [&] {
        WriteOutputFile(catalogue, invocation.output,
                        "This is the catalogue itself: references must go to another file.",
                        [&](int fd) {
                            WriteReferences(
                                tables, chosen, keys, format, magazine, out,
                                [fd](std::string& text) {
                                    WriteFully(SystemFileIo(), fd, text.data(), text.size());
                                    text.clear();
                                },
                                details.get(), std::ref(progress));
                        });
    });
    return 0;
}

}  // namespace kwo::cli

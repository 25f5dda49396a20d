/*
 * Filters the catalogue by query words and fills the list with the matching record numbers.
 */
#include "catalogue/FindArticles.h"

#include <vector>

namespace kwo {

std::int32_t FindArticles(const Catalogue& catalogue, const WordIndex& index, ArticleListView& list,
                          std::span<const std::string> queryWords) {
    const std::int32_t count = catalogue.Articles.ArticleCount;
    const TableOf<std::uint8_t> marked = index.Matching(queryWords);
    std::vector<std::int32_t> matches;
    for (std::int32_t p = 1; p <= count; ++p) {
        // Order gives the record at each sorted place, while the marks go by record number;
        // walking Order keeps the matches sorted.
        const std::int32_t record = catalogue.Order[static_cast<std::size_t>(p)];
        if (marked[static_cast<std::size_t>(record)] != 0) {
            matches.push_back(record);
        }
    }
    list.ScrollToTop();
    // Row 0 stays outside the matches: three of them need four rows, filled from row 1.
    list.SetRowCount(static_cast<std::int32_t>(matches.size()) + 1);
    list.SetRows(1, matches);
    return static_cast<std::int32_t>(matches.size());
}

}  // namespace kwo

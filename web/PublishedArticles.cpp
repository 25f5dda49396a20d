#include "web/PublishedArticles.h"

#include <algorithm>

#include "catalogue/AsciiCase.h"

namespace kwo::web {

PublishedArticles NumberArticles(const ArticleTables& tables,
                                 const std::vector<IssueContents>& issues) {
    PublishedArticles articles;
    const auto count = static_cast<std::size_t>(tables.ArticleCount);
    articles.issueOf.assign(count + 1, 0);
    articles.placeOf.assign(count + 1, 0);
    for (const IssueContents& issue : issues) {
        for (std::size_t place = 0; place < issue.records.size(); ++place) {
            const auto record = static_cast<std::size_t>(issue.records[place]);
            articles.issueOf[record] = issue.number;
            articles.placeOf[record] = static_cast<std::uint32_t>(place + 1);
            articles.records.push_back(issue.records[place]);
        }
    }
    // In file order first, so that equal titles keep it.
    std::sort(articles.records.begin(), articles.records.end());
    std::stable_sort(articles.records.begin(), articles.records.end(),
                     [&tables](std::int32_t a, std::int32_t b) {
                         return CompareUpperCased(tables.Titles(static_cast<std::size_t>(a)),
                                                  tables.Titles(static_cast<std::size_t>(b))) < 0;
                     });
    return articles;
}

}  // namespace kwo::web

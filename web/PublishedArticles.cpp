#include "web/PublishedArticles.h"

#include <algorithm>

#include "catalogue/order/TextRanks.h"

namespace kwo::web {

PublishedArticles NumberArticles(const ArticleTables& tables,
                                 const std::vector<PublishedIssue>& issues) {
    PublishedArticles articles;
    const auto count = static_cast<std::size_t>(tables.ArticleCount);
    articles.issueOf.assign(count + 1, 0);
    articles.placeOf.assign(count + 1, 0);
    for (std::size_t at = 0; at < issues.size(); ++at) {
        const PublishedIssue& issue = issues[at];
        articles.issueShownAs.push_back(IssueShownAs(issue));
        articles.issueYear.push_back(issue.year);
        for (std::size_t place = 0; place < issue.records.size(); ++place) {
            const auto record = static_cast<std::size_t>(issue.records[place]);
            articles.issueOf[record] = static_cast<std::int32_t>(at);
            articles.placeOf[record] = static_cast<std::uint32_t>(place + 1);
            articles.records.push_back(issue.records[place]);
        }
    }
    // Equal titles in file order.
    const std::vector<std::uint32_t> rank = UpperCasedRanks(tables, &ArticleTables::Titles);
    std::sort(articles.records.begin(), articles.records.end(),
              [&rank](std::int32_t a, std::int32_t b) {
                  const std::uint32_t x = rank[static_cast<std::size_t>(a)];
                  const std::uint32_t y = rank[static_cast<std::size_t>(b)];
                  return x != y ? x < y : a < b;
              });
    return articles;
}

}  // namespace kwo::web

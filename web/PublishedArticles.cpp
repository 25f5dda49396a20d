/*
 * Joins the issues' record lists into one list filed by title and keeps, for each record, the way
 * back to its issue and place.
 */
#include "web/PublishedArticles.h"

#include <algorithm>

#include "catalogue/output/Filing.h"

namespace kwo::web {

PublishedArticles NumberArticles(const ArticleTables& tables,
                                 const std::vector<PublishedIssue>& issues) {
    PublishedArticles articles;
    const auto count = static_cast<std::size_t>(tables.ArticleCount);
    // Records count from 1, so entry 0 stays unused; a record on no page keeps place 0.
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
    // Only this list is reordered: the others go by record or issue and stay right.
    SortByTitleFiling(tables, articles.records);
    return articles;
}

}  // namespace kwo::web

#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/file/ArticleTables.h"
#include "web/PublishedIssues.h"

namespace kwo::web {

// The articles a web catalogue shows, those on an issue's page, numbered from 0 in the order
// their titles file (TitleFilingKey, as in the printed index; alike, in file order): the number by
// which the search and the browse pages find an article's texts. For each record, the issue and the
// place on its page (from 1).
struct PublishedArticles {
    std::vector<std::int32_t> records;      // number -> record
    std::vector<std::int32_t> issueOf;      // record -> issue, its place in the issues (newest 0)
    std::vector<std::string> issueShownAs;  // issue -> IssueShownAs
    std::vector<std::string> issueYear;     // issue -> the year its page shows, catalogue bytes
    std::vector<std::uint32_t> placeOf;     // record -> place on the issue's page; 0 on none
};

PublishedArticles NumberArticles(const ArticleTables& tables,
                                 const std::vector<PublishedIssue>& issues);

}  // namespace kwo::web

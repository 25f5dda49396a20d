#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "catalogue/ArticleTables.h"

namespace kwo::web {

// One issue as the web catalogue shows it: its number, the year most of its articles give, and
// its articles' record numbers in page order (pages as numbers; ties and pages that are no
// number after them, in the order of the catalogue file).
struct IssueContents {
    std::int32_t number = 0;
    std::string year;
    std::vector<std::int32_t> records;
};

// The catalogue's issues, newest (highest number) first. Articles whose issue is not a whole
// number belong to none.
std::vector<IssueContents> IssuesOf(const ArticleTables& tables);

// The address of an issue's page from the catalogue's folder, and of an article's row on it
// (its place in the issue, from 1).
std::string IssuePageName(std::int32_t issue);
std::string ArticleAnchor(std::size_t place);

// The pages of a web catalogue, written into `folder`: the home page (the magazine's name, the
// numbers of articles and issues), the list of issues, one page per issue and the style sheet;
// every page has the search. `written(done, total)` is told of every issue page and may answer
// false to stop: the pages are then left unfinished and the call returns false.
bool WritePages(const ArticleTables& tables, const std::vector<IssueContents>& issues,
                const std::string& magazine, const std::filesystem::path& folder,
                const std::function<bool(std::size_t done, std::size_t total)>& written);

}  // namespace kwo::web

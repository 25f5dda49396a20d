#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/file/ArticleTables.h"
#include "web/Site.h"

namespace kwo::web {

// One issue as the web catalogue shows it: its number, the year most of its articles give, and
// its articles' record numbers in page order (pages as numbers; ties and pages that are no
// number after them, in the order of the catalogue file). An older file may hold an issue text
// that is no number ("S1"): its articles make an issue of that text, shown as it stands.
struct IssueContents {
    std::int32_t number = 0;          // of a numbered issue
    std::optional<std::string> text;  // catalogue bytes, of an issue that is no number
    std::string year;
    std::vector<std::int32_t> records;
};

// The catalogue's issues: the numbered ones newest (highest number) first, then those whose
// text is no number, in the order of their texts' bytes.
std::vector<IssueContents> IssuesOf(const ArticleTables& tables);

// What names the issue to a reader, in UTF-8: its number, or its text as it stands.
std::string IssueShownAs(const IssueContents& issue);

// The address of an issue's page from the catalogue's folder ("i/8.html"; for an issue that is
// no number, "i/x" and the hexadecimal of IssueShownAs's bytes), and of an article's row on it
// (its place in the issue, from 1).
std::string IssuePageName(const IssueContents& issue);
std::string ArticleAnchor(std::size_t place);

// The pages of a web catalogue, written into `folder`: the home page (the magazine's name, the
// numbers of articles and issues, links to the whole index's references), the list of issues,
// one page per issue with a link to its references, and the style sheet; every page has the
// search, and with the site's address, its own address for search engines.
// `written(done, total)` is told of every issue page and may answer false to stop: the pages
// are then left unfinished and the call returns false.
bool WritePages(const ArticleTables& tables, const std::vector<IssueContents>& issues,
                const Site& site, const std::filesystem::path& folder,
                const std::function<bool(std::size_t done, std::size_t total)>& written);

}  // namespace kwo::web

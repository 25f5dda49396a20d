#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/file/ArticleTables.h"

namespace kwo::web {

// One issue as the web catalogue shows it: its number, the year most of its articles give, and
// its articles' record numbers in page order (pages as numbers; ties and pages that are no
// number after them, in the order of the catalogue file). An older file may hold an issue text
// that is no number ("S1"): its articles make an issue of that text, shown as it stands.
struct PublishedIssue {
    std::int32_t number = 0;          // of a numbered issue
    std::optional<std::string> text;  // catalogue bytes, of an issue that is no number
    std::string year;
    std::vector<std::int32_t> records;
};

// The catalogue's issues: the numbered ones newest (highest number) first, then those whose
// text is no number, in the order of their texts' bytes.
std::vector<PublishedIssue> IssuesOf(const ArticleTables& tables);

// What names the issue to a reader, in UTF-8: its number, or its text as it stands.
std::string IssueShownAs(const PublishedIssue& issue);

// The address of an issue's page from the catalogue's folder ("i/8.html"; for an issue that is
// no number, "i/x" and the hexadecimal of IssueShownAs's bytes), and of an article's row on it
// (its place in the issue, from 1).
std::string IssuePageName(const PublishedIssue& issue);
std::string ArticleAnchor(std::size_t place);

}  // namespace kwo::web

#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

#include "catalogue/file/ArticleTables.h"
#include "web/PublishedArticles.h"
#include "web/Site.h"

namespace kwo::web {

// The browse pages of a web catalogue: titles.html and authors.html, which name the letters,
// and for each letter a page of the titles, or of the authors, whose first folded word begins
// with it (titles/a.html, authors/a.html and so on; "0-9" for digits, "other" for the rest).
// Titles come in the order of their numbers, authors in the order of their surnames, each with
// every article, newest issue first. The rows are drawn in the page from the search's texts
// (search/t) and, for the authors, from their lists in search/a: written out as pages, the two
// lists would take twice the room of all the issues' pages.
void WriteBrowsePages(const ArticleTables& tables, const PublishedArticles& articles,
                      const Site& site, const std::filesystem::path& folder);

// Articles at least in a part of the authors' lists (an author is never split).
inline constexpr std::size_t ArticlesPerAuthorPart = 2048;

}  // namespace kwo::web

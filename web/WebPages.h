#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/details/CatalogueDetails.h"
#include "catalogue/file/ArticleTables.h"
#include "web/BrowsePages.h"
#include "web/PublishedIssues.h"
#include "web/Site.h"

namespace kwo::web {

// The pages of a web catalogue, written into `folder`: the home page (the magazine's name, the
// numbers of articles and issues, links to the whole index's references), the list of issues,
// one page per issue with a link to its references, and the style sheet; every page has the
// search, and with the site's address, its own address for search engines.
// `written(done, total)` is told of every issue page and may answer false to stop: the pages
// are then left unfinished and the call returns false.
// An issue's page links to the issues before and after it in the list and back to the list,
// and each article's author to the author's entry (`authors`).
// Where `details` are given, an article's row shows the whole article, each of its subjects a
// link to the subject's list (`subjects`), which the home page offers to browse.
bool WritePages(const ArticleTables& tables, const std::vector<PublishedIssue>& issues,
                const Site& site, const std::filesystem::path& folder,
                const std::function<bool(std::size_t done, std::size_t total)>& written,
                const AuthorEntries& authors, const CatalogueDetails* details = nullptr,
                const PublishedSubjects& subjects = {});

}  // namespace kwo::web

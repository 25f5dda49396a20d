#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "catalogue/details/CatalogueDetails.h"
#include "catalogue/file/ArticleTables.h"
#include "catalogue/output/References.h"
#include "web/SearchIndex.h"
#include "web/Site.h"

namespace kwo::web {

// Tells how far a publish has gone (steps done of all: a page per issue, then the steps of the
// search's index); answering false stops it.
using PublishProgress = std::function<bool(std::size_t done, std::size_t total)>;

// Writes the web catalogue of the tables into the folder `target`, complete or not at all (see
// PublishFolder): its pages, its references, its search, which folds queries with `folds`,
// and with the site's address the sitemap for search engines. A failure throws
// PublishError, a stop asked for by `progress` returns none, and either leaves the target as
// it was; a publish done returns the number of its pages. Where `details` are given, the pages and
// references show the whole articles: every author, page ranges, subjects, DOI links and whole
// titles; and the search finds them by the `detailsWords` too.
std::optional<std::size_t> PublishWebCatalogue(const ArticleTables& tables,
                                               const std::filesystem::path& target,
                                               const Site& site, const QueryFolds& folds,
                                               const PublishProgress& progress,
                                               const CatalogueDetails* details = nullptr,
                                               const WordIndex::MoreWords& detailsWords = {});

}  // namespace kwo::web

#pragma once

#include <string>
#include <vector>

#include "catalogue/file/ArticleTables.h"

namespace kwo::bench {

// Four queries of the search that looks everywhere, from the catalogue's own words: a rare
// word, the commonest word, a two-letter prefix, and three words over title and author.
std::vector<std::string> FindQueries(const ArticleTables& tables);

}  // namespace kwo::bench

#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "catalogue/ArticleListView.h"
#include "catalogue/Catalogue.h"
#include "catalogue/WordIndex.h"

namespace kwo {

// The search that looks everywhere: writes into the list, numbered from 1, the entries in which
// every query word (folded: FoldedWords) begins a word of the title, forename, surname, page,
// year or issue, in the order of the list as last sorted, and returns how many there are. No
// query words list every entry. The index must be of the tables as they are; the tables, the
// order and the sort state are left as they were, and nothing is said to the user.
std::int32_t FindArticles(const Catalogue& catalogue, const WordIndex& index, ArticleListView& list,
                          std::span<const std::string> queryWords);

}  // namespace kwo

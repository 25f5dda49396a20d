#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/file/ArticleListView.h"
#include "catalogue/file/Catalogue.h"
#include "catalogue/order/ListOrder.h"

namespace kwo {

// The key of record n by which the mode sorts, as stored (not upper-cased).
std::string SortKey(const ArticleTables& tables, SortMode mode, std::int32_t n);

// Sorts the whole catalogue by the mode's key in that direction and writes every row of the
// list.
void ShowArticleList(const Catalogue& catalogue, ListOrder& order, ArticleListView& list,
                     SortMode sortMode, bool descending);

// Resets the order to record order 1..count and sorts it by the mode's keys.
void SortArticles(const Catalogue& catalogue, ListOrder& order, SortMode mode, std::int32_t count,
                  bool descending);

// Puts the records in the order the list sorted by the mode in that direction would give them,
// without sorting the rest of the list, and returns true, where no two of them have equal keys.
// Where two have, their places among each other follow from every other record of the list: the
// records are left in no useful order and false is returned.
bool SortWhereKeysDiffer(const ArticleTables& tables, std::vector<std::int32_t>& records,
                         SortMode mode, bool descending);

// "KWOQ", the issue, ", " and the year, as stored.
std::string IssueLabel(const ArticleTables& tables, std::int32_t n);

// The five texts of a list row: running number, title, display name, page, issue label.
std::array<std::string, 5> RowText(const ArticleTables& tables, std::int32_t n,
                                   std::int64_t runningNumber);

}  // namespace kwo

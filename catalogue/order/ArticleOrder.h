#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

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

// "KWOQ", the issue, ", " and the year, as stored.
std::string IssueLabel(const ArticleTables& tables, std::int32_t n);

// The five texts of a list row: running number, title, display name, page, issue label.
std::array<std::string, 5> RowText(const ArticleTables& tables, std::int32_t n,
                                   std::int64_t runningNumber);

}  // namespace kwo

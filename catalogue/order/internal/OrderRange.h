#pragma once

#include <cstdint>

#include "catalogue/file/ArticleTables.h"
#include "catalogue/file/Catalogue.h"

namespace kwo {

// Sorts order[lo..hi] by the mode's upper-cased keys with the list's quicksort: middle pivot,
// strict scans from both ends. Equal keys come out in the order this procedure gives, which
// differs between the two directions; the result is fixed by the keys alone. The list sorts
// the whole order (1..count); the sort's tests also sort parts of it.
void SortOrderRangeBy(TableOf<std::int32_t>& order, const ArticleTables& tables, SortMode mode,
                      std::int32_t lo, std::int32_t hi, bool descending);

// Resets order[1..count] to the records 1..count and sorts them by the mode's keys: the whole
// list's sort.
void SortWholeOrder(TableOf<std::int32_t>& order, const ArticleTables& tables, SortMode mode,
                    std::int32_t count, bool descending);

}  // namespace kwo

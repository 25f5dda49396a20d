#pragma once

#include <cstdint>

#include "catalogue/machine/TableAllocator.h"

namespace kwo {

// A position of Order while it is being sorted: the record and the rank of its upper-cased key
// among the distinct keys. Ranks compare exactly as the keys do, equal keys included, so the
// quicksort takes the same steps on them as on the texts.
struct SortItem {
    std::uint32_t rank;
    std::int32_t record;
};

// Sorts the items by rank with the list's quicksort: middle pivot, taken once; strict scans from
// both ends that stop at an item equal to the pivot; the items they stop at swapped in pairs.
// Equal ranks come out in the order this procedure gives, which differs between the two
// directions; the result is fixed by the ranks alone, however the work is done.
void SortLikeTheList(TableOf<SortItem>& items, bool descending);

// Makes the quicksort's scans look at one item at a time, as on a processor without SSE2, or
// back. For tests: both give the same order.
void UseScalarScansForTests(bool scalar);

}  // namespace kwo

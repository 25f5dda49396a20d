#pragma once

#include <cstdint>
#include <span>

#include "catalogue/file/ArticleTables.h"
#include "catalogue/order/internal/ListQuicksort.h"

namespace kwo {

// Gives each item the rank of its record's author name (AuthorNames, upper-cased) among the
// items, composed from the ranks of the forenames and of the surnames: on entry items[k].rank
// holds the rank of item k's surname and forenameRanks[k] that of its forename, both
// upper-cased; forenameRanks is used as room and left changed. A joined name is the forename,
// a blank and the surname, so names order by forename and then by surname, and a name without
// forename (an organisation) falls between the forenames as its text does. Says false,
// leaving the ranks to be found from the joined names, where that composition could differ
// from their order (when a forename continues another with a blank or a control character,
// when an organisation's name begins with a forename and a blank, or when a joined name is cut
// to its field), and where there are more than a sixteenth as many forenames as names.
bool ComposeAuthorRanks(const ArticleTables& tables, std::span<SortItem> items,
                        std::span<std::uint32_t> forenameRanks);

}  // namespace kwo

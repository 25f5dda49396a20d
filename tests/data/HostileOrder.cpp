/*
 * Builds rank lists by replaying a quicksort backwards. Both functions track in itemAt which
 * original position now sits at each place, so a rank lands where its item started, not where the
 * swaps moved it.
 */
#include "tests/data/HostileOrder.h"

#include <numeric>
#include <utility>

namespace kwo::test {

std::vector<std::uint32_t> HostileRanks(std::size_t count, bool descending) {
    std::vector<std::uint32_t> ranks(count);
    std::vector<std::size_t> itemAt(count);  // the item now at each position of the range
    std::iota(itemAt.begin(), itemAt.end(), 0);
    std::uint32_t next = descending ? 0 : static_cast<std::uint32_t>(count) - 1;
    for (std::size_t hi = count; hi-- > 0;) {
        const std::size_t middle = hi / 2;
        ranks[itemAt[middle]] = next;
        next = descending ? next + 1 : next - 1;
        std::swap(itemAt[middle], itemAt[hi]);
    }
    return ranks;
}

// For count 4 ascending, the middles are places 1, 2, 2 and 3, which gives ranks 2, 0, 1, 3.
std::vector<std::uint32_t> HostileRanksFromTheStart(std::size_t count, bool descending) {
    std::vector<std::uint32_t> ranks(count);
    std::vector<std::size_t> itemAt(count);
    std::iota(itemAt.begin(), itemAt.end(), 0);
    std::uint32_t next = descending ? static_cast<std::uint32_t>(count) - 1 : 0;
    for (std::size_t lo = 0; lo < count; ++lo) {
        const std::size_t middle = (lo + count - 1) / 2;
        ranks[itemAt[middle]] = next;
        next = descending ? next - 1 : next + 1;
        std::swap(itemAt[middle], itemAt[lo]);
    }
    return ranks;
}

}  // namespace kwo::test

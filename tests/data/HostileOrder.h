#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kwo::test {

// Ranks 0 to count - 1, one per position, placed against the list's quicksort: every range it
// partitions has at its middle the largest rank left (the smallest, for a descending sort), so
// each pass takes off one item and the sort would take count passes over shrinking ranges.
// Made by running the sort backwards: the middle item of the range gets the next key, moves
// to the end of the range, and the range shrinks by one.
std::vector<std::uint32_t> HostileRanks(std::size_t count, bool descending = false);

// The same from the other end: every range has at its middle the smallest rank left (the
// largest, for a descending sort), which goes to the range's start, and each pass takes off
// the range's first item.
std::vector<std::uint32_t> HostileRanksFromTheStart(std::size_t count, bool descending = false);

}  // namespace kwo::test

#pragma once

#include <array>
#include <optional>

#include "catalogue/file/Catalogue.h"

namespace kwo {

// The sort mode of a press at (x, y) in the list's heading row, in the list's own pixel
// coordinates, or none where a press does nothing. Only the top 16 pixel rows count.
std::optional<SortMode> HeadingZoneSortMode(int x, int y);

// What a press on the heading row asks the list for: the sort mode and the direction.
struct HeadingPress {
    SortMode mode;
    bool descending;
    bool operator==(const HeadingPress&) const = default;
};

// Whether each zone of the heading row (title, surname, forename, issue) sorts descending at its
// next press. Whoever shows the heading row keeps one: a window starts with all false.
using HeadingToggles = std::array<bool, 4>;

// A press on the heading row: flips the toggle of the pressed zone, sets the other three, and
// makes the pressed zone's new toggle the sort direction. Returns the sort mode and direction to
// list by, or none (and changes nothing) for a press outside the four zones.
std::optional<HeadingPress> PressHeading(HeadingToggles& toggles, int x, int y);

}  // namespace kwo

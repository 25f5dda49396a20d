#pragma once

#include <optional>

#include "catalogue/file/Catalogue.h"

namespace kwo {

// The sort mode of a press at (x, y) in the list's heading row, in the list's own pixel
// coordinates, or none where a press does nothing. Only the top 16 pixel rows count.
std::optional<SortMode> HeadingZoneSortMode(int x, int y);

// A press on the heading row: flips the toggle of the pressed zone, sets the other three, and
// makes the pressed zone's new toggle the sort direction. Returns the sort mode to list by, or
// none (and changes nothing) for a press outside the four zones.
std::optional<SortMode> PressHeading(Catalogue& catalogue, int x, int y);

}  // namespace kwo

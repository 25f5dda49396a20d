#include "catalogue/order/HeadingClick.h"

namespace kwo {

std::optional<SortMode> HeadingZoneSortMode(int x, int y) {
    if (y >= 16) {
        return std::nullopt;
    }
    // The zones lie a pixel to the right of the column edges, and the author column is split
    // in a surname half and a forename half.
    if (x >= 41 && x <= 440) {
        return SortMode::ByTitle;
    }
    if (x >= 441 && x <= 530) {
        return SortMode::BySurname;
    }
    if (x >= 531 && x <= 620) {
        return SortMode::ByAuthorName;
    }
    if (x >= 657 && x <= 762) {
        return SortMode::ByIssueAndPage;
    }
    return std::nullopt;
}

std::optional<HeadingPress> PressHeading(HeadingToggles& toggles, int x, int y) {
    const std::optional<SortMode> mode = HeadingZoneSortMode(x, y);
    if (!mode) {
        return std::nullopt;
    }
    const auto pressed = static_cast<std::size_t>(*mode) - 1;  // toggles in sort mode order
    for (std::size_t zone = 0; zone < toggles.size(); ++zone) {
        if (zone != pressed) {
            toggles[zone] = true;
        }
    }
    toggles[pressed] = !toggles[pressed];
    return HeadingPress{*mode, toggles[pressed]};
}

}  // namespace kwo

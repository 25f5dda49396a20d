#include "catalogue/HeadingClick.h"

namespace kwo {

int HeadingZoneSortMode(int x, int y) {
    if (y >= 16) {
        return 0;
    }
    // The zones lie a pixel to the right of the column edges, and the author column is split
    // in a surname half and a forename half.
    if (x >= 41 && x <= 440) {
        return ByTitle;
    }
    if (x >= 441 && x <= 530) {
        return BySurname;
    }
    if (x >= 531 && x <= 620) {
        return ByAuthorName;
    }
    if (x >= 657 && x <= 762) {
        return ByIssueAndPage;
    }
    return 0;
}

int PressHeading(Catalogue& catalogue, int x, int y) {
    const int mode = HeadingZoneSortMode(x, y);
    if (mode == 0) {
        return 0;
    }
    const auto pressed = static_cast<std::size_t>(mode - 1);  // toggles in sort mode order
    for (std::size_t zone = 0; zone < catalogue.HeaderToggles.size(); ++zone) {
        if (zone != pressed) {
            catalogue.HeaderToggles[zone] = 1;
        }
    }
    catalogue.HeaderToggles[pressed] = 1 - catalogue.HeaderToggles[pressed];
    catalogue.SortDescending = catalogue.HeaderToggles[pressed];
    return mode;
}

}  // namespace kwo

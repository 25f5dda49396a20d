#include <gtest/gtest.h>

#include "catalogue/HeadingClick.h"

namespace kwo {
namespace {

TEST(HeadingClick, ZonesOfTheHeadingRow) {
    struct Case {
        int x, y, mode;
    };
    const Case cases[] = {
        {100, 15, ByTitle},
        {100, 16, 0},
        {100, 0, ByTitle},
        {0, 5, 0},
        {40, 5, 0},
        {41, 5, ByTitle},
        {440, 5, ByTitle},
        {441, 5, BySurname},
        {530, 5, BySurname},
        {531, 5, ByAuthorName},
        {620, 5, ByAuthorName},
        {621, 5, 0},
        {656, 5, 0},
        {657, 5, ByIssueAndPage},
        {762, 5, ByIssueAndPage},
        {763, 5, 0},
        {900, 5, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HeadingZoneSortMode(c.x, c.y), c.mode) << "x " << c.x << ", y " << c.y;
    }
}

TEST(HeadingClick, TogglesFromStart) {
    struct Step {
        int x;
        int mode;
        int descending;
    };
    // Title, title again, left of Author, title, title again; then a press outside any zone.
    const Step steps[] = {{100, ByTitle, 1}, {100, ByTitle, 0}, {450, BySurname, 0},
                          {100, ByTitle, 0}, {100, ByTitle, 1}, {630, 0, 1}};
    Catalogue catalogue;
    for (const Step& step : steps) {
        EXPECT_EQ(PressHeading(catalogue, step.x, 5), step.mode) << step.x;
        EXPECT_EQ(catalogue.SortDescending, step.descending) << step.x;
    }
    EXPECT_EQ(catalogue.HeaderToggles, (std::array<int, 4>{1, 1, 1, 1}));
}

TEST(HeadingClick, PressBelowTheHeadingChangesNothing) {
    Catalogue catalogue;
    EXPECT_EQ(PressHeading(catalogue, 100, 16), 0);
    EXPECT_EQ(catalogue.HeaderToggles, (std::array<int, 4>{0, 0, 0, 0}));
    EXPECT_EQ(catalogue.SortDescending, 0);
}

}  // namespace
}  // namespace kwo

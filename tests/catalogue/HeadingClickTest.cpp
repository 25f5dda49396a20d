/*
 * Checks how a press in the list's heading row is turned into a sort mode and a direction. One
 * test probes the edges of the zones, the others feed presses to a set of four toggles that
 * carries state from one press to the next.
 */
#include <gtest/gtest.h>

#include "catalogue/order/HeadingClick.h"

namespace kwo {
namespace {

TEST(HeadingClick, ZonesOfTheHeadingRow) {
    struct Case {
        int x, y;
        std::optional<SortMode> mode;
    };
    // Pairs of neighbouring points pin each edge: the row ends after y 15, and the title zone runs
    // from x 41 to 440.
    const Case cases[] = {
        {100, 15, SortMode::ByTitle},
        {100, 16, std::nullopt},
        {100, 0, SortMode::ByTitle},
        {0, 5, std::nullopt},
        {40, 5, std::nullopt},
        {41, 5, SortMode::ByTitle},
        {440, 5, SortMode::ByTitle},
        {441, 5, SortMode::BySurname},
        {530, 5, SortMode::BySurname},
        {531, 5, SortMode::ByAuthorName},
        {620, 5, SortMode::ByAuthorName},
        {621, 5, std::nullopt},
        {656, 5, std::nullopt},
        {657, 5, SortMode::ByIssueAndPage},
        {762, 5, SortMode::ByIssueAndPage},
        {763, 5, std::nullopt},
        {900, 5, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HeadingZoneSortMode(c.x, c.y), c.mode) << "x " << c.x << ", y " << c.y;
    }
}

TEST(HeadingClick, TogglesFromStart) {
    struct Step {
        int x;
        std::optional<HeadingPress> press;
    };
    // Title, title again, left of Author, title, title again; then a press outside any zone.
    const Step steps[] = {{100, HeadingPress{SortMode::ByTitle, true}},
                          {100, HeadingPress{SortMode::ByTitle, false}},
                          {450, HeadingPress{SortMode::BySurname, false}},
                          {100, HeadingPress{SortMode::ByTitle, false}},
                          {100, HeadingPress{SortMode::ByTitle, true}},
                          {630, std::nullopt}};
    // The toggles start false. Title gives true, then false; after the surname press it gives
    // false again, where a plain flip would give true, so pressing one heading also sets another's
    // toggle.
    HeadingToggles toggles{};
    for (const Step& step : steps) {
        EXPECT_EQ(PressHeading(toggles, step.x, 5), step.press) << step.x;
    }
    EXPECT_EQ(toggles, (std::array<bool, 4>{true, true, true, true}));
}

TEST(HeadingClick, PressBelowTheHeadingChangesNothing) {
    HeadingToggles toggles{};
    EXPECT_EQ(PressHeading(toggles, 100, 16), std::nullopt);
    EXPECT_EQ(toggles, (std::array<bool, 4>{false, false, false, false}));
}

}  // namespace
}  // namespace kwo

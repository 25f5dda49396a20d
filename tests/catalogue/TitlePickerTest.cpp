#include <gtest/gtest.h>

#include <vector>

#include "catalogue/TitlePicker.h"

namespace kwo {
namespace {

std::vector<ShortText<58>> Titles(std::initializer_list<const char*> titles) {
    std::vector<ShortText<58>> list;
    for (const char* title : titles) {
        ShortText<58> text{};
        text.assign(title);
        list.push_back(text);
    }
    return list;
}

TEST(PrefixJump, LastTitleBeginningWithTheTypedTextWins) {
    const auto ascending = Titles({"Mars", "Mars Express", "Marsh Birds", "Moon"});
    const auto descending = Titles({"Moon", "Marsh Birds", "Mars Express", "Mars"});
    struct Case {
        const char* typed;
        std::int64_t ascending;
        std::int64_t descending;
    };
    const Case cases[] = {
        {"m", 3, 3},
        {"mars", 2, 3},
        {"mars ", 1, 2},
        {"MARS E", 1, 2},
        {"mz", -1, -1},
        {"", 3, 3},
        {"marsh birds of", -1, -1},
        {"moon", 3, 0},
        {"\xE9", -1, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PrefixJumpTarget(ascending, c.typed), c.ascending) << c.typed;
        EXPECT_EQ(PrefixJumpTarget(descending, c.typed), c.descending) << c.typed;
    }
    EXPECT_EQ(PrefixJumpTarget(Titles({"\xC9t\xE9"}), "\xE9"), -1);  // é does not match É
    EXPECT_EQ(PrefixJumpTarget({}, "m"), -1);
}

}  // namespace
}  // namespace kwo

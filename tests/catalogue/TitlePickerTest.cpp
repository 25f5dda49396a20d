/*
 * Checks the jump a list makes as text is typed: to the last title that begins with that text, or
 * to -1 where none does. The first test fixes this with small lists of known answers, in both sort
 * directions. The second builds a sorted catalogue of random titles and holds the search that uses
 * the sort order to the answer of TitleOrder::Any, which relies on no order.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "catalogue/order/ArticleOrder.h"
#include "catalogue/order/TitlePicker.h"
#include "tests/support/CatalogueFixtures.h"

namespace kwo {
namespace {

std::vector<ShortText<TitleWidth>> Titles(std::initializer_list<const char*> titles) {
    std::vector<ShortText<TitleWidth>> list;
    for (const char* title : titles) {
        ShortText<TitleWidth> text{};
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
    // With "mars" typed, the ascending list ends its matches at "Marsh Birds", item 2, and the
    // descending one at "Mars", item 3. The blank in "mars " rules out "Marsh Birds" and moves the
    // answers to 1 and 2. Empty text begins any title, so it gives the last item.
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

// In a list sorted by title, the jump finds by binary search what a look at every title finds:
// titles that differ in case only, begin one another, hold bytes of 128 and above, or sort
// between the upper- and lower-case letters.
TEST(PrefixJump, InTheTitleOrderTheBinarySearchFindsWhatEveryTitleShows) {
    std::mt19937 random(19);
    const char* pieces[] = {"mar", "MAR", "s", "S", "_", "\xE9", "\xC9", " ", "z", "a", "[", "1"};
    std::vector<test::Article> articles;
    std::vector<std::string> typed = {"", "m", "zz"};
    for (int n = 0; n < 400; ++n) {
        std::string title;
        for (std::size_t length = 1 + random() % 5; length > 0; --length) {
            title += pieces[random() % std::size(pieces)];
        }
        // A title has at least one piece and no piece is empty, so the remainder is defined and
        // the prefix has at least one byte.
        typed.push_back(title.substr(0, 1 + random() % title.size()));
        articles.push_back({title, "", "S", "1", "2000", "1"});
    }
    for (const bool descending : {false, true}) {
        ListOrder order;
        Catalogue catalogue = test::MakeCatalogue(articles);
        test::RecordingList list;
        ShowArticleList(catalogue, order, list, SortMode::ByTitle, descending);
        // Items count from 0, but Records() holds the first one at index 1.
        const auto titleAt = [&catalogue, &order](std::int64_t item) {
            return catalogue.Articles().Titles(
                static_cast<std::size_t>(order.Records()[static_cast<std::size_t>(item) + 1]));
        };
        const auto count = static_cast<std::int64_t>(articles.size());
        const TitleOrder titleOrder = descending ? TitleOrder::Descending : TitleOrder::Ascending;
        for (const std::string& text : typed) {
            EXPECT_EQ(PrefixJumpTarget(count, titleAt, text, titleOrder),
                      PrefixJumpTarget(count, titleAt, text, TitleOrder::Any))
                << "[" << text << "] descending " << descending;
        }
    }
}

}  // namespace
}  // namespace kwo

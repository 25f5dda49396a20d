/*
 * Checks that a search returns the numbers of the matching articles in the order the list is shown
 * in, and leaves that order as it was. Each test makes a catalogue in memory, fills a ListOrder
 * and a RecordingList through ShowArticleList, and then searches over order.Seen(). The fill has
 * to come first, since the search follows the order it made. ShowMatches then puts the matches
 * under the list's heading row. The last test repeats the order check on 200000 articles.
 */
#include <gtest/gtest.h>

#include "catalogue/file/LoadCatalogue.h"
#include "catalogue/order/ArticleOrder.h"
#include "catalogue/search/SearchArticles.h"
#include "catalogue/text/AsciiCase.h"
#include "tests/support/CatalogueFixtures.h"

namespace kwo {
namespace {

using test::Article;
using test::MakeCatalogue;
using test::RecordingList;
using Rows = std::vector<std::int32_t>;

// The articles are near misses of each other: issues 8, 08, 18 and a blank before 8, "Ice Ages"
// beside "Ice-age", and two authors without a forename.
class SearchArticlesTest : public ::testing::Test {
  protected:
    SearchArticlesTest()
        : catalogue(MakeCatalogue({
              {"Ice Ages", "John", "Smith", "10", "2006", "8"},
              {"SEA ICE", "", "Space Agency", "11", "2000", "08"},
              {"Practice", "Anne", "Lee", "12", "2009", " 8"},
              {"Ice-age", "Zoe", "Smithers", "13", "1999", "18"},
              {"Caf\xE9 Society", "",
               "\xC9"
               "cole",
               "14", "2010", "9"},
          })) {
        ShowArticleList(catalogue, order, list, SortMode::ByTitle, false);  // 5, 1, 4, 3, 2
    }

    // Searches, shows the result and checks that the list's data rows are the same records in the
    // same order, so each caller tests both steps.
    Rows Search(SearchField field, const std::string& phrase) {
        Rows matches = SearchArticles(catalogue, order.Seen(), field, phrase);
        ShowMatches(list, catalogue.Articles().ArticleCount, matches);
        EXPECT_EQ(list.DataRows(), matches);
        return matches;
    }

    Catalogue catalogue;

    ListOrder order;
    RecordingList list;
};

TEST_F(SearchArticlesTest, MatchesInTheCurrentOrder) {
    struct Case {
        SearchField field;
        std::string phrase;
        Rows rows;
    };
    // Titles, authors and years match on any part, ASCII letters in either case; an issue must
    // match whole. An author is searched as forename, blank, surname, which is why "n smi" finds
    // John Smith.
    const std::vector<Case> cases = {
        {SearchField::Title, "ice", {1, 4, 3, 2}},   // Ice Ages, Ice-age, Practice, SEA ICE
        {SearchField::Title, "ICE AGE", {1}},        // not Ice-age
        {SearchField::Title, "ice ", {1}},           // the blank must be there
        {SearchField::Title, "\xE9", {5}},           // é matches é
        {SearchField::Author, "n smi", {1}},         // John Smith, blank included
        {SearchField::Author, "SPACE agency", {2}},  // a surname alone
        {SearchField::Author, "th", {1, 4}},         // Smith, Smithers
        {SearchField::Year, "200", {1, 3, 2}},       // 2006, 2009, 2000 in title order
        {SearchField::Year, "06", {1}},
        {SearchField::Issue, "8", {1}},  // not 08, " 8" or 18
        {SearchField::Issue, "08", {2}},
        {SearchField::Issue, " 8", {3}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Search(c.field, c.phrase), c.rows)
            << static_cast<int>(c.field) << " [" << c.phrase << "]";
    }
}

TEST_F(SearchArticlesTest, NoMatchIsNoneAndShowsTheHeadingRowAlone) {
    const std::vector<std::pair<SearchField, std::string>> misses = {
        {SearchField::Title, "\xC9"},     // É does not fold to é
        {SearchField::Author, " space"},  // no blank before a surname alone
        {SearchField::Issue, "8 "},
        {SearchField::Year, "2099"},
    };
    for (const auto& [field, phrase] : misses) {
        EXPECT_EQ(Search(field, phrase), Rows{}) << phrase;
        EXPECT_EQ(list.records.size(), 1U) << "the heading row alone";
    }
}

TEST_F(SearchArticlesTest, LeavesTheOrderAndSortStateAlone) {
    ShowArticleList(catalogue, order, list, SortMode::BySurname,
                    true);  // École, Space Agency, Smithers, Smith, Lee
    // A copy, so it can show whether the search moved anything.
    const auto before = order.Records();
    const std::uint64_t version = order.Version();
    // The full order is 5, 2, 4, 1, 3; Smith, record 1, has no "e" and drops out without moving
    // the rest.
    EXPECT_EQ(Search(SearchField::Author, "e"), (Rows{5, 2, 4, 3}));  // numbered 1.. in that order
    EXPECT_EQ(order.Records(), before);
    EXPECT_EQ(order.Version(), version);
    EXPECT_EQ(order.SortedBy(), SortMode::BySurname);
    EXPECT_TRUE(order.SortedDescending());
    EXPECT_EQ(list.scrolls, 3);  // both fills and the search scrolled to the top
}

TEST(SearchArticles, TenMatchesOfFiveHundredGiveElevenRows) {
    std::vector<Article> articles;
    for (int n = 1; n <= 500; ++n) {
        articles.push_back(
            {n % 50 == 0 ? "Glacier " + std::to_string(n) : "Desert " + std::to_string(n), "", "",
             "1", "2000", "1"});
    }
    ListOrder order;
    Catalogue catalogue = MakeCatalogue(articles);
    RecordingList list;
    ShowArticleList(catalogue, order, list, SortMode::ByTitle, false);
    ShowMatches(list, catalogue.Articles().ArticleCount,
                SearchArticles(catalogue, order.Seen(), SearchField::Title, "glacier"));
    EXPECT_EQ(list.records.size(), 11U);
    EXPECT_EQ(RowText(catalogue.Articles(), list.records[10], 10)[0], "10");
    // Titles sort as text, so "Glacier 100" comes first and "Glacier 50" falls between 450 and
    // 500.
    EXPECT_EQ(RowText(catalogue.Articles(), list.records[1], 1)[1], "Glacier 100");
}

TEST(SearchArticles, EmptyCatalogueHasNoMatches) {
    ListOrder order;
    Catalogue catalogue = MakeCatalogue({});
    RecordingList list;
    ShowArticleList(catalogue, order, list, SortMode::ByTitle, false);
    const std::vector<std::int32_t> matches =
        SearchArticles(catalogue, order.Seen(), SearchField::Title, "x");
    EXPECT_TRUE(matches.empty());
    ShowMatches(list, catalogue.Articles().ArticleCount, matches);
    // The heading row stays even when there is nothing to list.
    EXPECT_EQ(list.records.size(), 1U);
}

TEST(SearchArticles, LargeCatalogueSearchedInPartsKeepsTheOrder) {
    std::vector<Article> articles;
    for (int n = 1; n <= 200000; ++n) {
        articles.push_back(
            {(n % 7 == 0 ? "Ice " : "Sand ") + std::to_string(n), "", "", "", "", ""});
    }
    ListOrder order;
    Catalogue catalogue = MakeCatalogue(articles);
    RecordingList list;
    ShowArticleList(catalogue, order, list, SortMode::ByTitle, true);
    const Rows rows = SearchArticles(catalogue, order.Seen(), SearchField::Title, "ICE");
    // Whole-number division gives 28571, the count of multiples of 7 up to 200000.
    ASSERT_EQ(rows.size(), 200000U / 7);
    for (std::size_t i = 1; i < rows.size(); ++i) {
        // The list is sorted descending and every title has its own number, so each title must be
        // strictly greater than the next.
        ASSERT_GT(CompareUpperCased(catalogue.Articles().Titles(rows[i - 1]),
                                    catalogue.Articles().Titles(rows[i])),
                  0);
    }
}

}  // namespace
}  // namespace kwo

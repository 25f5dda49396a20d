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
using test::ScriptedPrompts;
using Rows = std::vector<std::int32_t>;

// Remembers how many rows the list had when a message was shown.
class ListWatchingPrompts : public ScriptedPrompts {
  public:
    explicit ListWatchingPrompts(const RecordingList& list) : list_(list) {}
    void PlainMessage(std::string_view text) override {
        rowsAtMessage = list_.records.size();
        ScriptedPrompts::PlainMessage(text);
    }
    std::size_t rowsAtMessage = 0;

  private:
    const RecordingList& list_;
};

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
          })),
          prompts(list) {
        ShowArticleList(catalogue, list, SortMode::ByTitle);  // 5, 1, 4, 3, 2
    }

    Rows Search(SearchField field, const std::string& phrase) {
        catalogue.SearchText = phrase;
        SearchArticles(catalogue, list, prompts, field);
        return list.DataRows();
    }

    Catalogue catalogue;
    RecordingList list;
    ListWatchingPrompts prompts;
};

TEST_F(SearchArticlesTest, MatchesInTheCurrentOrder) {
    struct Case {
        SearchField field;
        std::string phrase;
        Rows rows;
    };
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
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(SearchArticlesTest, NoMatchSaysSoOverAnEmptyListThenListsByTitle) {
    const std::vector<std::pair<SearchField, std::string>> misses = {
        {SearchField::Title, "\xC9"},     // É does not fold to é
        {SearchField::Author, " space"},  // no blank before a surname alone
        {SearchField::Issue, "8 "},
        {SearchField::Year, "2099"},
    };
    for (const auto& [field, phrase] : misses) {
        catalogue.SortDescending = 1;
        const std::size_t messagesBefore = prompts.shown.size();
        EXPECT_EQ(Search(field, phrase), (Rows{2, 3, 4, 1, 5})) << phrase;  // title, descending
        ASSERT_EQ(prompts.shown.size(), messagesBefore + 1);
        EXPECT_EQ(prompts.shown.back().kind, "plain");
        EXPECT_EQ(prompts.shown.back().text, "No matches found");
        EXPECT_EQ(prompts.rowsAtMessage, 1U);  // the heading row alone
    }
}

TEST_F(SearchArticlesTest, LeavesTheOrderAndSortStateAlone) {
    catalogue.SortDescending = 1;
    ShowArticleList(catalogue, list,
                    SortMode::BySurname);  // École, Space Agency, Smithers, Smith, Lee
    const auto order = catalogue.Order;
    EXPECT_EQ(Search(SearchField::Author, "e"), (Rows{5, 2, 4, 3}));  // numbered 1.. in that order
    EXPECT_EQ(catalogue.Order, order);
    EXPECT_EQ(catalogue.SortKeys.Mode, SortMode::BySurname);
    EXPECT_EQ(catalogue.SortDescending, 1);
    EXPECT_EQ(list.scrolls, 3);  // both fills and the search scrolled to the top
}

TEST(SearchArticles, TenMatchesOfFiveHundredGiveElevenRows) {
    std::vector<Article> articles;
    for (int n = 1; n <= 500; ++n) {
        articles.push_back(
            {n % 50 == 0 ? "Glacier " + std::to_string(n) : "Desert " + std::to_string(n), "", "",
             "1", "2000", "1"});
    }
    Catalogue catalogue = MakeCatalogue(articles);
    RecordingList list;
    ScriptedPrompts prompts;
    ShowArticleList(catalogue, list, SortMode::ByTitle);
    catalogue.SearchText = "glacier";
    SearchArticles(catalogue, list, prompts, SearchField::Title);
    EXPECT_EQ(list.records.size(), 11U);
    EXPECT_EQ(RowText(catalogue.Articles, list.records[10], 10)[0], "10");
    EXPECT_EQ(RowText(catalogue.Articles, list.records[1], 1)[1], "Glacier 100");
}

TEST(SearchArticles, EmptyCatalogueSaysNoMatches) {
    Catalogue catalogue = MakeCatalogue({});
    RecordingList list;
    ScriptedPrompts prompts;
    ShowArticleList(catalogue, list, SortMode::ByTitle);
    catalogue.SearchText = "x";
    SearchArticles(catalogue, list, prompts, SearchField::Title);
    ASSERT_EQ(prompts.shown.size(), 1U);
    EXPECT_EQ(list.records.size(), 1U);
}

TEST(SearchArticles, LargeCatalogueSearchedInPartsKeepsTheOrder) {
    std::vector<Article> articles;
    for (int n = 1; n <= 200000; ++n) {
        articles.push_back(
            {(n % 7 == 0 ? "Ice " : "Sand ") + std::to_string(n), "", "", "", "", ""});
    }
    Catalogue catalogue = MakeCatalogue(articles);
    catalogue.SortDescending = 1;
    RecordingList list;
    ScriptedPrompts prompts;
    ShowArticleList(catalogue, list, SortMode::ByTitle);
    catalogue.SearchText = "ICE";
    SearchArticles(catalogue, list, prompts, SearchField::Title);
    const Rows rows = list.DataRows();
    ASSERT_EQ(rows.size(), 200000U / 7);
    for (std::size_t i = 1; i < rows.size(); ++i) {
        ASSERT_GT(CompareUpperCased(catalogue.Articles.Titles(rows[i - 1]),
                                    catalogue.Articles.Titles(rows[i])),
                  0);
    }
}

}  // namespace
}  // namespace kwo

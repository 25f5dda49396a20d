// The search that looks everywhere: every query word begins some word of some field, accents and
// case folded, in the list's order.
#include <gtest/gtest.h>

#include <random>

#include "catalogue/file/LoadCatalogue.h"
#include "catalogue/machine/Parallel.h"
#include "catalogue/order/ArticleOrder.h"
#include "catalogue/search/FindArticles.h"
#include "catalogue/search/WordScan.h"
#include "catalogue/text/Folding.h"
#include "tests/support/CatalogueFixtures.h"

namespace kwo {
namespace {

using test::Article;
using test::MakeCatalogue;
using test::RecordingList;
using Rows = std::vector<std::int32_t>;

class FindArticlesTest : public ::testing::Test {
  protected:
    FindArticlesTest()
        : catalogue(MakeCatalogue({
              {"Les Mis\xE9rables", "Victor", "Hugo", "3", "2015", "7"},  // 1
              {"George on Ferns", "Ann", "Smith", "12", "2016", "8"},     // 2
              {"The S\xE9"
               "ance",
               "Hans", "M\xFCller", "40", "2016", "8"},             // 3
              {"Glacier Walks", "Jo", "Muller", "7", "2016", "9"},  // 4
              {"Glacier Melt", "", "ESA", "9", "2017", "10"},       // 5
              {"Stra\xDF"
               "en und Pl\xE4tze",
               "\xC6lfric", "\xD8stergaard", "1", "2001", "2"},  // 6
          })) {
        ShowArticleList(catalogue, order, list, SortMode::ByTitle, false);
        index = WordIndex(catalogue.Articles());
    }
    Rows Find(std::string_view query) {
        RecordingList shown;
        const std::vector<std::string> words = FoldedWords(query);
        ListPositions positions;
        const std::int32_t count =
            FindArticles(catalogue, order.Seen(), index, positions, shown, words);
        EXPECT_EQ(static_cast<std::size_t>(count), shown.DataRows().size()) << query;
        return shown.DataRows();
    }

    Catalogue catalogue;

    ListOrder order;
    RecordingList list;
    WordIndex index;
};

TEST_F(FindArticlesTest, EveryWordBeginsAWordOfSomeField) {
    // In title order: George(2), Glacier Melt(5), Glacier Walks(4), Les(1), Stra(6), The(3).
    const std::pair<const char*, Rows> cases[] = {
        {"muller", {4, 3}},  // M\xFCller and Muller, in the list's order
        {"M\xDCLLER", {4, 3}},
        {"miserables", {1}},
        {"ferns smith", {2}},  // title and surname
        {"smith ferns", {2}},  // in any order
        {"seanc", {3}},
        {"2016 glacier", {4}},
        {"glacier", {5, 4}},
        {"8", {2, 3}},     // the issue as a word
        {"1", {2, 5, 6}},  // page 12, issue 10, page 1
        {"strassen platze", {6}},
        {"aelfric ostergaard", {6}},
        {"ann", {2}},  // not "Hans": a word's beginning only
        {"eferns", {}},
        {"glacier walks melt", {}},
        {"averyveryverylongwordthatnofieldholdsatall", {}},
        {"", {2, 5, 4, 1, 6, 3}},  // no words: the whole list
        {" -- ", {2, 5, 4, 1, 6, 3}},
    };
    for (const auto& [query, rows] : cases) {
        EXPECT_EQ(Find(query), rows) << query;
    }
}

TEST_F(FindArticlesTest, MatchesFollowTheListsOrder) {
    ShowArticleList(catalogue, order, list, SortMode::ByIssueAndPage, 1);
    EXPECT_EQ(Find("glacier"), (Rows{5, 4}));
    ShowArticleList(catalogue, order, list, SortMode::BySurname, 0);
    EXPECT_EQ(Find("2016"), (Rows{4, 3, 2}));  // Muller, M\xFCller, Smith
}

// The index, and the scan that folds every entry, answer as a plain look at every entry's folded
// words does, on many entries with shared beginnings, over the parts it is searched in at once,
// with words beyond the records for some.
TEST(WordIndexTest, AnswersAsAPlainScanDoes) {
    std::mt19937 random(20);
    const char* words[] = {"ice",      "Ice",   "ICEBERG",   "icing",  "\xC9t\xE9", "ete",
                           "Mars",     "marsh", "M\xFCller", "muller", "2016",      "201",
                           "a",        "ab",    "abc",       "\xC6on",
                           "\xDF\x65",  // sse
                           "Z\xFCrich"};
    std::vector<Article> articles;
    for (int n = 0; n < 140000; ++n) {  // more than one part
        auto pick = [&] { return std::string(words[random() % std::size(words)]); };
        articles.push_back({pick() + " " + pick(), pick(), pick(), std::to_string(random() % 100),
                            std::to_string(2000 + random() % 20), std::to_string(random() % 50)});
    }
    const Catalogue catalogue = MakeCatalogue(articles);
    const WordIndex plain(catalogue.Articles());
    // Every seventh entry holds two more words, as details add them.
    const MoreWordsOf more{
        .held = [](std::int32_t record) { return record % 7 == 0; },
        .words =
            [](std::int32_t record, const std::function<void(std::string_view)>& word) {
                if (record % 7 == 0) {
                    word("zeta");
                    word(record % 2 == 0 ? "icefall" : "2016x");
                }
            }};
    const WordIndex withMore(catalogue.Articles(), more.words);
    std::vector<std::vector<std::string>> wordsOf(articles.size() + 1);
    for (std::size_t n = 1; n <= articles.size(); ++n) {
        for (const std::string_view field :
             {catalogue.Articles().Titles(n), catalogue.Articles().Forenames(n),
              catalogue.Articles().Surnames(n), catalogue.Articles().Pages(n),
              catalogue.Articles().Years(n), catalogue.Articles().Issues(n)}) {
            for (std::string& word : FoldedWords(field)) {
                wordsOf[n].push_back(std::move(word));
            }
        }
    }
    const auto holdsAll = [&](std::size_t n, const std::vector<std::string>& queryWords,
                              bool withDetails) {
        std::vector<std::string> detailsWords;
        if (withDetails) {
            more.words(static_cast<std::int32_t>(n),
                       [&](std::string_view word) { detailsWords.emplace_back(word); });
        }
        return std::all_of(queryWords.begin(), queryWords.end(), [&](const std::string& q) {
            const auto begins = [&q](const std::string& w) { return w.starts_with(q); };
            return std::any_of(wordsOf[n].begin(), wordsOf[n].end(), begins) ||
                   std::any_of(detailsWords.begin(), detailsWords.end(), begins);
        });
    };
    for (const char* query :
         {"ic", "ice", "ete mars", "201 a", "abc ab a", "m", "9", "zzz", "zeta ice", "icef", "",
          "ae", "aeon", "ss", "sse ab", "zurich", "zu", "u"}) {
        const std::vector<std::string> queryWords = FoldedWords(query);
        for (const bool withDetails : {false, true}) {
            const WordIndex::EntryBits marked =
                (withDetails ? withMore : plain).Matching(queryWords);
            for (std::size_t n = 1; n <= articles.size(); ++n) {
                ASSERT_EQ(((marked[n / 64] >> (n % 64)) & 1) != 0,
                          holdsAll(n, queryWords, withDetails))
                    << query << " entry " << n;
            }
            for (const std::size_t processors : {1, 4}) {
                UseProcessorsForTests(processors);
                EXPECT_EQ(ScanForWords(catalogue.Articles(), queryWords,
                                       withDetails ? more : MoreWordsOf{}),
                          marked)
                    << query << " on " << processors;
            }
            UseProcessorsForTests(0);
        }
    }
    // More words than one pass looks for at once.
    std::string many;
    for (int w = 0; w < 70; ++w) {
        many += w % 2 == 0 ? "ice " : "2 ";
    }
    EXPECT_EQ(ScanForWords(catalogue.Articles(), FoldedWords(many)),
              plain.Matching(FoldedWords(many)));
}

}  // namespace
}  // namespace kwo

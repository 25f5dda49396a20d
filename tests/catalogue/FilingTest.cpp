#include <gtest/gtest.h>

#include <algorithm>

#include "catalogue/output/Filing.h"
#include "catalogue/output/PrintedIndex.h"
#include "tests/support/CatalogueFixtures.h"

namespace kwo {
namespace {

// Titles as a printed index files them: word by word, a leading article passed over, accents
// and case aside.
TEST(Filing, TitlesFileWordByWordWithoutALeadingArticle) {
    const std::vector<std::string> filed = {"1984 Revisited",
                                            "An Apple a Day",
                                            "\xC9toile Polaire",
                                            "The Ice Ages",
                                            "Ice Cores",
                                            "The Moon Landing",
                                            "A Moon of Saturn",
                                            "New York",
                                            "New York Skyline",
                                            "Newark",
                                            "the",
                                            "Zebra"};
    std::vector<std::string> shuffled(filed.rbegin(), filed.rend());
    std::stable_sort(shuffled.begin(), shuffled.end(), [](const auto& a, const auto& b) {
        return TitleFilingKey(a) < TitleFilingKey(b);
    });
    EXPECT_EQ(shuffled, filed);
    const std::pair<const char*, const char*> letters[] = {
        {"The Moon Landing", "M"}, {"\xC9toile", "E"}, {"1984", "0-9"}, {"?!", "#"}, {"a", "A"}};
    for (const auto& [title, letter] : letters) {
        EXPECT_EQ(FilingLetter(TitleFilingKey(title)), letter) << title;
    }
}

TEST(Filing, NamesFileBySurnameThenForenameInverted) {
    EXPECT_EQ(InvertedName("Anne", "M\xFCller"), "M\xFCller, Anne");
    EXPECT_EQ(InvertedName("", "European Space Agency"), "European Space Agency");
    const std::vector<std::pair<std::string, std::string>> filed = {{"Bj\xF6rn", "\xC5str\xF6m"},
                                                                    {"Carl", "Astrom"},
                                                                    {"", "European Space Agency"},
                                                                    {"Zo\xEB", "Lee"},
                                                                    {"Ann", "Lee Smith"},
                                                                    {"Anne",
                                                                     "M\xFC"
                                                                     "ller"},
                                                                    {"Bea", "Muller"},
                                                                    {"Ann", "O'Neill"}};
    std::vector<std::pair<std::string, std::string>> shuffled(filed.rbegin(), filed.rend());
    std::stable_sort(shuffled.begin(), shuffled.end(), [](const auto& a, const auto& b) {
        return NameFilingKey(a.first, a.second) < NameFilingKey(b.first, b.second);
    });
    EXPECT_EQ(shuffled, filed);
    EXPECT_EQ(FilingLetter(NameFilingKey("Bj\xF6rn", "\xC5str\xF6m")), "A");
}

// The index holds the years asked for; each author's articles oldest first.
TEST(Filing, TheIndexOfTheYearsChosen) {
    const Catalogue catalogue =
        test::MakeCatalogue({{"Ice", "Anne", "M\xFCller", "9", "2017", "52"},
                             {"Fire", "Anne", "M\xFCller", "3", "2016", "49"},
                             {"The Sea", "", "ESA", "4", "2016", "49"},
                             {"Rock", "Anne", "M\xFCller", "2", "2015", "45"},
                             {"Untold", "", "", "5", "2016", "50"}});
    const ArticleTables& tables = catalogue.Articles();
    const PrintedIndex all = BuildPrintedIndex(tables, {});
    ASSERT_EQ(all.AuthorCount(), 2U);
    EXPECT_EQ(all.authorArticles, (std::vector<std::int32_t>{3, 4, 2, 1}));  // ESA; oldest first
    EXPECT_EQ(all.authorStarts, (std::vector<std::uint32_t>{0, 1, 4}));
    EXPECT_EQ(all.titles, (std::vector<std::int32_t>{2, 1, 4, 3, 5}));  // Sea under S
    const PrintedIndex year = BuildPrintedIndex(tables, {2016, 2016});
    EXPECT_EQ(year.titles, (std::vector<std::int32_t>{2, 3, 5}));
    EXPECT_EQ(year.AuthorCount(), 2U);
    EXPECT_EQ(BuildPrintedIndex(tables, {2016, 2017}).titles.size(), 4U);
    EXPECT_EQ(YearsOf(tables), (std::pair<std::int32_t, std::int32_t>{2015, 2017}));
}

}  // namespace
}  // namespace kwo

/*
 * Checks the sort keys for titles and names, the heading letter drawn from a key, and the printed
 * index laid out from a catalogue. The two sorting tests use fixture tables that stand in filing
 * order already: they reverse a table, sort it by the computed keys and expect the table back, so
 * row order in the fixtures is part of the expectation. The last test compares the index's flat
 * arrays of record numbers for all years and for narrower ranges.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "catalogue/output/Filing.h"
#include "catalogue/output/PrintedIndex.h"
#include "tests/support/CatalogueFixtures.h"
#include "tests/support/FilingTable.h"

namespace kwo {
namespace {

// Titles as an index files them: word by word, a leading article passed over, accents and case
// aside; each under the heading of its first letter.
TEST(Filing, TitlesFileWordByWordWithoutALeadingArticle) {
    std::vector<const test::FiledTitle*> shuffled;
    // Reversed input makes ties visible: the stable sort would leave two titles with equal keys in
    // reversed order, and the comparison below would fail.
    for (auto filed = test::FiledTitles.rbegin(); filed != test::FiledTitles.rend(); ++filed) {
        shuffled.push_back(&*filed);
    }
    std::stable_sort(shuffled.begin(), shuffled.end(), [](const auto* a, const auto* b) {
        return TitleFilingKey(a->title) < TitleFilingKey(b->title);
    });
    for (std::size_t at = 0; at < shuffled.size(); ++at) {
        EXPECT_STREQ(shuffled[at]->title, test::FiledTitles[at].title);
        EXPECT_EQ(FilingLetter(TitleFilingKey(shuffled[at]->title)), shuffled[at]->letter)
            << shuffled[at]->title;
    }
    EXPECT_EQ(FilingLetter(TitleFilingKey("?!")), "#");
}

TEST(Filing, NamesFileBySurnameThenForenameInverted) {
    // The comma appears only when there is a forename to put after it.
    EXPECT_EQ(InvertedName("Anne", "M\xFCller"), "M\xFCller, Anne");
    EXPECT_EQ(InvertedName("", "European Space Agency"), "European Space Agency");
    std::vector<const test::FiledName*> shuffled;
    for (auto filed = test::FiledNames.rbegin(); filed != test::FiledNames.rend(); ++filed) {
        shuffled.push_back(&*filed);
    }
    std::stable_sort(shuffled.begin(), shuffled.end(), [](const auto* a, const auto* b) {
        return NameFilingKey(a->forename, a->surname) < NameFilingKey(b->forename, b->surname);
    });
    for (std::size_t at = 0; at < shuffled.size(); ++at) {
        EXPECT_STREQ(shuffled[at]->surname, test::FiledNames[at].surname);
        EXPECT_STREQ(shuffled[at]->forename, test::FiledNames[at].forename);
        EXPECT_EQ(FilingLetter(NameFilingKey(shuffled[at]->forename, shuffled[at]->surname)),
                  shuffled[at]->letter);
    }
}

// The index holds the years asked for; each author's articles oldest first.
TEST(Filing, TheIndexOfTheYearsChosen) {
    // Records count from 1 in the order given: Ice 1, Fire 2, The Sea 3, Rock 4, Untold 5. Untold
    // has neither forename nor surname, so it counts among the titles but under no author.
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
    // Offsets into authorArticles, with one closing entry more than there are authors: ESA holds
    // places 0 to 1, M\xFCller places 1 to 4, the end excluded.
    EXPECT_EQ(all.authorStarts, (std::vector<std::uint32_t>{0, 1, 4}));
    EXPECT_EQ(all.titles, (std::vector<std::int32_t>{2, 1, 4, 3, 5}));  // Sea under S
    // Both ends of the range count, so equal years choose that one year.
    const PrintedIndex year = BuildPrintedIndex(tables, {2016, 2016});
    EXPECT_EQ(year.titles, (std::vector<std::int32_t>{2, 3, 5}));
    EXPECT_EQ(year.AuthorCount(), 2U);
    EXPECT_EQ(BuildPrintedIndex(tables, {2016, 2017}).titles.size(), 4U);
    EXPECT_EQ(YearsOf(tables), (std::pair<std::int32_t, std::int32_t>{2015, 2017}));
}

}  // namespace
}  // namespace kwo

// The references of many articles: made on several processors and written in order, with keys
// that stay the same whichever articles are chosen.
#include <gtest/gtest.h>

#include <numeric>
#include <set>
#include <stdexcept>

#include "catalogue/machine/Parallel.h"
#include "catalogue/output/References.h"
#include "tests/support/CatalogueFixtures.h"

namespace kwo {
namespace {

using test::Article;

// Every reference of the records in one format, as one text, with the keys made for every
// format or for that one.
std::string Written(const Catalogue& catalogue, const std::vector<std::int32_t>& records,
                    ReferenceFormat format, bool keysOfTheFormat = false) {
    const ReferenceKeys keys = keysOfTheFormat ? ReferenceKeys(catalogue.Articles(), format)
                                               : ReferenceKeys(catalogue.Articles());
    std::string written;
    std::string out;
    WriteReferences(catalogue.Articles(), records, keys, format, "KWO Quarterly", out,
                    [&written](std::string& text) {
                        written += text;
                        text.clear();
                    });
    return written;
}

// The keys of a BibTeX text, in order.
std::vector<std::string> KeysOf(const std::string& bibtex) {
    std::vector<std::string> keys;
    for (std::size_t at = bibtex.find("@article{"); at != std::string::npos;
         at = bibtex.find("@article{", at + 1)) {
        const std::size_t begin = at + 9;
        keys.push_back(bibtex.substr(begin, bibtex.find(',', begin) - begin));
    }
    return keys;
}

// A key is the first folded word of the surname, the year and the first folded word of the
// title, a leading The, A or An passed over, whatever stands between the words.
TEST(ReferencesTest, AKeyTakesTheFirstWordsFolded) {
    const struct {
        const char* title;
        const char* surname;
        const char* key;
    } cases[] = {
        {"The Ice Age", "M\xFCller", "muller2016ice"},
        {"Theory of Ice", "Lee", "lee2016theory"},
        {"The", "Ode", "ode2016the"},
        {"A The Moon", "Kim", "kim2016the"},
        {"  ...An!! Aurora", "Ek", "ek2016aurora"},
        {"\xC6sir Sagas", "\xD8rsted-Berg", "orsted2016aesir"},
        {"Anne's Glaciers", "O'Neill", "o2016anne"},
        {"", "Quinn", "quinn2016untitled"},
        {"Moss", "", "anon2016moss"},
        {"Glaciers and Mosses of the Northern Islands Between 1900 a", "Ng", "ng2016glaciers"},
        {"An", "Wu", "wu2016the"},
    };
    std::vector<Article> articles;
    for (const auto& each : cases) {
        articles.push_back({each.title, "Ann", each.surname, "1", "2016", "1"});
    }
    const Catalogue catalogue = test::MakeCatalogue(articles);
    const ReferenceKeys keys(catalogue.Articles());
    for (std::int32_t n = 1; n <= static_cast<std::int32_t>(std::size(cases)); ++n) {
        EXPECT_EQ(keys.Of(n), cases[n - 1].key) << cases[n - 1].title;
    }
}

// A BibTeX author is "Surname, Forename", escaped; an organisation, and a name that would read
// as two authors, stand in braces of their own.
TEST(ReferencesTest, ABibTexAuthorIsInvertedAndKeptWholeWhereItMustBe) {
    const struct {
        const char* forename;
        const char* surname;
        const char* author;
    } cases[] = {
        {"Ann", "Lee", "Lee, Ann"},
        {"", "Earth and Sky Institute", "{Earth and Sky Institute}"},
        {"and Bob", "Kim", "{Kim, and Bob}"},
        {"Ann", "Lee and Kim", "{Lee and Kim, Ann}"},
        {"Bo and Cy", "Ode", "{Ode, Bo and Cy}"},
        {"Ann & Bo", "Lee_Ek", "Lee\\_Ek, Ann \\& Bo"},
        {"Sandy", "Anders", "Anders, Sandy"},
    };
    std::vector<Article> articles;
    for (const auto& each : cases) {
        articles.push_back({"Ice", each.forename, each.surname, "1", "2016", "1"});
    }
    const Catalogue catalogue = test::MakeCatalogue(articles);
    std::vector<std::int32_t> records(std::size(cases));
    std::iota(records.begin(), records.end(), 1);
    const std::string bibtex = Written(catalogue, records, ReferenceFormat::BibTex);
    std::size_t at = 0;
    for (const auto& each : cases) {
        at = bibtex.find("  author = {", at);
        ASSERT_NE(at, std::string::npos) << each.author;
        at += 12;
        EXPECT_EQ(bibtex.substr(at, bibtex.find("},\n", at) - at), each.author);
    }
}

TEST(ReferencesTest, ManyAreWrittenInOrderWithKeysThatNeverChange) {
    // More articles than one round of references, with keys shared by articles of other issues
    // and pages, and copies of one article.
    std::vector<Article> articles;
    for (int n = 0; n < 20000; ++n) {
        const std::string surname = n % 5 == 0 ? "M\xFCller" : "Lee" + std::to_string(n % 3000);
        articles.push_back({(n % 7 == 0 ? "The Ice " : "Moon ") + std::to_string(n % 11), "Ann",
                            surname, std::to_string(n % 13 + 1), std::to_string(2000 + n % 4),
                            std::to_string(n % 9 + 1)});
    }
    articles.push_back({"An Aurora", "Bo", "Ode", "5", "2010", "3"});
    const Catalogue catalogue = test::MakeCatalogue(articles);
    std::vector<std::int32_t> all(articles.size());
    std::iota(all.begin(), all.end(), 1);
    for (const ReferenceFormat format :
         {ReferenceFormat::Ris, ReferenceFormat::BibTex, ReferenceFormat::CslJson}) {
        UseProcessorsForTests(1);
        const std::string alone = Written(catalogue, all, format);
        UseProcessorsForTests(4);
        EXPECT_EQ(Written(catalogue, all, format), alone) << static_cast<int>(format);
        UseProcessorsForTests(0);
        // Keys made for the format alone (none for RIS) write the same.
        EXPECT_EQ(Written(catalogue, all, format, true), alone) << static_cast<int>(format);
        // Keys unlike as text that share their hashes are told apart.
        UseFewKeyHashesForTests(true);
        EXPECT_EQ(Written(catalogue, all, format), alone) << static_cast<int>(format);
        UseFewKeyHashesForTests(false);
    }
    const std::vector<std::string> keys = KeysOf(Written(catalogue, all, ReferenceFormat::BibTex));
    ASSERT_EQ(keys.size(), articles.size());
    EXPECT_EQ(std::set<std::string>(keys.begin(), keys.end()).size(), keys.size());
    EXPECT_EQ(keys[0], "muller2000ice-1-1");  // shared: its issue and page
    EXPECT_EQ(keys[1], "lee12001moon-2-2");
    EXPECT_EQ(keys.back(), "ode2010aurora");  // its own
    // The same article as the first, issue and page, comes later: a copy, numbered.
    const auto copy = std::find(keys.begin(), keys.end(), "muller2000ice-1-1-2");
    ASSERT_NE(copy, keys.end());
    // Keys made for RIS, which names none, refuse to be asked for one.
    EXPECT_THROW(ReferenceKeys(catalogue.Articles(), ReferenceFormat::Ris).Of(1), std::logic_error);
    // A choice of the articles keeps each one's key.
    std::vector<std::int32_t> some;
    for (std::int32_t r = 1; r <= static_cast<std::int32_t>(articles.size()); r += 37) {
        some.push_back(r);
    }
    const std::vector<std::string> chosen =
        KeysOf(Written(catalogue, some, ReferenceFormat::BibTex));
    ASSERT_EQ(chosen.size(), some.size());
    for (std::size_t k = 0; k < some.size(); ++k) {
        EXPECT_EQ(chosen[k], keys[static_cast<std::size_t>(some[k] - 1)]);
    }
}

}  // namespace
}  // namespace kwo

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <numeric>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "catalogue/file/LoadCatalogue.h"
#include "catalogue/machine/Parallel.h"
#include "catalogue/order/ArticleOrder.h"
#include "catalogue/order/internal/AuthorRanks.h"
#include "catalogue/order/internal/ListQuicksort.h"
#include "catalogue/order/internal/OrderRange.h"
#include "catalogue/text/AsciiCase.h"
#include "tests/data/HostileOrder.h"
#include "tests/support/CatalogueFixtures.h"

namespace kwo {
namespace {

using test::Article;
using test::MakeCatalogue;
using test::RecordingList;

std::vector<Article> Titled(const std::vector<std::string>& titles) {
    std::vector<Article> articles;
    articles.reserve(titles.size());
    for (const std::string& title : titles) {
        articles.push_back({title, "", "Same", "1", "2000", "1"});
    }
    return articles;
}

std::vector<std::int32_t> Shown(const std::vector<std::string>& titles, SortMode mode,
                                int descending) {
    ListOrder order;
    Catalogue catalogue = MakeCatalogue(Titled(titles));
    RecordingList list;
    ShowArticleList(catalogue, order, list, mode, descending != 0);
    return list.DataRows();
}

using Rows = std::vector<std::int32_t>;

TEST(ShowArticleList, CaseFoldedTitlesInBothDirections) {
    const std::vector<std::string> titles = {"Ice", "apple", "ICE", "Zebra"};
    EXPECT_EQ(Shown(titles, SortMode::ByTitle, 0), (Rows{2, 3, 1, 4}));
    EXPECT_EQ(Shown(titles, SortMode::ByTitle, 1), (Rows{4, 3, 1, 2}));
}

TEST(ShowArticleList, EqualKeysComeOutInTheProceduresOrder) {
    for (int descending : {0, 1}) {
        SCOPED_TRACE(descending);
        EXPECT_EQ(Shown({"Same", "SAME"}, SortMode::ByTitle, descending), (Rows{2, 1}));
        EXPECT_EQ(Shown({"Same", "same", "SAME"}, SortMode::ByTitle, descending), (Rows{3, 2, 1}));
        EXPECT_EQ(Shown({"a", "a", "a", "a"}, SortMode::ByTitle, descending), (Rows{3, 4, 1, 2}));
    }
}

TEST(ShowArticleList, ABeginningSortsFirstAndBytesAreUnsigned) {
    EXPECT_EQ(Shown({"Ice Ages", "Ice"}, SortMode::ByTitle, 0), (Rows{2, 1}));
    // "\311" is the byte 0xC9 (E acute) in octal, which ends after three digits where a
    // hexadecimal escape would take the "c" in.
    EXPECT_EQ(Shown({"\311cole", "Zoo", "[x", "_y", "9"}, SortMode::ByTitle, 0),
              (Rows{5, 2, 3, 4, 1}));
}

TEST(ShowArticleList, IssueAndPageKeys) {
    ListOrder order;
    Catalogue catalogue = MakeCatalogue({{"a", "", "", "12", "2000", "8"},
                                         {"b", "", "", "5", "2000", "12"},
                                         {"c", "", "", "5", "2000", "x"},
                                         {"d", "", "", "105", "2000", "84"},
                                         {"e", "", "", "3", "2000", "8"}});
    RecordingList list;
    ShowArticleList(catalogue, order, list, SortMode::ByIssueAndPage, false);
    EXPECT_EQ(list.DataRows(), (Rows{3, 5, 1, 2, 4}));
}

TEST(ShowArticleList, AuthorModesAndRowTexts) {
    ListOrder order;
    Catalogue catalogue = MakeCatalogue({{"t1", "Zoe", "Adams", "3", "2016", "8"},
                                         {"t2", "Adam", "Zola", "12", "2020", "9"},
                                         {"t3", "", "ESA", "1", "2001", " 8"}});
    RecordingList list;
    ShowArticleList(catalogue, order, list, SortMode::BySurname, false);
    EXPECT_EQ(list.DataRows(), (Rows{1, 3, 2}));
    ShowArticleList(catalogue, order, list, SortMode::ByAuthorName, false);
    EXPECT_EQ(list.DataRows(), (Rows{2, 3, 1}));
    EXPECT_EQ(list.fills, 2);
    EXPECT_FALSE(list.busy);
    EXPECT_EQ(RowText(catalogue.Articles(), 3, 2),
              (std::array<std::string, 5>{"2", "t3", "ESA", "1", "KWOQ 8, 2001"}));
}

TEST(ShowArticleList, GoingBackToAnEarlierSortShowsWhatSortingAgainWould) {
    ListOrder order;
    Catalogue catalogue = MakeCatalogue({{"b", "", "Zed", "1", "2000", "1"},
                                         {"a", "", "Ann", "2", "2000", "1"},
                                         {"c", "", "Moe", "3", "2000", "1"}});
    RecordingList list;
    ShowArticleList(catalogue, order, list, SortMode::ByTitle, false);
    EXPECT_EQ(list.DataRows(), (Rows{2, 1, 3}));
    ShowArticleList(catalogue, order, list, SortMode::BySurname, false);
    EXPECT_EQ(list.DataRows(), (Rows{2, 3, 1}));
    const std::uint64_t bySurname = order.Version();
    ShowArticleList(catalogue, order, list, SortMode::ByTitle, false);
    EXPECT_EQ(list.DataRows(), (Rows{2, 1, 3}));
    EXPECT_NE(order.Version(), bySurname) << "a view of the order must see it change";
    ShowArticleList(catalogue, order, list, SortMode::BySurname, true);
    EXPECT_EQ(list.DataRows(), (Rows{1, 3, 2})) << "the other direction is sorted anew";

    // Tables loaded anew are sorted anew, whatever was sorted before.
    ShowArticleList(catalogue, order, list, SortMode::ByTitle, false);
    ShowArticleList(catalogue, order, list, SortMode::BySurname, false);
    ArticleTables changed = catalogue.Articles();
    changed.Records[1].title.assign("d");
    catalogue.TakeTables(std::move(changed));
    ShowArticleList(catalogue, order, list, SortMode::ByTitle, false);
    EXPECT_EQ(list.DataRows(), (Rows{2, 3, 1}));
}

TEST(ShowArticleList, EmptyAndSingleCatalogues) {
    ListOrder order;
    Catalogue empty = MakeCatalogue({});
    RecordingList list;
    ShowArticleList(empty, order, list, SortMode::ByTitle, false);
    EXPECT_EQ(list.records.size(), 1U);  // the heading row alone
    EXPECT_EQ(Shown({"Only"}, SortMode::ByTitle, 1), (Rows{1}));
}

// Sorts a part of the catalogue's order, as the list's sort sorts the whole of it.
void SortRange(const Catalogue& catalogue, ListOrder& order, SortMode mode, std::int32_t lo,
               std::int32_t hi, bool descending) {
    order.Rearrange(catalogue, [&](TableOf<std::int32_t>& records) {
        SortOrderRangeBy(records, catalogue.Articles(), mode, lo, hi, descending);
    });
}

// The list's quicksort written out plainly, upper-casing the keys at every comparison.
void ReferenceSortRange(std::vector<std::int32_t>& order, const std::vector<std::string>& keys,
                        std::int32_t lo, std::int32_t hi, bool descending) {
    auto k = [&](std::int32_t p) { return UpperCased(keys[static_cast<std::size_t>(order[p])]); };
    const std::string pivot = k((lo + hi) / 2);
    std::int32_t i = lo;
    std::int32_t j = hi;
    do {
        if (descending) {
            while (k(i) > pivot) {
                ++i;
            }
            while (pivot > k(j)) {
                --j;
            }
        } else {
            while (k(i) < pivot) {
                ++i;
            }
            while (pivot < k(j)) {
                --j;
            }
        }
        if (i <= j) {
            std::swap(order[i], order[j]);
            ++i;
            --j;
        }
    } while (i <= j);
    if (lo < j) {
        ReferenceSortRange(order, keys, lo, j, descending);
    }
    if (i < hi) {
        ReferenceSortRange(order, keys, i, hi, descending);
    }
}

// Keys from a small alphabet, so that many are equal or equal after upper-casing, some shorter
// than eight bytes and some sharing long beginnings.
std::vector<std::string> RandomKeys(std::size_t count, std::mt19937& random) {
    const std::string alphabet = "aAbB \xE9\xC9";
    std::uniform_int_distribution<std::size_t> length(0, 12);
    std::uniform_int_distribution<std::size_t> letter(0, alphabet.size() - 1);
    std::vector<std::string> keys(count + 1);
    for (std::size_t n = 1; n <= count; ++n) {
        const std::size_t size = length(random);
        keys[n] = size > 9 ? "Common beginning " : "";
        for (std::size_t c = 0; c < size % 10; ++c) {
            keys[n] += alphabet[letter(random)];
        }
    }
    return keys;
}

// An order from place 1, and the list's first `count` places: compared with EXPECT_EQ, a
// failure shows the first place that differs.
std::vector<std::int32_t> FromPlaceOne(const std::vector<std::int32_t>& order) {
    return {order.begin() + 1, order.end()};
}
std::vector<std::int32_t> OrderFromPlaceOne(const ListOrder& order, std::size_t count) {
    return {order.Records().begin() + 1,
            order.Records().begin() + static_cast<std::ptrdiff_t>(count) + 1};
}

// Among more records than a look at some of them covers, a key that two share is still found,
// wherever the two lie, and records whose keys all differ still come out in the list's order.
TEST(SortWhereKeysDiffer, FindsAKeySharedByTwoOfManyRecords) {
    constexpr int Count = 10000;
    std::vector<Article> articles;
    articles.reserve(Count);
    for (int n = 0; n < Count; ++n) {
        articles.push_back(
            {"Title " + std::to_string(n * 7919 % Count), "Ann", "Lee", "1", "2001", "1"});
    }
    articles[Count - 2].title = "title 5";  // "Title 5" is the title of another record
    const Catalogue catalogue = MakeCatalogue(articles);
    ListOrder order;
    RecordingList list;
    ShowArticleList(catalogue, order, list, SortMode::ByTitle, false);
    Rows all(Count);
    std::iota(all.begin(), all.end(), 1);
    EXPECT_FALSE(SortWhereKeysDiffer(catalogue.Articles(), all, SortMode::ByTitle, false));
    Rows distinct(Count - 1);
    std::iota(distinct.begin(), distinct.end(), 1);
    distinct.back() = Count;  // all but the one whose title is another's
    ASSERT_TRUE(SortWhereKeysDiffer(catalogue.Articles(), distinct, SortMode::ByTitle, false));
    Rows expected = list.DataRows();
    expected.erase(std::find(expected.begin(), expected.end(), Count - 1));
    EXPECT_EQ(distinct, expected);
}

// Some of the records put in order alone stand as the whole list holds them where their keys
// differ, in every mode and direction; where two of their keys are equal (as a case differs
// only) the answer is no.
TEST(SortWhereKeysDiffer, GivesTheWholeListsOrderOrSaysItCannot) {
    std::mt19937 random(47);
    const char* titles[] = {"Ice", "ICE", "apple", "Moon", "moon landing", "Zebra", "\xC9t\xE9"};
    const char* surnames[] = {"Smith", "smith", "Ode", "M\xFCller", "Lee"};
    std::vector<Article> articles;
    articles.reserve(401);
    for (int n = 0; n < 400; ++n) {
        articles.push_back({std::string(titles[random() % 7]) + " " + std::to_string(n),
                            n % 3 == 0 ? "Ann" : "Bo", surnames[random() % 5],
                            std::to_string(random() % 40), "2001", std::to_string(random() % 9)});
    }
    articles.push_back({"Ice 7", "Ann", "Lee", "1", "2001", "1"});  // a title twice
    const Catalogue catalogue = MakeCatalogue(articles);
    for (const SortMode mode : {SortMode::ByTitle, SortMode::BySurname, SortMode::ByAuthorName,
                                SortMode::ByIssueAndPage}) {
        for (const bool descending : {false, true}) {
            ListOrder order;
            RecordingList list;
            ShowArticleList(catalogue, order, list, mode, descending);
            const Rows whole = list.DataRows();
            for (const std::size_t size :
                 {std::size_t{1}, std::size_t{2}, std::size_t{5}, std::size_t{30}, whole.size()}) {
                Rows some;
                for (std::int32_t r = 1; r <= static_cast<std::int32_t>(whole.size()); ++r) {
                    if (random() % whole.size() < size) {
                        some.push_back(r);
                    }
                }
                std::set<std::string> keys;
                bool differ = true;
                for (const std::int32_t r : some) {
                    std::string key = SortKey(catalogue.Articles(), mode, r);
                    std::transform(key.begin(), key.end(), key.begin(),
                                   [](char c) { return AsciiUpper(c); });
                    differ = keys.insert(key).second && differ;
                }
                Rows expected;
                std::copy_if(whole.begin(), whole.end(), std::back_inserter(expected),
                             [&](std::int32_t r) {
                                 return std::find(some.begin(), some.end(), r) != some.end();
                             });
                SCOPED_TRACE(testing::Message()
                             << static_cast<int>(mode) << " " << descending << " " << some.size());
                ASSERT_EQ(SortWhereKeysDiffer(catalogue.Articles(), some, mode, descending),
                          differ);
                if (differ) {
                    EXPECT_EQ(some, expected);
                }
            }
        }
    }
}

TEST(SortArticles, MatchesThePlainProcedureOnRandomKeys) {
    std::mt19937 random(20241224);
    for (std::size_t count : {1U, 2U, 3U, 7U, 100U, 1000U, 100000U}) {
        const std::vector<std::string> keys = RandomKeys(count, random);
        std::vector<Article> articles;
        for (std::size_t n = 1; n <= count; ++n) {
            articles.push_back({keys[n], "", keys[n], "1", "2000", "1"});
        }
        ListOrder order;
        Catalogue catalogue = MakeCatalogue(articles);
        for (int descending : {0, 1}) {
            SCOPED_TRACE(testing::Message() << count << " keys, descending " << descending);
            SortArticles(catalogue, order, SortMode::BySurname, static_cast<std::int32_t>(count),
                         descending);

            std::vector<std::string> surnames(count + 1);
            for (std::size_t n = 1; n <= count; ++n) {
                surnames[n] = std::string(catalogue.Articles().Surnames(n));
            }
            std::vector<std::int32_t> expected(count + 1);
            for (std::size_t n = 1; n <= count; ++n) {
                expected[n] = static_cast<std::int32_t>(n);
            }
            ReferenceSortRange(expected, surnames, 1, static_cast<std::int32_t>(count),
                               descending != 0);
            EXPECT_EQ(FromPlaceOne(expected), OrderFromPlaceOne(order, expected.size() - 1));

            // A range sorted again from an order other than the file's.
            order.Rearrange(catalogue, [&](TableOf<std::int32_t>& order) {
                std::shuffle(order.begin() + 1,
                             order.begin() + static_cast<std::ptrdiff_t>(count) + 1, random);
            });
            std::copy_n(order.Records().begin(), count + 1, expected.begin());
            const auto last = static_cast<std::int32_t>(count);
            SortRange(catalogue, order, SortMode::BySurname, 1, last, descending != 0);
            ReferenceSortRange(expected, surnames, 1, last, descending != 0);
            EXPECT_EQ(FromPlaceOne(expected), OrderFromPlaceOne(order, expected.size() - 1));
        }
    }
}

// The sorts split their work into parts for the processors, and scan four items at a time where
// the processor has SSE2: every count of processors, and the scans of one item at a time, give
// the same order in every mode and direction, the plain procedure's.
TEST(SortArticles, EveryCountOfPartsAndEitherScanGiveTheSameOrder) {
    std::mt19937 random(42);
    constexpr std::size_t Count = 270000;  // four parts of the largest minimum and more
    const std::vector<std::string> keys = RandomKeys(Count, random);
    std::vector<Article> articles;
    articles.reserve(Count);
    for (std::size_t n = 1; n <= Count; ++n) {
        // Titles of which many are distinct, surnames of which few are.
        articles.push_back({keys[n], keys[(n * 7) % Count + 1].substr(0, 9), keys[n].substr(0, 2),
                            std::to_string(random() % 120), "2000", std::to_string(random() % 90)});
    }
    ListOrder order;
    Catalogue catalogue = MakeCatalogue(articles);
    std::map<std::pair<SortMode, bool>, std::vector<std::int32_t>> orders;
    for (const auto& [processors, scalar] :
         {std::pair(1U, false), std::pair(2U, false), std::pair(3U, false), std::pair(4U, false),
          std::pair(7U, false), std::pair(16U, false), std::pair(1U, true), std::pair(4U, true)}) {
        UseProcessorsForTests(processors);
        UseScalarScansForTests(scalar);
        for (const SortMode mode : {SortMode::ByTitle, SortMode::BySurname, SortMode::ByAuthorName,
                                    SortMode::ByIssueAndPage}) {
            for (const bool descending : {false, true}) {
                SortArticles(catalogue, order, mode, static_cast<std::int32_t>(Count), descending);
                const std::vector<std::int32_t> sorted(order.Records().begin() + 1,
                                                       order.Records().begin() + Count + 1);
                const auto [first, added] = orders.try_emplace({mode, descending}, sorted);
                EXPECT_EQ(sorted, first->second)
                    << processors << " parts, scalar " << scalar << ", mode "
                    << static_cast<int>(mode) << ", descending " << descending;
            }
        }
    }
    UseProcessorsForTests(0);
    UseScalarScansForTests(false);
    // The one-part surname order is the plain procedure's.
    std::vector<std::string> surnames(Count + 1);
    std::vector<std::int32_t> expected(Count + 1);
    for (std::size_t n = 1; n <= Count; ++n) {
        surnames[n] = std::string(catalogue.Articles().Surnames(n));
        expected[n] = static_cast<std::int32_t>(n);
    }
    ReferenceSortRange(expected, surnames, 1, static_cast<std::int32_t>(Count), false);
    EXPECT_EQ(std::vector<std::int32_t>(expected.begin() + 1, expected.end()),
              (orders[{SortMode::BySurname, false}]));
}

TEST(SortArticles, AuthorNamesMatchThePlainProcedure) {
    // Forenames and surnames of every length up to their fields' (so that some names are cut at
    // fifty bytes), empty forenames among them, from a small alphabet so that names repeat.
    std::mt19937 random(20261214);
    std::uniform_int_distribution<std::size_t> length(0, 25);
    std::uniform_int_distribution<std::size_t> letter(0, 4);
    const auto name = [&] {
        std::string text(length(random), ' ');
        for (char& c : text) {
            c = "aAb\xE9 "[letter(random)];
        }
        return text;
    };
    const std::size_t count = 20000;
    std::vector<Article> articles;
    for (std::size_t n = 1; n <= count; ++n) {
        articles.push_back({"T", n % 5 == 0 ? "" : name(), name(), "1", "2000", "1"});
    }
    ListOrder order;
    Catalogue catalogue = MakeCatalogue(articles);
    std::vector<std::string> names(count + 1);
    for (std::size_t n = 1; n <= count; ++n) {
        names[n] = std::string(catalogue.Articles().AuthorNames(n).view());
    }
    for (int descending : {0, 1}) {
        SortArticles(catalogue, order, SortMode::ByAuthorName, static_cast<std::int32_t>(count),
                     descending);
        std::vector<std::int32_t> expected(count + 1);
        std::iota(expected.begin(), expected.end(), 0);
        ReferenceSortRange(expected, names, 1, static_cast<std::int32_t>(count), descending != 0);
        EXPECT_EQ(FromPlaceOne(expected), OrderFromPlaceOne(order, expected.size() - 1))
            << "descending " << descending;
    }
}

// The ranks of the keys among the distinct keys, in byte order.
std::vector<std::uint32_t> RanksOf(const std::vector<std::string>& keys) {
    std::map<std::string, std::uint32_t> ranks;
    for (const std::string& key : keys) {
        ranks[key] = 0;
    }
    std::uint32_t rank = 0;
    for (auto& entry : ranks) {
        entry.second = rank++;
    }
    std::vector<std::uint32_t> ranked;
    ranked.reserve(keys.size());
    for (const std::string& key : keys) {
        ranked.push_back(ranks[key]);
    }
    return ranked;
}

// Whether the author names of the catalogue are ranked from the ranks of their upper-cased
// forenames and surnames; where they are, the ranks must be those of the joined names.
bool ComposedFromParts(const Catalogue& catalogue) {
    const ArticleTables& tables = catalogue.Articles();
    const auto count = static_cast<std::size_t>(tables.ArticleCount);
    std::vector<std::string> forenames;
    std::vector<std::string> surnames;
    std::vector<std::string> names;
    for (std::size_t n = 1; n <= count; ++n) {
        forenames.push_back(UpperCased(tables.Forenames(n)));
        surnames.push_back(UpperCased(tables.Surnames(n)));
        names.push_back(UpperCased(tables.AuthorNames(n).view()));
    }
    std::vector<std::uint32_t> forenameRanks = RanksOf(forenames);
    const std::vector<std::uint32_t> surnameRanks = RanksOf(surnames);
    std::vector<SortItem> items(count);
    for (std::size_t k = 0; k < count; ++k) {
        items[k] = {surnameRanks[k], static_cast<std::int32_t>(k + 1)};
    }
    if (!ComposeAuthorRanks(tables, items, forenameRanks)) {
        return false;
    }
    std::vector<std::uint32_t> composedRanks(count);
    std::transform(items.begin(), items.end(), composedRanks.begin(),
                   [](const SortItem& item) { return item.rank; });
    EXPECT_EQ(composedRanks, RanksOf(names));
    return true;
}

using Names = std::vector<std::pair<std::string, std::string>>;

std::string Numbered(const char* prefix, int number) {
    std::string name = prefix;
    name += std::to_string(number);
    return name;
}

// Fifteen hundred surnames of one forename, and two names of a forename that no other name has.
Names ManySurnames() {
    Names names = {{"Rare", "Zed"}, {"Rare", "Abe"}};
    names.reserve(names.size() + 1500);
    for (int s = 0; s < 1500; ++s) {
        names.emplace_back("Ann", Numbered("S", s * 7919 % 1500));
    }
    return names;
}

// Three hundred forenames of one name each.
Names ManyForenames() {
    Names names;
    names.reserve(300);
    for (int f = 0; f < 300; ++f) {
        names.emplace_back(Numbered("F", f * 7 % 300), "Smith");
    }
    return names;
}

// Four thousand names, nine in ten of them different: a few forenames (one of them empty, for
// organisations) with numbered surnames, so that the sort ranks them from their parts.
Names MostlyDifferentNames() {
    const char* const forenames[] = {"Ann", "anna", "Bo", "Zo\xEB", ""};
    Names names;
    names.reserve(4000);
    for (int n = 0; n < 4000; ++n) {
        names.emplace_back(forenames[n % 5], Numbered("Name", n * 7919 % 3600));
    }
    return names;
}

// Names drawn from a few, so that they repeat: forenames that differ in case or continue
// another with a letter, names without forename (one equal to a forename, one blank) or
// without surname. Each case adds the names it is about, once each; where the order of the joined
// names is not that of their parts, they are ranked as joined names.
TEST(SortArticles, AuthorNamesFromTheirPartsMatchThePlainProcedure) {
    const Names common = {{"Ann", "Smith"},
                          {"ann", "SMITH"},
                          {"Anna", "Berg"},
                          {"ANNA", "\xC5str\xF6m"},
                          {"Annabel", "Lee"},
                          {"Bo", ""},
                          {"  Bo ", " Zeta"},
                          {"Zo\xEB", "Quist"},
                          {"", "Acme"},
                          {"", "Anna"},
                          {"",
                           "\xC9"
                           "cole"},
                          {"   ", "Blank"},
                          {"", ""}};
    const struct {
        const char* what;
        Names extra;
        bool composed;
    } cases[] = {
        {"names ordered by their parts", {}, true},
        {"a rare forename among many surnames", ManySurnames(), true},
        {"names that mostly differ", MostlyDifferentNames(), true},
        {"more forenames than a sixteenth of the names", ManyForenames(), false},
        {"a forename continuing another with a blank", {{"Ann Marie", "Smith"}}, false},
        {"a forename continuing another with a control character", {{"Ann\x01x", "Lee"}}, false},
        {"an organisation named as a forename and a surname", {{"", "anna berg"}}, false},
        {"names equal once cut to their field",
         {{std::string(25, 'y'), std::string(24, 'z') + "a"},
          {std::string(25, 'y'), std::string(24, 'z') + "b"}},
         false},
    };
    std::mt19937 random(20261215);
    for (const auto& [what, extra, composed] : cases) {
        SCOPED_TRACE(what);
        constexpr std::size_t Count = 4000;
        std::vector<Article> articles;
        for (std::size_t n = 0; n < Count; ++n) {
            const auto& [forename, surname] =
                n < extra.size() ? extra[n] : common[random() % common.size()];
            articles.push_back({"T", forename, surname, "1", "2000", "1"});
        }
        ListOrder order;
        Catalogue catalogue = MakeCatalogue(articles);
        EXPECT_EQ(ComposedFromParts(catalogue), composed);
        std::vector<std::string> keys(Count + 1);
        for (std::size_t n = 1; n <= Count; ++n) {
            keys[n] = std::string(catalogue.Articles().AuthorNames(n).view());
        }
        for (const int descending : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "descending " << descending);
            SortArticles(catalogue, order, SortMode::ByAuthorName, static_cast<std::int32_t>(Count),
                         descending != 0);
            std::vector<std::int32_t> expected(Count + 1);
            std::iota(expected.begin(), expected.end(), 0);
            ReferenceSortRange(expected, keys, 1, static_cast<std::int32_t>(Count),
                               descending != 0);
            EXPECT_EQ(FromPlaceOne(expected), OrderFromPlaceOne(order, expected.size() - 1));

            // A part of the order sorted again from the order it is in.
            order.Rearrange(catalogue, [&](TableOf<std::int32_t>& order) {
                std::shuffle(order.begin() + 101, order.begin() + 1101, random);
            });
            std::copy_n(order.Records().begin(), Count + 1, expected.begin());
            SortRange(catalogue, order, SortMode::ByAuthorName, 101, 1100, descending != 0);
            ReferenceSortRange(expected, keys, 101, 1100, descending != 0);
            EXPECT_EQ(FromPlaceOne(expected), OrderFromPlaceOne(order, expected.size() - 1));
        }
    }
}

// Issues and pages as they are typed: numbers of one to four digits, empty fields, letters and
// blanks among the digits, so that the keys are of every length up to six bytes and repeat often.
TEST(SortArticles, IssueAndPageKeysMatchThePlainProcedure) {
    const std::vector<std::string> texts = {"",   "0",  "7", "08",  "12",  "99",   "100",
                                            "5a", " 8", "x", "1a2", "305", "1234", "12 3"};
    std::mt19937 random(20261215);
    const std::size_t count = 30000;
    std::vector<Article> articles;
    for (std::size_t n = 1; n <= count; ++n) {
        const std::string page =
            random() % 3 == 0 ? texts[random() % texts.size()] : std::to_string(random() % 200);
        articles.push_back(
            {"T", "", "S", page.substr(0, 3), "2000", texts[random() % texts.size()].substr(0, 3)});
    }
    ListOrder order;
    Catalogue catalogue = MakeCatalogue(articles);
    std::vector<std::string> keys(count + 1);
    for (std::size_t n = 1; n <= count; ++n) {
        keys[n] =
            SortKey(catalogue.Articles(), SortMode::ByIssueAndPage, static_cast<std::int32_t>(n));
    }
    for (const int descending : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "descending " << descending);
        SortArticles(catalogue, order, SortMode::ByIssueAndPage, static_cast<std::int32_t>(count),
                     descending);
        std::vector<std::int32_t> expected(count + 1);
        std::iota(expected.begin(), expected.end(), 0);
        const auto last = static_cast<std::int32_t>(count);
        ReferenceSortRange(expected, keys, 1, last, descending != 0);
        EXPECT_EQ(FromPlaceOne(expected), OrderFromPlaceOne(order, expected.size() - 1));

        // A part of the order sorted again from the order it is in.
        order.Rearrange(catalogue, [&](TableOf<std::int32_t>& order) {
            std::shuffle(order.begin() + 1, order.begin() + 1001, random);
        });
        std::copy_n(order.Records().begin(), count + 1, expected.begin());
        SortRange(catalogue, order, SortMode::ByIssueAndPage, 1, 1000, descending != 0);
        ReferenceSortRange(expected, keys, 1, 1000, descending != 0);
        EXPECT_EQ(FromPlaceOne(expected), OrderFromPlaceOne(order, expected.size() - 1));
    }
}

// Sorts the catalogue by surname as the program does and as the plain procedure does.
void ExpectTheProceduresOrder(const std::vector<std::string>& keys, int descending) {
    const std::size_t count = keys.size() - 1;
    std::vector<Article> articles;
    for (std::size_t n = 1; n <= count; ++n) {
        articles.push_back({"T", "", keys[n], "1", "2000", "1"});
    }
    ListOrder order;
    Catalogue catalogue = MakeCatalogue(articles);
    SortArticles(catalogue, order, SortMode::BySurname, static_cast<std::int32_t>(count),
                 descending);
    std::vector<std::int32_t> expected(count + 1);
    std::iota(expected.begin(), expected.end(), 0);
    ReferenceSortRange(expected, keys, 1, static_cast<std::int32_t>(count), descending != 0);
    EXPECT_EQ(FromPlaceOne(expected), OrderFromPlaceOne(order, expected.size() - 1));
}

// Orders made against the middle pivot, with all keys distinct and with equal keys among them
// (the same text, or the same after upper-casing), in both directions.
TEST(SortArticles, HostileOrdersMatchThePlainProcedure) {
    constexpr std::size_t Count = 2000;
    for (const int descending : {0, 1}) {
        const std::vector<std::uint32_t> ranks = test::HostileRanks(Count, descending != 0);
        auto key = [](std::uint32_t rank) {
            char text[16];
            std::snprintf(text, sizeof text, "K%07u", rank);
            return std::string(text);
        };
        std::vector<std::string> distinct(Count + 1), repeated(Count + 1), paired(Count + 1),
            cased(Count + 1);
        for (std::size_t n = 1; n <= Count; ++n) {
            const std::uint32_t rank = ranks[n - 1];
            distinct[n] = key(rank);
            repeated[n] = key(rank - rank % 7);  // runs of seven equal keys
            paired[n] = key(rank - rank % 2);    // every key twice
            cased[n] = rank % 5 == 0 ? "k" + distinct[n].substr(1) : distinct[n];
        }
        std::vector<std::string> onePair = distinct;
        onePair[Count / 2] = onePair[Count / 3];
        // Against the pivot from the range's start: each pass takes off its first item. The
        // two items taken off last share a key, so that the range left is never all distinct.
        const std::vector<std::uint32_t> fromTheStart =
            test::HostileRanksFromTheStart(Count, descending != 0);
        std::vector<std::string> startOnePair(Count + 1);
        const std::uint32_t lastTaken = descending != 0 ? 0 : Count - 1;
        for (std::size_t n = 1; n <= Count; ++n) {
            const std::uint32_t rank = fromTheStart[n - 1];
            startOnePair[n] = key(rank == lastTaken ? (descending != 0 ? 1 : Count - 2) : rank);
        }
        // Against the pivot for more passes than a range may take, then in no order, with
        // equal keys: what is left is sorted with many swaps in every pass.
        constexpr std::uint32_t HostilePasses = 40;
        std::mt19937 random(7);
        std::vector<std::string> thenRandom(Count + 1);
        for (std::size_t n = 1; n <= Count; ++n) {
            const std::uint32_t rank = ranks[n - 1];
            const bool hostile =
                descending != 0 ? rank < HostilePasses : rank >= Count - HostilePasses;
            const std::uint32_t other = static_cast<std::uint32_t>(random() % (Count / 3));
            thenRandom[n] =
                hostile ? key(rank) : key(descending != 0 ? HostilePasses + other : other);
        }
        const std::pair<const char*, const std::vector<std::string>*> variants[] = {
            {"distinct", &distinct},
            {"in runs of seven", &repeated},
            {"in pairs", &paired},
            {"differing in case", &cased},
            {"distinct but for one pair", &onePair},
            {"from the start, distinct but for one pair", &startOnePair},
            {"against the pivot, then at random", &thenRandom}};
        for (const auto& [name, keys] : variants) {
            SCOPED_TRACE(testing::Message() << "descending " << descending << ", keys " << name);
            ExpectTheProceduresOrder(*keys, descending);
        }
    }
}

// Distinct keys against the middle pivot, more than are placed at once: once a range has used up
// its passes, it is finished at once, as all its keys differ.
TEST(SortArticles, AHostileOrderOfDistinctKeysIsFinishedAtOnce) {
    constexpr std::size_t Count = 10000;
    for (const bool descending : {false, true}) {
        const std::vector<std::uint32_t> ranks = test::HostileRanks(Count, descending);
        std::vector<Article> articles;
        articles.reserve(Count);
        for (std::size_t n = 1; n <= Count; ++n) {
            char text[16];
            std::snprintf(text, sizeof text, "K%07u", ranks[n - 1]);
            articles.push_back({"T", "", text, "1", "2000", "1"});
        }
        ListOrder order;
        Catalogue catalogue = MakeCatalogue(articles);
        SortArticles(catalogue, order, SortMode::BySurname, static_cast<std::int32_t>(Count),
                     descending);
        // Distinct keys have one order: by their ranks.
        std::vector<std::int32_t> expected(Count);
        for (std::size_t n = 0; n < Count; ++n) {
            const std::uint32_t rank = ranks[n];
            expected[descending ? Count - 1 - rank : rank] = static_cast<std::int32_t>(n + 1);
        }
        EXPECT_EQ(OrderFromPlaceOne(order, Count), expected) << "descending " << descending;
    }
}

// Enough distinct titles for their ranking to be shared out among processors, in no order, all
// with the same first words, some differing from others only in the case of a letter or only
// in what follows them, and one that is those first words alone.
TEST(SortArticles, ManyDistinctTitlesComeOutInByteOrder) {
    constexpr std::size_t Count = 150000;
    std::vector<std::string> titles;
    for (std::size_t n = 0; n < Count; ++n) {
        char text[64];
        std::snprintf(text, sizeof text, "Common beginning of every title, %06zu%s", n / 2,
                      n % 2 == 0 ? "" : " and after");
        titles.emplace_back(text);
        if (n % 11 == 0) {
            titles.back()[1] = 'O';
        }
    }
    titles.emplace_back("Common beginning of every title,");  // ends where a word of it does
    std::shuffle(titles.begin(), titles.end(), std::mt19937(58));
    std::vector<std::int32_t> expected(titles.size());
    std::iota(expected.begin(), expected.end(), 1);
    std::sort(expected.begin(), expected.end(), [&](std::int32_t a, std::int32_t b) {
        return CompareUpperCased(titles[static_cast<std::size_t>(a) - 1],
                                 titles[static_cast<std::size_t>(b) - 1]) < 0;
    });
    EXPECT_EQ(Shown(titles, SortMode::ByTitle, 0), expected);
    std::reverse(expected.begin(), expected.end());
    EXPECT_EQ(Shown(titles, SortMode::ByTitle, 1), expected);
}

// Titles as a real index has them: nearly every one distinct, words of varied length with some
// accented letters, and a few recurring columns written in more than one case, whose order
// among themselves only the procedure gives; some were typed with blanks or a tab before or
// after them, which the keys leave out. Enough of them for the keys to be ranked without first
// finding the distinct ones, and for the first pass to run on two processors.
TEST(SortArticles, RealisticTitlesMatchThePlainProcedure) {
    constexpr std::size_t Count = 70000;
    const std::vector<std::string> columns = {"Editorial", "EDITORIAL", "Letters", "News in Brief",
                                              "news in brief"};
    const std::vector<std::string> syllables = {"ka", "Lo",    "mir", "str", "\xE9", "an", "Qu",
                                                "ex", "\xF6r", "ti",  "Ba",  "nd",   "e",  "ol"};
    std::mt19937 random(1849);
    std::vector<std::string> titles(Count + 1);
    for (std::size_t n = 1; n <= Count; ++n) {
        if (random() % 100 < 3) {
            titles[n] = columns[random() % columns.size()];
            continue;
        }
        const std::size_t words = 2 + random() % 6;
        for (std::size_t w = 0; w < words; ++w) {
            std::string word;
            for (std::size_t s = 1 + random() % 4; s > 0; --s) {
                word += syllables[random() % syllables.size()];
            }
            if (titles[n].size() + word.size() + 1 > 58) {
                break;
            }
            titles[n] += (w == 0 ? "" : " ") + word;
        }
    }
    std::vector<std::string> typed(titles.begin() + 1, titles.end());
    for (std::string& title : typed) {
        if (random() % 20 == 0) {
            title = std::string(1 + random() % 3, random() % 2 == 0 ? ' ' : '\t') +
                    title.substr(0, 54) + std::string(random() % 2, ' ');
        }
    }
    for (std::size_t n = 1; n <= Count; ++n) {
        titles[n] = std::string(Trimmed(typed[n - 1]));
    }
    for (const int descending : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "descending " << descending);
        std::vector<std::int32_t> expected(Count + 1);
        std::iota(expected.begin(), expected.end(), 0);
        ReferenceSortRange(expected, titles, 1, static_cast<std::int32_t>(Count), descending != 0);
        expected.erase(expected.begin());
        EXPECT_EQ(Shown(typed, SortMode::ByTitle, descending), expected);
    }
}

}  // namespace
}  // namespace kwo

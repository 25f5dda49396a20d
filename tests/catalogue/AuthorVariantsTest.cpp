/*
 * Checks how different spellings of an author's name are recognised, kept apart and merged. The
 * tests of the first half build catalogues in memory from bare names, list their authors and group
 * them, then turn the resulting indices back into names or compare them with the pairwise rule.
 * The RenameAuthorTest half works on a catalogue file on disk: a rename writes to it and adds to
 * the edit history, and an undo takes that entry back out. Names hold each accented letter as one
 * byte, such as \xFC, while the file of decisions holds it in UTF-8.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

#include "catalogue/editing/AuthorVariants.h"
#include "catalogue/editing/AuthorsApart.h"
#include "catalogue/editing/RenameAuthor.h"
#include "catalogue/editing/Undo.h"
#include "catalogue/file/CatalogueError.h"
#include "catalogue/file/LoadCatalogue.h"
#include "catalogue/output/Backup.h"
#include "catalogue/text/AsciiCase.h"
#include "tests/support/CatalogueFixtures.h"
#include "tests/support/TestFolder.h"

namespace kwo {
namespace {

using test::Article;

// The shown names of each group, and of each unsure name with what it might be.
struct Found {
    // Groups and their members stay in the order FindAuthorVariants gave them, so an equality
    // check on this field tests the order as well as the membership.
    std::vector<std::vector<std::string>> groups;
    // In each list the unsure name comes first and the names it might be follow it.
    std::vector<std::vector<std::string>> unsure;
};

// A catalogue of an article by each of the names.
Catalogue CatalogueOf(const std::vector<AuthorName>& names) {
    std::vector<Article> articles;
    articles.reserve(names.size());
    for (const AuthorName& name : names) {
        // A name given twice makes two articles, which is how a test gives one spelling more
        // weight than another.
        articles.push_back({"Title", name.forename, name.surname, "1", "2020", "1"});
    }
    return test::MakeCatalogue(articles);
}

// Groups the authors of a throwaway catalogue and returns plain strings, so that a test can state
// its expectation as names. Pairs in apart are handed to the grouping as the user's decisions.
Found Variants(const std::vector<AuthorName>& names, const std::vector<AuthorsApart>& apart = {}) {
    const Catalogue catalogue = CatalogueOf(names);
    const std::vector<AuthorEntry> authors = ListAuthors(catalogue.Articles());
    const AuthorVariants variants = FindAuthorVariants(catalogue.Articles(), authors, apart);
    // The groups hold indices into authors, not record numbers; the name field of that entry is
    // what AuthorNames takes. The text is copied into a string because the result outlives the
    // catalogue, which is local to this function.
    const auto shown = [&](std::size_t n) {
        return std::string(
            catalogue.Articles().AuthorNames(static_cast<std::size_t>(authors[n].name)).view());
    };
    Found found;
    for (const auto& group : variants.groups) {
        std::vector<std::string>& names = found.groups.emplace_back();
        for (const std::size_t n : group) {
            names.push_back(shown(n));
        }
    }
    for (const UnsureAuthor& unsure : variants.unsure) {
        // Starts the list with one element, the unsure name itself, before the candidates are
        // added.
        std::vector<std::string>& names = found.unsure.emplace_back(1, shown(unsure.author));
        for (const std::size_t n : unsure.mightBe) {
            names.push_back(shown(n));
        }
    }
    return found;
}

// Which two names are one author, which are apart, by the rule alone.
TEST(AuthorVariants, PairsOfNamesGroupedOrApart) {
    struct Case {
        AuthorName a, b;
        bool oneAuthor;
    };
    // The rows that must not match mark the limits of the rule. J. Smith may be John Robert Smith,
    // but John Smith may not, and J. R. is one initial too many for John. Ann Emuller and Anne
    // Muller run together into the same letters yet differ. A name made only of The or a hyphen
    // must not count as equal to an empty one.
    const Case cases[] = {
        {{"Anne", "M\xFCller"}, {"Anne", "Muller"}, true},
        {{"Anne", "M\xFCller"}, {"ANNE", "M\xDCLLER"}, true},
        {{"Anne", "O'Neill"}, {"Anne", "ONeill"}, true},
        {{"Bj\xF6rn", "\xC5str\xF6m"}, {"Bjorn", "Astrom"}, true},
        {{"Jean-Paul", "Roux"}, {"Jean Paul", "Roux"}, true},
        {{"J.", "Smith"}, {"John", "Smith"}, true},
        {{"J", "Smith"}, {"John", "Smith"}, true},
        {{"J. R.", "Smith"}, {"John Robert", "Smith"}, true},
        {{"John R.", "Smith"}, {"John Robert", "Smith"}, true},
        {{"J.", "Smith"}, {"John Robert", "Smith"}, true},
        {{"Smith", "John"}, {"John", "Smith"}, true},
        {{"", "The Planetary Society"}, {"", "Planetary Society"}, true},
        {{"The", "Planetary Society"}, {"", "Planetary Society"}, true},
        {{"Peter", "Brown"}, {"Paul", "Brown"}, false},
        {{"John", "Smith"}, {"John Robert", "Smith"}, false},
        {{"J. R.", "Smith"}, {"John", "Smith"}, false},
        {{"K.", "Smith"}, {"John", "Smith"}, false},
        {{"J.", "Smith"}, {"J.", "Smyth"}, false},
        {{"J.", "Smith"}, {"K.", "Smith"}, false},
        {{"Ann", "Emuller"}, {"Anne", "Muller"}, false},
        {{"", "The"}, {"", ""}, false},
        {{"", "-"}, {"", ""}, false},
    };
    for (const Case& c : cases) {
        const std::string pair =
            c.a.forename + " " + c.a.surname + " / " + c.b.forename + " " + c.b.surname;
        // Asked both ways round, since the answer must not depend on which name comes first; the
        // test of random names below compares each pair in one order only.
        EXPECT_EQ(LikelyOneAuthor(c.a, c.b), c.oneAuthor) << pair;
        EXPECT_EQ(LikelyOneAuthor(c.b, c.a), c.oneAuthor) << pair;
        // Two names can form one group at most, and a name that matches nothing must not come back
        // as a group of its own.
        const Found found = Variants({c.a, c.b});
        EXPECT_EQ(found.groups.size(), c.oneAuthor ? 1U : 0U) << pair;
    }
}

// Initials that fit two full forenames of one surname join neither, and say what they might be;
// the names in a group come with the most articles first.
TEST(AuthorVariants, InitialsThatFitTwoAreUnsureAndGroupsListTheMostArticlesFirst) {
    // J. Doe fits both Jane and John, who do not fit each other, so it stays unsure. A. Muller
    // also fits two names, but those are spellings of one author, so it joins them. Zoë Lee
    // matches nobody and must appear in neither result.
    const Found found = Variants({{"Jane", "Doe"},
                                  {"John", "Doe"},
                                  {"J.", "Doe"},
                                  {"Anne", "Muller"},
                                  {"Anne", "M\xFCller"},
                                  {"Anne", "M\xFCller"},
                                  {"A.", "Muller"},
                                  {"Zo\xEB", "Lee"}});
    // Anne Müller leads with two articles. The other two have one each and stand in byte order,
    // the full stop of A. sorting before the n of Anne.
    EXPECT_EQ(
        found.groups,
        (std::vector<std::vector<std::string>>{{"Anne M\xFCller", "A. Muller", "Anne Muller"}}));
    EXPECT_EQ(found.unsure,
              (std::vector<std::vector<std::string>>{{"J. Doe", "Jane Doe", "John Doe"}}));
}

// Names marked apart are never one group again, however the rule would join them.
TEST(AuthorVariants, NamesMarkedApartStayApart) {
    const std::vector<AuthorName> names = {
        {"Anne", "M\xFCller"}, {"Anne", "Muller"}, {"A.", "Muller"}};
    // A. Muller still fits Anne Müller by the rule, but joining it there would bring it into one
    // group with Anne Muller, from whom it is marked apart. It is therefore left out and the two
    // full spellings remain.
    const Found apart = Variants(names, {{{"A.", "Muller"}, {"Anne", "Muller"}}});
    EXPECT_EQ(apart.groups,
              (std::vector<std::vector<std::string>>{{"Anne Muller", "Anne M\xFCller"}}));
    // The initials still join one of the two spellings, never both.
    const Found spellings = Variants(names, {{{"Anne", "Muller"}, {"Anne", "M\xFCller"}}});
    ASSERT_EQ(spellings.groups.size(), 1U);
    // Two members with A. Muller first means that exactly one full spelling joined; which one is
    // left open.
    EXPECT_EQ(spellings.groups[0].size(), 2U);
    EXPECT_EQ(spellings.groups[0][0], "A. Muller");
}

// The grouping by keys finds exactly the pairs the plain rule joins, on names made to collide:
// few surnames and forenames, with initials, accents, swaps and case.
TEST(AuthorVariants, KeysFindWhatComparingEveryPairFinds) {
    // John and Smith stand in both lists, so swapped names such as Smith John and John Smith turn
    // up among the draws.
    const std::vector<std::string> forenames = {"John",  "Jane",  "J.", "J. R.",    "John Robert",
                                                "Anne",  "ANNE",  "A.", "Bj\xF6rn", "Bjorn",
                                                "Smith", "Peter", "P.", "Paul",     ""};
    const std::vector<std::string> surnames = {"Smith", "Doe",   "M\xFCller", "Muller",
                                               "John",  "Brown", "O'Neill",   "ONeill"};
    // A fixed seed gives the same numbers on each run, and the remainder is taken by hand because
    // the results of the standard distributions differ between libraries.
    std::mt19937 random(7);
    for (int round = 0; round < 20; ++round) {
        std::vector<AuthorName> names;
        names.reserve(12);
        for (int n = 0; n < 12; ++n) {
            // Values inside braces are evaluated from left to right, so the forename is drawn
            // before the surname whatever the compiler.
            names.push_back(
                {forenames[random() % forenames.size()], surnames[random() % surnames.size()]});
        }
        const Catalogue catalogue = CatalogueOf(names);
        const std::vector<AuthorEntry> authors = ListAuthors(catalogue.Articles());
        const AuthorVariants variants = FindAuthorVariants(catalogue.Articles(), authors);
        // Minus one marks an author who is in no group.
        std::vector<int> groupOf(authors.size(), -1);
        for (std::size_t g = 0; g < variants.groups.size(); ++g) {
            for (const std::size_t n : variants.groups[g]) {
                groupOf[n] = static_cast<int>(g);
            }
        }
        // Unsure authors are set aside because the rule joins them to names that do not belong
        // together, so the pairwise check below cannot hold for them.
        std::set<std::size_t> unsure;
        for (const UnsureAuthor& u : variants.unsure) {
            unsure.insert(u.author);
        }
        // Every pair the rule joins is in one group, unless one of them is unsure.
        for (std::size_t a = 0; a < authors.size(); ++a) {
            for (std::size_t b = a + 1; b < authors.size(); ++b) {
                const AuthorName nameA = NameOf(catalogue.Articles(), authors[a]);
                const AuthorName nameB = NameOf(catalogue.Articles(), authors[b]);
                if (LikelyOneAuthor(nameA, nameB) && !unsure.contains(a) && !unsure.contains(b)) {
                    // The test for zero or more is needed: two authors without a group both hold
                    // -1 and would otherwise pass as sharing one.
                    EXPECT_TRUE(groupOf[a] >= 0 && groupOf[a] == groupOf[b])
                        << nameA.forename << " " << nameA.surname << " / " << nameB.forename << " "
                        << nameB.surname;
                }
            }
        }
        // And every group is held together by pairs the rule joins.
        for (const auto& group : variants.groups) {
            for (const std::size_t a : group) {
                // Leaving out a itself matters, since a name would match itself. Each member needs
                // one partner in the group, not a match with all the others.
                EXPECT_TRUE(std::any_of(group.begin(), group.end(), [&](std::size_t b) {
                    return a != b && LikelyOneAuthor(NameOf(catalogue.Articles(), authors[a]),
                                                     NameOf(catalogue.Articles(), authors[b]));
                }));
            }
        }
    }
}

TEST(AuthorVariants, EveryAuthorWithTheArticlesAndTheFirstAndLastIssue) {
    const Catalogue catalogue = test::MakeCatalogue({{"A", "Zo\xEB", "Lee", "1", "2016", "8"},
                                                     {"B", "Anne", "Adams", "2", "2014", "3"},
                                                     {"C", "Zo\xEB", "Lee", "3", "2011", "S1"},
                                                     {"D", "Zo\xEB", "Lee", "4", "2013", "12"},
                                                     {"E", "Zo\xEB", "Lee", "5", "2001", "2"}});
    const std::vector<AuthorEntry> authors = ListAuthors(catalogue.Articles());
    ASSERT_EQ(authors.size(), 2U);
    EXPECT_EQ(NameOf(catalogue.Articles(), authors[0]), (AuthorName{"Anne", "Adams"}));
    EXPECT_EQ(authors[1].articles, 4);
    // Records count from 1, and Zoë Lee has issues 8, S1, 12 and 2 in records 1, 3, 4 and 5.
    // Issues compare as numbers: as text 12 would come before 2, and by year the last would be
    // record 1, of 2016.
    EXPECT_EQ(authors[1].firstRecord, 5);  // issue 2
    EXPECT_EQ(authors[1].lastRecord, 4);   // issue 12; "S1" is no number
}

// The authors come in the list's author order: the shown name upper-cased, bytes compared, on
// names that share long beginnings and differ only in case.
TEST(AuthorVariants, AuthorsComeInTheAuthorOrderOfTheList) {
    const std::vector<std::string> parts = {
        "",      "Elizabeth", "ELIZABETH", "Elizabeth Anne", "Maximilian", "Organisation",
        "b\xE9", "B\xC9",     "a"};
    std::mt19937 random(11);
    std::vector<Article> articles;
    articles.reserve(400);
    for (int n = 0; n < 400; ++n) {
        // The first part of the surname is drawn from index 1 upwards, which skips the empty
        // string, so no article lacks a surname. The forename may be empty.
        articles.push_back(
            {"T", parts[random() % parts.size()],
             parts[1 + random() % (parts.size() - 1)] + parts[random() % parts.size()], "1", "2020",
             "1"});
    }
    const Catalogue catalogue = test::MakeCatalogue(articles);
    const ArticleTables& tables = catalogue.Articles();
    const std::vector<AuthorEntry> authors = ListAuthors(tables);
    const auto shown = [&](const AuthorEntry& a) {
        return UpperCased(tables.AuthorNames(static_cast<std::size_t>(a.name)).view());
    };
    for (std::size_t n = 1; n < authors.size(); ++n) {
        // The upper-cased name decides first, and the stored forename and surname settle ties.
        // ELIZABETH a and Elizabeth a both show as ELIZABETH A, so the forenames are compared and
        // the capital L puts ELIZABETH first.
        const auto before =
            std::tuple(shown(authors[n - 1]), NameOf(tables, authors[n - 1]).forename,
                       NameOf(tables, authors[n - 1]).surname);
        const auto after = std::tuple(shown(authors[n]), NameOf(tables, authors[n]).forename,
                                      NameOf(tables, authors[n]).surname);
        // Strictly less, so the same author listed twice would fail as well as a wrong order.
        EXPECT_LT(before, after) << n;
    }
}

// Gives each test a file of four records: 1 and 3 hold the spelling to be merged, 3 with spaces
// around the forename, 2 already has the accent, and 4 belongs to someone else.
class RenameAuthorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        test::WriteCatalogueFile(File(), {{"Ice", "Anne", "Muller", "3", "2016", "8"},
                                          {"Fire", "Anne", "M\xFCller", "4", "2016", "8"},
                                          {"Rock", " Anne ", "Muller", "5", "2017", "9"},
                                          {"Sea", "Bo", "Lee", "6", "2017", "9"}});
        catalogue.SetFile(CatalogueFile(File().string()));
        ReadCatalogue(catalogue);
    }
    std::filesystem::path File() const { return folder.path() / "catalog.kwc"; }

    // Declared first and so destroyed last, after the catalogue whose file lies in it.
    test::TestFolder folder;
    Catalogue catalogue;
    EditHistory history;
};

// A merge changes every article of the other spellings, trimmed as the list compares them, in
// one step that Undo takes back to the very bytes.
TEST_F(RenameAuthorTest, AMergeIsOneChangeAndOneUndo) {
    const auto before = test::ReadFileBytes(File());
    // The count is 2, for records 1 and 3; record 2 already has the wanted spelling.
    EXPECT_EQ(RenameAuthors(catalogue, history, {{"Anne", "Muller"}}, {"Anne", "M\xFCller"}), 2);
    const auto after = test::ReadFileBytes(File());
    ASSERT_EQ(after.size(), before.size());
    // Reads the file into a second catalogue, so the checks see what reached the disk and not what
    // the first one holds in memory.
    const Catalogue renamed = [this] {
        Catalogue read;
        read.SetFile(CatalogueFile(File().string()));
        ReadCatalogue(read);
        return read;
    }();
    for (const std::size_t record : {1U, 2U, 3U}) {
        EXPECT_EQ(renamed.Articles().AuthorNames(record).view(), "Anne M\xFCller") << record;
    }
    EXPECT_EQ(renamed.Articles().AuthorNames(4).view(), "Bo Lee");
    const ArticleRecord first = test::MakeRecord({"Ice", "Anne", "M\xFCller", "3", "2016", "8"});
    // Comparing the whole record with a freshly made one shows that the rename left the other
    // fields and the padding as they should be.
    EXPECT_EQ(
        std::vector<unsigned char>(after.begin(), after.begin() + RecordSize),
        std::vector<unsigned char>(reinterpret_cast<const unsigned char*>(&first),
                                   reinterpret_cast<const unsigned char*>(&first) + RecordSize));
    ASSERT_EQ(history.Size(), 1U);
    UndoLastEdit(catalogue, history);
    EXPECT_EQ(test::ReadFileBytes(File()), before);
    EXPECT_TRUE(history.Empty());
}

TEST_F(RenameAuthorTest, ANameThatDoesNotFitOrNoArticleChangesNothing) {
    const auto before = test::ReadFileBytes(File());
    // Bo Lee does exist, so the refusal comes from the length alone: 26 characters is one too
    // many.
    EXPECT_EQ(test::FailureOf([this] {
                  RenameAuthors(catalogue, history, {{"Bo", "Lee"}}, {"Bo", std::string(26, 'x')});
              }),
              "The surname is longer than the 25 characters its field holds: nothing was "
              "changed.");
    // A name that no article bears is no error: the count is zero and no undo step is recorded.
    EXPECT_EQ(RenameAuthors(catalogue, history, {{"No", "One"}}, {"Bo", "Lee"}), 0);
    EXPECT_EQ(test::ReadFileBytes(File()), before);
    EXPECT_TRUE(history.Empty());
}

// An undo of a merge after another program changed one of its records writes nothing.
TEST_F(RenameAuthorTest, AnUndoOverAChangedFileWritesNothing) {
    RenameAuthors(catalogue, history, {{"Anne", "Muller"}}, {"Anne", "M\xFCller"});
    // Only record 1 differs from what the merge left. Record 3 could still be taken back, but the
    // undo must refuse as a whole.
    test::WriteCatalogueFile(File(), {{"Ice", "Other", "Name", "3", "2016", "8"},
                                      {"Fire", "Anne", "M\xFCller", "4", "2016", "8"},
                                      {"Rock", "Anne", "M\xFCller", "5", "2017", "9"},
                                      {"Sea", "Bo", "Lee", "6", "2017", "9"}});
    const auto changed = test::ReadFileBytes(File());
    EXPECT_NE(test::FailureOf([this] { UndoLastEdit(catalogue, history); }), "");
    EXPECT_EQ(test::ReadFileBytes(File()), changed);
    // The refused undo is dropped from the history, not kept for another try.
    EXPECT_TRUE(history.Empty());
}

// The decisions are kept beside the catalogue, read back as marked, and go with a backup.
TEST_F(RenameAuthorTest, DecisionsAreKeptBesideTheCatalogueAndBackedUp) {
    const std::string decisions = AuthorsApartPathFor(File().string());
    // A decisions file that does not exist yet reads as no decisions.
    EXPECT_TRUE(ReadAuthorsApart(decisions).empty());
    MarkAuthorsApart(SystemFileIo(), decisions, {{"Anne", "Muller"}, {"A.", "M\xFCller"}});
    // The same pair the other way round must not be stored a second time.
    MarkAuthorsApart(SystemFileIo(), decisions, {{"A.", "M\xFCller"}, {"Anne", "Muller"}});
    const std::vector<AuthorsApart> kept = ReadAuthorsApart(decisions);
    ASSERT_EQ(kept.size(), 1U);
    EXPECT_EQ(kept[0], (AuthorsApart{{"Anne", "Muller"}, {"A.", "M\xFCller"}}));
    const auto text = test::ReadFileBytes(decisions);
    EXPECT_NE(std::string(text.begin(), text.end()).find("Anne\tMuller\tA.\tM\xC3\xBCller\n"),
              std::string::npos);
    CopyCatalogue(catalogue, (folder.path() / "copy.kwc").string());
    EXPECT_EQ(test::ReadFileBytes(folder.path() / "copy.kwc.not-same-authors"), text);
    // Saved by an editor that starts a UTF-8 file with a byte-order mark: the first pair counts.
    const std::string edited =
        "\xEF\xBB\xBF"
        "Bo\tLee\tB.\tLee\r\nAnne\tMuller\tA.\tM\xC3\xBCller\r\n";
    test::WriteFileBytes(decisions, {edited.begin(), edited.end()});
    // B. Lee is expected first although the file names Bo first: the order within a pair carries
    // no meaning.
    EXPECT_EQ(ReadAuthorsApart(decisions),
              (std::vector<AuthorsApart>{{{"B.", "Lee"}, {"Bo", "Lee"}},
                                         {{"Anne", "Muller"}, {"A.", "M\xFCller"}}}));
}

}  // namespace
}  // namespace kwo

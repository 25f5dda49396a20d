/*
 * Loads catalogue files through LoadCatalogue and checks the tables, messages and list order that
 * result. The fixture points the catalogue at catalog.kwc in a fresh test folder but does not
 * create the file; a test writes its articles, or patches bytes of the written file, and then
 * loads. Records on disk take 124 bytes each, with every text field led by a length byte, while
 * articles in the tables count from 1. The later tests cover reading in parts, refused
 * permissions, and a read error that must leave the earlier tables in place.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <string>
#include <tuple>

#include "catalogue/file/CatalogueError.h"
#include "catalogue/file/LoadCatalogue.h"
#include "catalogue/machine/Parallel.h"
#include "catalogue/order/ArticleOrder.h"
#include "tests/support/CatalogueFixtures.h"
#include "tests/support/TestFolder.h"

namespace kwo {
namespace {

using test::Article;
using test::ScriptedPrompts;
using test::TestFolder;

class LoadCatalogueTest : public ::testing::Test {
  protected:
    // No file exists yet, so a test that loads without calling WriteArticles first meets the
    // missing-file case.
    LoadCatalogueTest() { catalogue.SetFile(CatalogueFile::InFolder(folder.str())); }

    std::filesystem::path CatalogueOnDisk() const { return folder.path() / "catalog.kwc"; }
    void WriteArticles(const std::vector<Article>& articles) {
        test::WriteCatalogueFile(CatalogueOnDisk(), articles);
    }
    // Gives the message of the failed load, or an empty text when the load succeeds.
    std::string LoadFailure() {
        return test::FailureOf([this] { LoadCatalogue(catalogue, prompts); });
    }

    TestFolder folder;
    Catalogue catalogue;
    ListOrder order;
    ScriptedPrompts prompts;
};

TEST_F(LoadCatalogueTest, MissingFileBecomesTheStarterFileWithOneMessage) {
    LoadCatalogue(catalogue, prompts);

    // The starter record is zero wherever no text is put, unlike a blanked record, whose unused
    // bytes are blanks.
    std::vector<unsigned char> expected(RecordSize, 0);
    // Writes a field as it lies on disk: the length byte at the offset, the text right after it.
    // The offsets follow from the capacities, each field taking one byte more than it holds: 0 + 1
    // + 58 = 59, 59 + 1 + 25 = 85, and so on up to 120 + 1 + 3 = 124, the record size.
    auto put = [&expected](std::size_t offset, std::string_view text) {
        expected[offset] = static_cast<unsigned char>(text.size());
        std::copy(text.begin(), text.end(), expected.begin() + static_cast<long>(offset) + 1);
    };
    put(0, "Dummy Title");
    put(59, "Forename");
    put(85, "Surname");
    put(111, "1");
    put(115, "2016");
    put(120, "1");
    EXPECT_EQ(test::ReadFileBytes(CatalogueOnDisk()), expected);

    ASSERT_EQ(prompts.shown.size(), 1U);
    EXPECT_EQ(prompts.shown[0].kind, "information");
    EXPECT_EQ(prompts.shown[0].text,
              "Datafile 'catalog.kwc' is missing.\n\nA new data file containing one\n"
              "dummy entry has been created.");
    EXPECT_EQ(catalogue.File().Path(), folder.str() + "/catalog.kwc");
    ASSERT_EQ(catalogue.Articles().ArticleCount, 1);
    EXPECT_EQ(
        RowText(catalogue.Articles(), 1, 1),
        (std::array<std::string, 5>{"1", "Dummy Title", "Forename Surname", "1", "KWOQ1, 2016"}));
}

// An existing file of 0 bytes is not a missing one: no starter record is written and the file
// stays empty. The tables still hold 30 entries, the same 30 that come on top of the articles
// elsewhere (2 articles give 32).
TEST_F(LoadCatalogueTest, EmptyFileIsAnEmptyCatalogueWithoutMessage) {
    WriteArticles({});
    LoadCatalogue(catalogue, prompts);
    EXPECT_EQ(catalogue.Articles().ArticleCount, 0);
    EXPECT_EQ(catalogue.Articles().Records.size(), 30U);
    test::RecordingList list;  // the list of it: no row, an order of the tables' size
    ShowArticleList(catalogue, order, list, SortMode::ByTitle, false);
    EXPECT_EQ(order.Records().size(), 30U);
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_EQ(std::filesystem::file_size(CatalogueOnDisk()), 0U);
}

TEST_F(LoadCatalogueTest, RemnantUnderOneRecordIsIgnored) {
    WriteArticles({{"First"}, {"Second"}});
    auto bytes = test::ReadFileBytes(CatalogueOnDisk());
    bytes.push_back(40);  // a length byte that would claim a third title
    bytes.push_back('X');
    test::WriteFileBytes(CatalogueOnDisk(), bytes);

    // The count comes from whole records: 2 * 124 + 2 = 250 bytes make two articles. The entry
    // after the last one must stay empty and not take up the "X" of the remnant.
    LoadCatalogue(catalogue, prompts);
    EXPECT_EQ(catalogue.Articles().ArticleCount, 2);
    EXPECT_EQ(catalogue.Articles().Titles(2), "Second");
    EXPECT_TRUE(catalogue.Articles().Titles(3).empty());
    EXPECT_EQ(catalogue.Articles().Records.size(), 32U);
}

TEST_F(LoadCatalogueTest, RecordThreeIsReadFromOffset248) {
    // Two records of 124 bytes come before the third, which puts it at 248. Its key is issue 31 as
    // "031" followed by page 7 as "007".
    WriteArticles({{"One"}, {"Two"}, {"Three", "Ann", "Lee", "7", "2019", "31"}});
    LoadCatalogue(catalogue, prompts);
    const ArticleTables& t = catalogue.Articles();
    EXPECT_EQ(t.Titles(3), "Three");
    EXPECT_EQ(t.AuthorNames(3).view(), "Ann Lee");
    EXPECT_EQ(t.IssuePageKeys(3).view(), "031007");
}

// A text as written to the file, and the same text as the tables hold it after loading.
struct TrimCase {
    std::string stored;
    std::string held;
};

TEST_F(LoadCatalogueTest, TitlesAndNamesAreTrimmedOfBytesUpTo32) {
    // The explicit lengths keep zero bytes inside the strings, where a plain literal would end at
    // the first one. Blanks within a text stay; bytes up to 32 are removed at both ends. "\xA0"
    // stands apart from "Caf" because the letters C, a and f would otherwise be read as further
    // hexadecimal digits.
    const std::vector<TrimCase> cases = {
        {"  Ice Ages  ", "Ice Ages"},
        {std::string("\x01\tIce\x1f\r\n", 7), "Ice"},
        {std::string("\0Ice\0", 5), "Ice"},
        {"Sea  Ice", "Sea  Ice"},
        {"     ", ""},
        {"\xA0"
         "Caf\xE9\xA0",
         "\xA0"
         "Caf\xE9\xA0"},  // bytes of 128 and above stay
    };
    std::vector<Article> articles;
    articles.reserve(std::size(cases));
    for (const TrimCase& c : cases) {
        articles.push_back({c.stored, c.stored, c.stored, "1", "2000", "1"});
    }
    WriteArticles(articles);
    LoadCatalogue(catalogue, prompts);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(catalogue.Articles().Titles(i + 1), cases[i].held);
        EXPECT_EQ(catalogue.Articles().Forenames(i + 1), cases[i].held.substr(0, 25));
        EXPECT_EQ(catalogue.Articles().Surnames(i + 1), cases[i].held.substr(0, 25));
    }
}

TEST_F(LoadCatalogueTest, PageYearAndIssueStayAsStored) {
    // These three fields are not trimmed, so the label "KWOQ 8,  200" shows the stored blanks. The
    // key takes digits alone, which makes " 8" and " 5" into "008005". An empty forename adds no
    // blank before the surname here, while the text export does add one.
    WriteArticles(
        {{"T", "", "Space Agency", " 5", " 200", " 8"}, {"T", "   ", "Smith", "12", "2016", "8"}});
    LoadCatalogue(catalogue, prompts);
    const ArticleTables& t = catalogue.Articles();
    EXPECT_EQ(t.Pages(1), " 5");
    EXPECT_EQ(t.Years(1), " 200");
    EXPECT_EQ(t.Issues(1), " 8");
    EXPECT_EQ(t.IssuePageKeys(1).view(), "008005");
    EXPECT_EQ(IssueLabel(t, 1), "KWOQ 8,  200");
    EXPECT_EQ(t.AuthorNames(1).view(), "Space Agency");
    EXPECT_EQ(t.AuthorNames(2).view(), "Smith");  // a forename of blanks counts as empty
    EXPECT_EQ(IssueLabel(t, 2), "KWOQ8, 2016");
}

TEST_F(LoadCatalogueTest, LengthByteOf200CountsAsTheCapacity) {
    WriteArticles({{"Short", "Ann", "Lee", "7", "2019", "3"}});
    auto bytes = test::ReadFileBytes(CatalogueOnDisk());
    // Offsets 0, 59 and 120 are the length bytes of title, forename and issue. With 200 read as
    // the capacity, each field yields its text plus the blanks behind it; the issue is not
    // trimmed, so it comes out as "3" and two blanks.
    bytes[0] = 200;
    bytes[59] = 200;
    bytes[120] = 200;
    test::WriteFileBytes(CatalogueOnDisk(), bytes);
    LoadCatalogue(catalogue, prompts);
    EXPECT_EQ(catalogue.Articles().Titles(1), "Short");  // the blanks after it are trimmed
    EXPECT_EQ(catalogue.Articles().Forenames(1), "Ann");
    EXPECT_EQ(catalogue.Articles().Issues(1), "3  ");
}

// Both names with the blank between them need 25 + 1 + 25 = 51 characters, and the held author
// name stops at 50, so the closing "Z" is lost.
TEST_F(LoadCatalogueTest, FullForenameAndSurnameLoseTheSurnamesLastLetter) {
    const std::string forename(25, 'F');
    const std::string surname = std::string(24, 'S') + "Z";
    WriteArticles({{"T", forename, surname, "1", "2000", "1"}});
    LoadCatalogue(catalogue, prompts);
    EXPECT_EQ(catalogue.Articles().AuthorNames(1).view(), forename + " " + std::string(24, 'S'));
}

// Characters other than digits are dropped first, then one or two remaining digits are filled with
// zeros to three, so that keys sort in numeric order as text. No digits give an empty key, not
// "000", and four digits are kept whole. Byte 0xB9, the superscript one of Latin-1, is not a
// digit.
TEST(DigitKey, KeepsDigitsAndPadsOneOrTwo) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"7", "007"},   {"84", "084"}, {"105", "105"}, {" 8", "008"},    {"8a", "008"},
        {"1a2", "012"}, {"", ""},      {"abc", ""},    {"1234", "1234"}, {"\xB9", ""},
    };
    for (const auto& [text, key] : cases) {
        EXPECT_EQ(DigitKey(text), key) << text;
    }
}

// The issue's digit key, then the page's.
TEST_F(LoadCatalogueTest, IssuePageKeysJoinTheDigitKeys) {
    // A side without digits adds nothing, so a missing issue with page 7 gives just "007", and
    // "8a" without a page gives "008". In "1 2" the blank is dropped before filling: "12" becomes
    // "012".
    const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
        {"8", "5", "008005"}, {"123", "7", "123007"},  {"", "7", "007"},         {"8a", "", "008"},
        {"x", "y", ""},       {"1 2", "99", "012099"}, {"100", "999", "100999"},
    };
    std::vector<Article> articles;
    articles.reserve(std::size(cases));
    for (const auto& [issue, page, key] : cases) {
        articles.push_back({"T", "", "S", page, "2000", issue});
    }
    WriteArticles(articles);
    LoadCatalogue(catalogue, prompts);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(catalogue.Articles().IssuePageKeys(i + 1).view(), std::get<2>(cases[i]))
            << std::get<0>(cases[i]) << " / " << std::get<1>(cases[i]);
    }
}

// The second load must replace the tables and not add to them; rows and keys are compared with a
// copy taken after the first.
TEST_F(LoadCatalogueTest, LoadingTwiceGivesIdenticalTables) {
    WriteArticles({{"B", "x", "y", "1", "2", "3"}, {"A", "", "z", "", "", ""}});
    LoadCatalogue(catalogue, prompts);
    const ArticleTables first = catalogue.Articles();
    LoadCatalogue(catalogue, prompts);
    for (std::int32_t n = 1; n <= 2; ++n) {
        EXPECT_EQ(RowText(first, n, n), RowText(catalogue.Articles(), n, n));
        EXPECT_EQ(first.IssuePageKeys(static_cast<std::size_t>(n)).view(),
                  catalogue.Articles().IssuePageKeys(static_cast<std::size_t>(n)).view());
    }
}

// Also when the system has no thread to give: the parts are then read one after another.
TEST_F(LoadCatalogueTest, LargeCatalogueReadInPartsKeepsRecordOrder) {
    std::vector<Article> articles;
    // Each title is its record's own number, so a part stored in the wrong place shows at once.
    for (int n = 1; n <= 150000; ++n) {
        articles.push_back({std::to_string(n), "", "", "", "", ""});
    }
    WriteArticles(articles);
    for (const bool threadsRefused : {false, true}) {
        RefuseHelperThreads(threadsRefused);
        LoadCatalogue(catalogue, prompts);
        test::RecordingList list;
        ShowArticleList(catalogue, order, list, SortMode::ByTitle, false);
        // Switched back before the assertions, because a failed ASSERT leaves the test at once and
        // the refusal would carry over into later tests.
        RefuseHelperThreads(false);
        ASSERT_EQ(catalogue.Articles().ArticleCount, 150000);
        for (std::size_t n = 1; n <= 150000; ++n) {
            ASSERT_EQ(catalogue.Articles().Titles(n), std::to_string(n));
        }
        EXPECT_TRUE(catalogue.Articles().Titles(150001).empty());
        EXPECT_EQ(list.records[1], 1);  // "1" sorts first, "10" after it
        EXPECT_EQ(list.records[2], 10);
    }
}

// The starter file cannot be created without its folder, so the load fails and must not announce a
// new file.
TEST_F(LoadCatalogueTest, MissingFolderShowsNoStarterMessage) {
    catalogue.SetFile(CatalogueFile::InFolder(folder.str() + "/gone"));
    EXPECT_EQ(LoadFailure(), "File not found");
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(LoadCatalogueTest, FolderThatCannotTakeANewFile) {
    // This relative name and the path set below must mean the same folder, so the test relies on
    // the test folder being the working directory.
    std::filesystem::create_directory("locked");
    // Reading and entering are allowed to the owner and to others, but writing to nobody, so
    // looking for the catalogue works and creating it is refused.
    std::filesystem::permissions(
        "locked", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec |
                      std::filesystem::perms::others_read | std::filesystem::perms::others_exec);
    catalogue.SetFile(CatalogueFile::InFolder(folder.str() + "/locked"));
    // Permissions do not hold back a superuser, so the load runs without such rights. The callback
    // returns a single string, which is why failure text and message count are joined with "|".
    const std::string outcome = test::RunUnprivileged([this] {
        const std::string failure = LoadFailure();
        return failure + "|" + std::to_string(prompts.shown.size());
    });
    EXPECT_EQ(outcome, "File access denied|0");
    EXPECT_FALSE(std::filesystem::exists("locked/catalog.kwc"));
}

// Reading needs no right to write: a read-only catalogue is shown (and refused at a change).
TEST_F(LoadCatalogueTest, CatalogueThatCannotBeWrittenIsStillLoaded) {
    WriteArticles({{"Ice"}});
    std::filesystem::permissions(CatalogueOnDisk(), std::filesystem::perms::owner_read |
                                                        std::filesystem::perms::others_read);
    const std::string outcome = test::RunUnprivileged([this] {
        const std::string failure = LoadFailure();
        return failure + "|" + std::to_string(catalogue.Articles().ArticleCount);
    });
    // Nothing before the bar means no failure; the 1 is the article count.
    EXPECT_EQ(outcome, "|1");
}

// Fails the chosen read call with an input/output error.
class FailingReadIo : public FileIo {
  public:
    explicit FailingReadIo(int failingCall) : failingCall_(failingCall) {}
    // Counts every call and fails exactly one, setting errno as a real read would; the other calls
    // go on to the real file.
    ssize_t ReadAt(int fd, void* buffer, std::size_t count, off_t offset) override {
        if (++calls_ == failingCall_) {
            errno = EIO;
            return -1;
        }
        return FileIo::ReadAt(fd, buffer, count, offset);
    }

  private:
    int failingCall_;
    // Atomic because parts may be read on several threads at once. Each call still gets its own
    // number, so one and the same number is never failed twice.
    std::atomic<int> calls_ = 0;
};

TEST_F(LoadCatalogueTest, LoadFailingPartwayKeepsThePreviousCatalogue) {
    WriteArticles({{"Kept One"}, {"Kept Two"}});
    LoadCatalogue(catalogue, prompts);
    test::RecordingList list;
    ShowArticleList(catalogue, order, list, SortMode::ByTitle, false);
    // A copy, so it can be compared with the order after the failed load.
    const auto orderBefore = order.Records();

    // Large enough to be read in several parts at once; the last part read fails.
    std::vector<Article> many(300000, Article{"Replaced"});
    WriteArticles(many);
    // The number of parts serves as the number of the failing call, so other parts have already
    // been read when the error comes.
    FailingReadIo io(static_cast<int>(PartCount(many.size(), 65536)));
    catalogue.SetFile(CatalogueFile(catalogue.File().Path(), io));
    EXPECT_EQ(LoadFailure(), std::strerror(EIO));

    // The file on disk now holds the new articles, yet the tables and the list order must be the
    // earlier ones. This holds as long as a load fills separate tables and hands them over after
    // every part has succeeded; reading straight into the current ones would break it.
    EXPECT_EQ(catalogue.Articles().ArticleCount, 2);
    EXPECT_EQ(catalogue.Articles().Titles(1), "Kept One");
    EXPECT_EQ(catalogue.Articles().Records.size(), 32U);
    EXPECT_EQ(order.Records(), orderBefore);
}

}  // namespace
}  // namespace kwo

/*
 * Checks the way from an issue given as text to the file exported for it. The first tests convert
 * issue texts and find the highest issue in tables built in memory. The fixture then writes five
 * articles to a catalogue file in a test folder, loads it, and lets each test export an issue by
 * number and compare the written bytes exactly. Exports land beside the catalogue file, so the
 * catalogue needs its file set before it is loaded, and must be loaded before an issue is
 * exported.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "catalogue/file/CatalogueError.h"
#include "catalogue/file/LoadCatalogue.h"
#include "catalogue/output/IssueExport.h"
#include "tests/support/CatalogueFixtures.h"
#include "tests/support/TestFolder.h"

namespace kwo {
namespace {

using test::Article;
using test::FailureOf;
using test::TestFolder;

TEST(IssueNumber, ConvertsAsAWholeNumber) {
    // Leading blanks and one sign may come before the number, and "$", "0x" or a bare "x" in
    // either case starts hexadecimal. The sign goes before the prefix, so "-$A" is -10. A leading
    // zero does not mean octal: "08" is 8.
    const std::pair<const char*, std::int32_t> valid[] = {
        {"8", 8},     {"08", 8},    {" 8", 8},   {"-3", -3},  {"+7", 7},    {"$1F", 31},
        {"0x1f", 31}, {"0X1F", 31}, {"x10", 16}, {"X10", 16}, {"-$A", -10}, {"  123", 123},
    };
    for (const auto& [text, value] : valid) {
        EXPECT_EQ(IssueNumber(text), value) << text;
    }
    // Blanks are accepted in front but not behind or after the sign, a prefix or sign needs digits
    // after it, and 99999999999 is too large for 32 bits. The message quotes the text unchanged,
    // blanks included.
    for (const char* text :
         {"", "   ", "8 ", "8a", "0x", "$", "+", "- 8", "1.5", "0x1g", "99999999999"}) {
        EXPECT_EQ(FailureOf([text] { IssueNumber(text); }),
                  "'" + std::string(text) + "' is not a valid integer value.")
            << text;
    }
}

// Builds a catalogue in memory with one article per issue text, without any file. Records count
// from 1, hence the increment before the index.
Catalogue WithIssues(std::initializer_list<const char*> issues) {
    ArticleTables tables;
    tables.SizeFor(static_cast<std::int32_t>(issues.size()));
    std::size_t n = 0;
    for (const char* issue : issues) {
        tables.Records[++n] = test::MakeRecord({"T", "F", "S", "1", "2000", issue});
    }
    Catalogue catalogue;
    catalogue.TakeTables(std::move(tables));
    return catalogue;
}

TEST(HighestIssue, LargestNeverBelowOne) {
    struct Case {
        std::initializer_list<const char*> issues;
        std::int32_t highest;
    };
    // No issues at all, or none above 0, still gives 1. Hexadecimal texts count by value: "$64" is
    // 6 * 16 + 4 = 100 and beats 87.
    for (const Case& c :
         {Case{{"3", "12", "7"}, 12}, {{}, 1}, {{"0", "-4"}, 1}, {{"87", "$64"}, 100}}) {
        const Catalogue catalogue = WithIssues(c.issues);
        EXPECT_EQ(HighestIssue(catalogue.Articles()), c.highest);
    }
    // An issue that is no number (an older file's "S1") belongs to no numbered issue: it does
    // not stop the panel from opening.
    const Catalogue older = WithIssues({"5", "8 ", "S1", "90"});
    EXPECT_EQ(HighestIssue(older.Articles()), 90);
}

class IssueExportTest : public ::testing::Test {
  protected:
    // Issue 12 is stored in three spellings, "12", "012" and " 12", so an export has to compare
    // numbers and not texts. The other articles cover an empty forename, markup characters, bytes
    // above 127, a page with a leading blank, and issue 0.
    IssueExportTest() {
        test::WriteCatalogueFile(
            folder.path() / "catalog.kwc",
            {
                {"Ice Ages", "John", "Smith", "4", "2016", "12"},
                {"Elsewhere", "Ann", "Lee", "9", "2016", "18"},
                {"Q&A: why x<y", "", "Space Agency", " 22", "2016", "012"},
                {"Caf\xE9 M\xFCller", "Jos\xE9", "Dupr\xE9", "105", "2016", " 12"},
                {"Zero", "Z", "Zed", "1", "2016", "0"},
            });
        catalogue.SetFile(CatalogueFile::InFolder(folder.str()));
        test::ScriptedPrompts prompts;
        LoadCatalogue(catalogue, prompts);
    }
    // Reads raw bytes, so that line ends and bytes above 127 are compared as they stand on disk.
    std::string Written(const char* name) {
        const auto bytes = test::ReadFileBytes(folder.path() / name);
        return {bytes.begin(), bytes.end()};
    }

    TestFolder folder;
    Catalogue catalogue;
};

// Each line holds title, author and page, split by tabs. Forename and surname are joined with a
// blank even when the forename is empty, hence the blank before "Space Agency", and page " 22"
// keeps its own blank.
TEST_F(IssueExportTest, TextLinesInFileOrder) {
    ExportIssue(catalogue, 12, true);
    EXPECT_EQ(Written("KWOQ12.txt"),
              "KWO Quarterly No 12\r\n"
              "\r\n"
              "Ice Ages\tJohn Smith\t4\r\n"
              "Q&A: why x<y\t Space Agency\t 22\r\n"
              "Caf\xE9 M\xFCller\tJos\xE9 Dupr\xE9\t105\r\n");
}

// The HTML form leaves out the page. Bytes above 127 go through unchanged; "&" and "<" become
// entities.
TEST_F(IssueExportTest, HtmlFragmentWithMarkupCharactersEscaped) {
    ExportIssue(catalogue, 12, false);
    EXPECT_EQ(Written("KWOQ12.htm"),
              "<table width=370 bgcolor=#EEEEEE cellpadding=1 cellspacing=0 border=0>\r\n"
              "<tr><td><b>Contents: KWO Quarterly No 12</b></td><td>&nbsp</td></tr>\r\n"
              "<tr><td>Ice Ages</td><td>John Smith</td></tr>\r\n"
              "<tr><td>Q&amp;A: why x&lt;y</td><td> Space Agency</td></tr>\r\n"
              "<tr><td>Caf\xE9 M\xFCller</td><td>Jos\xE9 Dupr\xE9</td></tr>\r\n"
              "</table>\r\n");
}

// An issue without articles still produces its heading, and in HTML a closed table. Issue 0 can be
// exported although the highest issue is never reported below 1.
TEST_F(IssueExportTest, IssuesWithoutArticlesAndIssueZero) {
    ExportIssue(catalogue, 40, true);
    EXPECT_EQ(Written("KWOQ40.txt"), "KWO Quarterly No 40\r\n\r\n");
    ExportIssue(catalogue, 40, false);
    EXPECT_EQ(Written("KWOQ40.htm"),
              "<table width=370 bgcolor=#EEEEEE cellpadding=1 cellspacing=0 border=0>\r\n"
              "<tr><td><b>Contents: KWO Quarterly No 40</b></td><td>&nbsp</td></tr>\r\n"
              "</table>\r\n");
    ExportIssue(catalogue, 0, true);
    EXPECT_EQ(Written("KWOQ0.txt"), "KWO Quarterly No 0\r\n\r\nZero\tZ Zed\t1\r\n");
}

TEST_F(IssueExportTest, ExportingAgainReplacesTheFile) {
    // The old content is longer than the new, so leftover bytes would show if the file were
    // overwritten without being cut.
    test::WriteFileBytes(folder.path() / "KWOQ18.txt", std::vector<unsigned char>(500, 'x'));
    ExportIssue(catalogue, 18, true);
    EXPECT_EQ(Written("KWOQ18.txt"), "KWO Quarterly No 18\r\n\r\nElsewhere\tAnn Lee\t9\r\n");
}

TEST(IssueExport, LongestLineIsWrittenWhole) {
    TestFolder folder;
    // Title, names and page fill their fields: 58 + 1 + 25 + 1 + 25 + 1 + 3 = 114 characters with
    // the two tabs and the blank. The surname must come out whole, unlike in the list's author
    // names, which hold 50 characters.
    const Article longest{
        std::string(58, 'T'), std::string(25, 'F'), std::string(25, 'S'), "123", "2024", "7"};
    test::WriteCatalogueFile(folder.path() / "catalog.kwc", {longest});
    Catalogue catalogue;
    catalogue.SetFile(CatalogueFile::InFolder(folder.str()));
    test::ScriptedPrompts prompts;
    LoadCatalogue(catalogue, prompts);
    ExportIssue(catalogue, 7, true);
    const auto bytes = test::ReadFileBytes(folder.path() / "KWOQ7.txt");
    const std::string text(bytes.begin(), bytes.end());
    const std::string line =
        longest.title + "\t" + longest.forename + " " + longest.surname + "\t123";
    EXPECT_EQ(line.size(), 114U);
    EXPECT_EQ(text, "KWO Quarterly No 7\r\n\r\n" + line + "\r\n");
}

TEST_F(IssueExportTest, FailuresEndTheExportAndAnIssueThatIsNoNumberIsNone) {
    // A record whose issue is no number is in no issue's export, and stops none.
    Catalogue older = catalogue;
    const std::string whole = IssueContents(catalogue, 12, true);
    // Works on a copy of the tables, so the fixture's catalogue stays as loaded for the export
    // further down.
    ArticleTables changed = older.Articles();
    changed.Records[2].issue.assign("8a");
    older.TakeTables(std::move(changed));
    const std::string without = IssueContents(older, 12, true);
    EXPECT_LE(without.size(), whole.size());
    EXPECT_EQ(without.find("\t8a"), std::string::npos);
    ExportIssue(older, 12, true);

    // A directory already has the export's name, so opening it for writing fails with EISDIR. That
    // error has no wording of its own, and the system's text reaches the caller.
    std::filesystem::create_directory(folder.path() /
                                      "KWOQ18.htm");  // a name that cannot be a file
    EXPECT_EQ(FailureOf([&] { ExportIssue(catalogue, 18, false); }), std::strerror(EISDIR));
}

}  // namespace
}  // namespace kwo

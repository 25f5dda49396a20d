// kwoindex run as a process on small catalogues; its output is compared byte for byte with
// expected output files, its files with what the window's code paths write.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <csignal>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <thread>

#include "catalogue/details/DetailsChange.h"
#include "catalogue/details/DetailsStore.h"
#include "catalogue/details/History.h"
#include "catalogue/editing/EditEntry.h"
#include "catalogue/file/CatalogueLock.h"
#include "catalogue/file/LoadCatalogue.h"
#include "tests/support/CatalogueFixtures.h"
#include "tests/support/QuietViews.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TestFolder.h"

namespace kwo {
namespace {

using test::Article;
using test::ProgramResult;
using Bytes = std::vector<unsigned char>;
namespace fs = std::filesystem;

// Tests name files such as in.tsv bare and then look for them under folder.path(), so they count
// on the program running with the test folder as its working directory. The result keeps the exit
// code and the two output streams apart: 0 is success, 1 a refusal, a failure or nothing found, 2
// a command line that makes no command.
ProgramResult Kwoindex(const std::vector<std::string>& arguments) {
    return test::RunProgram(KWOINDEX_PROGRAM, arguments);
}

// The program copied into the folder, so that a user without privileges may run it wherever
// the build lies (a home folder closed to others, say).
std::string ProgramForAnyone(const fs::path& folder) {
    // A second call with the same folder replaces the earlier copy instead of failing on it.
    const fs::path copy = folder / "kwoindex-for-anyone";
    fs::copy_file(KWOINDEX_PROGRAM, copy, fs::copy_options::overwrite_existing);
    // permissions() replaces the whole mode unless told otherwise, so the copy ends with exactly
    // 0755 whatever mode the built program had: the owner may do everything, group and others may
    // read and run it.
    fs::permissions(copy, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
    return copy.string();
}

// Keeps the bytes one for one, zeros and bytes above 127 included, so comparing two of these texts
// is still a comparison of bytes, while a failure prints as readable text.
std::string Text(const Bytes& bytes) {
    return {bytes.begin(), bytes.end()};
}

// GoogleTest builds a new fixture for each test, so each one starts with its own folder holding
// the same 40 articles and may overwrite the catalogue freely. Many tests write a small catalogue
// of their own over it. Those that keep the 40 rely on them by number: record 21 is the likely
// repeat in the import test, and 41 is the first number after the fixture's records.
class KwoIndexTest : public ::testing::Test {
  protected:
    // The seed is fixed and mt19937 gives the same numbers on every platform. Taking remainders
    // instead of using a standard distribution keeps the values the same with any library too. The
    // expected output files rest on this sequence, so one more draw, another seed or a changed
    // list here makes them wrong.
    KwoIndexTest() {
        // Few distinct keys, so that the order of ties shows; Windows-1252 letters too.
        std::mt19937 random(7);
        const char* titles[] = {"Ice", "ice", "Comet", "\xc9t\xe9", "Ice Ages", "comet"};
        const char* forenames[] = {"", "Ann", "Bo"};
        const char* surnames[] = {"Lee", "ESA", "M\xfcller"};
        for (int n = 0; n < 40; ++n) {
            // Draws inside braces are evaluated from left to right, as the language promises for a
            // braced list, so title, forename, surname, page, year and issue take their numbers in
            // this order. Pages run from 0 to 29, years from 2016 to 2018 and issues from 1 to 9,
            // few enough for 40 articles to share sort keys.
            articles.push_back({titles[random() % 6], forenames[random() % 3],
                                surnames[random() % 3], std::to_string(random() % 30),
                                std::to_string(2016 + random() % 3),
                                std::to_string(1 + random() % 9)});
        }
        test::WriteCatalogueFile(File(), articles);
    }
    // This is also the catalogue a command takes when it names none, which is why most tests can
    // leave the name out.
    fs::path File() const { return folder.path() / "catalog.kwc"; }
    // Compares with the expected output kept in tests/cli/expected, read through once by eye;
    // KWO_WRITE_EXPECTED=1 writes the output there instead, for a change that is meant.
    static void ExpectOutput(const std::string& output, const std::string& name) {
        const fs::path file = fs::path(KWO_EXPECTED_OUTPUT) / name;
        // Being set is enough: an empty value or 0 writes as well. The temporary stream is closed
        // at the end of its statement, so the comparison below already reads the new file. A run
        // with the variable set therefore compares the output with itself and proves nothing about
        // it.
        if (std::getenv("KWO_WRITE_EXPECTED") != nullptr) {
            std::ofstream(file, std::ios::binary) << output;
        }
        EXPECT_EQ(output, Text(test::ReadFileBytes(file))) << name;
    }

    // Runs the command once whole, then `steps` + 1 times more from the catalogue as it was,
    // each killed by the next of `signals` after a growing share of the whole run's time (from
    // none to a little more than all of it, and the last well after it, as a busy machine may
    // take longer): the catalogue is always as it was or as the whole run left it, never
    // between, and both are seen. Returns what the whole run left.
    Bytes ExpectOldOrNewWhenKilled(const std::vector<std::string>& command,
                                   const std::vector<int>& signals, int steps) {
        // The command must really change the catalogue: were the old and the new bytes alike,
        // every round would count as kept and the expectation on `done` would fail. `steps` must
        // be above 2, because the delays are divided by steps - 2.
        const Bytes before = test::ReadFileBytes(File());
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(Kwoindex(command).exitCode, 0);
        const auto whole = std::chrono::duration_cast<std::chrono::microseconds>(
            std::chrono::steady_clock::now() - start);
        Bytes after = test::ReadFileBytes(File());
        int kept = 0;
        int done = 0;
        for (int step = 0; step <= steps; ++step) {
            // Only the catalogue's own bytes are put back. Whatever else a killed run left in the
            // folder is still there when the next one starts, so the next run has to cope with it.
            test::WriteFileBytes(File(), before);
            // With `steps` at 16 the delay grows by a fourteenth of the whole run: nothing at step
            // 0, the whole time at step 14, 15/14 of it at step 15 and five times it at step 16.
            // Multiplying before dividing keeps the integer division from losing the share. The
            // signals take turns, so with four of them step 5 sends the second.
            test::RunProgramAndSignal(KWOINDEX_PROGRAM, command,
                                      step == steps ? whole * 5 : whole * step / (steps - 2),
                                      signals[static_cast<std::size_t>(step) % signals.size()]);
            const Bytes now = test::ReadFileBytes(File());
            // Bytes equal to the old file count as kept. Anything else must be the whole run's
            // result to the last byte, so a half-written file fails here however it differs. This
            // also asks that the catalogue a command writes does not depend on the time or on
            // earlier runs.
            if (now == before) {
                ++kept;
            } else {
                EXPECT_EQ(now, after) << "killed at step " << step;
                ++done;
            }
        }
        // Both counts must be above 0. With every round kept, or every round done, the kills would
        // have shown one side of the change only, and the rounds would say little about the moment
        // between.
        EXPECT_GT(kept, 0);
        EXPECT_GT(done, 0);
        // Leaves the catalogue as it was before the first run, so that a caller can run the
        // command again and compare with the bytes returned.
        test::WriteFileBytes(File(), before);
        return after;
    }

    // Declared first, so it exists before the other members and is destroyed after them; the
    // constructor's body writes the catalogue into it.
    test::TestFolder folder;
    std::vector<Article> articles;
    // Stands in for the questions that loading and saving may ask. A test sets `answers`
    // beforehand where it expects one, as the import test does for an empty forename.
    test::ScriptedPrompts prompts;
};

// Four sort keys in two directions give eight expected files, named for example
// list-issue-descending.txt. With so few distinct keys ties are common, so the files also pin the
// order among articles with equal keys, which a change of the sorting method could otherwise shift
// unnoticed.
TEST_F(KwoIndexTest, ListPrintsEveryOrderTiesIncluded) {
    for (const char* sort : {"title", "surname", "author", "issue"}) {
        for (const bool descending : {false, true}) {
            std::vector<std::string> arguments{"list", "--sort", sort};
            if (descending) {
                arguments.emplace_back("--descending");
            }
            const ProgramResult result = Kwoindex(arguments);
            EXPECT_EQ(result.exitCode, 0);
            ExpectOutput(result.out,
                         std::string("list-") + sort + (descending ? "-descending" : "") + ".txt");
        }
    }
    // Two pairs of spellings must mean the same to the last byte: the default catalogue named or
    // left out, and an option's value after an equals sign or as the next argument.
    EXPECT_EQ(Kwoindex({"list", File().string()}).out, Kwoindex({"list"}).out);
    EXPECT_EQ(Kwoindex({"list", "--sort=issue"}).out, Kwoindex({"list", "--sort", "issue"}).out);
}

TEST_F(KwoIndexTest, SearchPrintsWhatTheSearchBoxShows) {
    // Exit code 0 needs a match, and the titles hold only Ice and ice, so "ICE" shows that case is
    // ignored. The ü reaches the program as two UTF-8 bytes while the catalogue holds it as one
    // Windows-1252 byte, so the phrase has to be brought to a common form before it is compared.
    const std::pair<const char*, std::string> searches[] = {
        {"title", "ICE"},
        {"author", "m\u00fcl"},  // UTF-8 on the command line
        {"year", "2017"},
        {"issue", "3"},
    };
    for (const auto& [field, phrase] : searches) {
        const ProgramResult result = Kwoindex({"search", field, phrase});
        EXPECT_EQ(result.exitCode, 0) << field;
        ExpectOutput(result.out, std::string("search-") + field + ".txt");
    }
    // Finding nothing leaves standard output empty, puts the message on the error stream and exits
    // with 1, which a script can tell from the 2 of a faulty command line.
    const ProgramResult none = Kwoindex({"search", "title", "Nebula"});
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_EQ(none.out, "");
    EXPECT_EQ(none.err, "kwoindex: No matches found\n");
}

// find: every word begins a word of some field, accents and case folded, in the order asked for.
TEST_F(KwoIndexTest, FindPrintsTheMatchesAsListDoes) {
    test::WriteCatalogueFile(File(), {{"Les Mis\xE9rables", "Victor", "Hugo", "3", "2015", "7"},
                                      {"George on Ferns", "Ann", "Smith", "12", "2016", "8"},
                                      {"Glacier", "Hans", "M\xFCller", "40", "2016", "8"},
                                      {"Glacier Walks", "Jo", "Muller", "7", "2014", "9"}});
    // One query in capitals and with the accent finds both Müller and Muller, since case and
    // accents are folded on both sides. The numbers that begin the lines are positions in the
    // output, not record numbers: these are records 3 and 4, printed as 1 and 2.
    const ProgramResult muller = Kwoindex({"find", "M\u00dcLLER"});
    EXPECT_EQ(muller.exitCode, 0) << muller.err;
    EXPECT_EQ(muller.out,
              "1\tGlacier\tHans M\u00fcller\t40\tKWOQ8, 2016\n"
              "2\tGlacier Walks\tJo Muller\t7\tKWOQ9, 2014\n");
    // Both matches stand in issue 8, so the issue alone leaves them tied, and the expected text
    // fixes the order within it: page 40 before page 12 when descending. The catalogue has to be
    // named with --catalogue here, because find takes its bare arguments as words to look for.
    const ProgramResult descending = Kwoindex(
        {"find", "--sort", "issue", "--descending", "--catalogue", File().string(), "2016"});
    EXPECT_EQ(descending.exitCode, 0) << descending.err;
    EXPECT_EQ(descending.out,
              "1\tGlacier\tHans M\u00fcller\t40\tKWOQ8, 2016\n"
              "2\tGeorge on Ferns\tAnn Smith\t12\tKWOQ8, 2016\n");
    // The words may be found in different fields of one article: ferns begins a word of the title,
    // smith is the surname.
    EXPECT_EQ(Kwoindex({"find", "ferns", "smith"}).out,
              "1\tGeorge on Ferns\tAnn Smith\t12\tKWOQ8, 2016\n");
    // Folding works in the other direction as well: a query without the accent finds the title
    // that has it, and at its second word, not its first.
    EXPECT_EQ(Kwoindex({"find", "miserables"}).exitCode, 0);
    const ProgramResult none = Kwoindex({"find", "nebula"});
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_EQ(none.out, "");
    EXPECT_EQ(none.err, "kwoindex: No matches found\n");
    EXPECT_EQ(Kwoindex({"find"}).exitCode, 2);

    // Matches that file alike come in the order the whole list gives them, not in record order.
    test::WriteCatalogueFile(File(), {{"Same", "Ann", "Lee", "1", "2016", "1"},
                                      {"Same", "Bo", "Kim", "2", "2016", "1"},
                                      {"SAME", "Cy", "Ode", "3", "2016", "2"},
                                      {"Same", "Di", "Roe", "4", "2016", "2"},
                                      {"Other", "Ed", "Fox", "5", "2015", "3"}});
    // Record order would print Ann, Bo, Cy, Di; the list's order gives records 4, 3, 1, 2. "SAME"
    // stands between titles spelled "Same", so case does not set titles apart when they are
    // sorted. A search that returned its hits as it met them would fail here.
    const ProgramResult same = Kwoindex({"find", "2016"});
    EXPECT_EQ(same.out,
              "1\tSame\tDi Roe\t4\tKWOQ2, 2016\n"
              "2\tSAME\tCy Ode\t3\tKWOQ2, 2016\n"
              "3\tSame\tAnn Lee\t1\tKWOQ1, 2016\n"
              "4\tSame\tBo Kim\t2\tKWOQ1, 2016\n");
}

TEST_F(KwoIndexTest, ExportWritesThePanelsBytes) {
    for (const bool asText : {true, false}) {
        const char* format = asText ? "--text" : "--html";
        const ProgramResult printed = Kwoindex({"export", "3", format});
        EXPECT_EQ(printed.exitCode, 0);
        ExpectOutput(printed.out, asText ? "export-3.txt" : "export-3.htm");
        // The second round finds out.file left by the first and replaces it without --force. An
        // export overwrites an ordinary writable file, while a backup refuses an existing target
        // unless it is forced.
        const ProgramResult written = Kwoindex({"export", "3", format, "-o", "out.file"});
        EXPECT_EQ(written.exitCode, 0);
        EXPECT_EQ(Text(test::ReadFileBytes(folder.path() / "out.file")), printed.out);
    }
    // A number that cannot be read is a fault of the command line, hence 2 and not 1. Only the
    // beginning of the message is compared, because the usage text follows it.
    const ProgramResult bad = Kwoindex({"export", "three", "--text"});
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_TRUE(bad.err.starts_with("kwoindex: 'three' is not a valid integer value.\n"));
}

TEST_F(KwoIndexTest, ImportAddsWhatTheEditorWouldSaveOrNothingAtAll) {
    const Bytes before = test::ReadFileBytes(File());
    test::WriteFileBytes(folder.path() / "bad.tsv", [] {
        const std::string text =
            "title\tforename\tsurname\tpage\tyear\tissue\n"
            "Fine\tAnn\tLee\t1\t2025\t9\n"
            "No page\tAnn\tLee\t\t2025\t9\n"
            "Short\tAnn\tLee\t1\t2025\n"
            "No surname\tAnn\t\t1\t2025\t9\n";
        return Bytes(text.begin(), text.end());
    }());
    const ProgramResult refused = Kwoindex({"import", "bad.tsv"});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.err,
              "bad.tsv:3: Page number is missing\n"
              "bad.tsv:4: expected 6 TAB-separated fields, found 5\n"
              "bad.tsv:5: Author's Surname missing\n"
              "kwoindex: nothing was imported\n");
    EXPECT_EQ(test::ReadFileBytes(File()), before);

    // There is no heading this time, so the first line is already an article. The line ends are
    // mixed: CR LF, LF, and none after the last. The blank second line adds no entry but is
    // counted, which is why Ice Ages is reported as good.tsv:3.
    const std::string good =
        "Erd\u0151s P\u00e1l\tP\u00e1l\tErd\u0151s\t3\t2025\t8\r\n"
        "\n"
        "Ice Ages\t\tESA\t7\t2024\t8\n"
        "A title longer than the field holds, cut as the editor cuts it\tBo\tKim\t12\t2025\t9";
    test::WriteFileBytes(folder.path() / "good.tsv", Bytes(good.begin(), good.end()));
    // What the record cannot hold is no longer refused: the details keep it whole.
    const ProgramResult added = Kwoindex({"import", "good.tsv"});
    // Two of the three need details: ő is not in Windows-1252, so the record holds a question mark
    // for it, and the long title is cut to its field. Ice Ages fits its record whole. It shares
    // title and issue with record 21, which earns a warning but does not stop it; the year
    // differs, as the fixture's years end at 2018.
    EXPECT_EQ(added.exitCode, 0) << added.err;
    EXPECT_EQ(added.out,
              "3 entries added\n2 of them keep in the details file what the record cannot hold\n");
    EXPECT_EQ(
        added.err,
        "good.tsv:3: likely already in the catalogue as record 21 (the same title and issue): "
        "added\n");
    {
        // The block ends the life of this catalogue and of the details store before the program
        // runs again on the same files.
        Catalogue imported;
        imported.SetFile(CatalogueFile::InFolder(folder.str()));
        LoadCatalogue(imported, prompts);
        const auto store = DetailsStore::Open(File().string(), DetailsStore::Access::Read);
        ASSERT_TRUE(store);
        // Record numbers start at 1. The old file's size divided by RecordSize gives its 40
        // records, so the first article added is number 41 and the others are 42 and 43.
        const std::int32_t first = static_cast<std::int32_t>(before.size() / RecordSize) + 1;
        const std::optional<ArticleDetails> erdos =
            DetailsOfArticle(*store, imported.Articles(), first);
        ASSERT_TRUE(erdos);
        EXPECT_EQ(erdos->title, "Erd\u0151s P\u00e1l");
        ASSERT_EQ(erdos->authors.size(), 1U);
        EXPECT_EQ(erdos->authors[0].family, "Erd\u0151s");
        // The middle article, Ice Ages, must have no details at all: they are kept only where the
        // record loses something or has no place for it.
        EXPECT_FALSE(DetailsOfArticle(*store, imported.Articles(), first + 1));
        EXPECT_EQ(DetailsOfArticle(*store, imported.Articles(), first + 2)->title,
                  "A title longer than the field holds, cut as the editor cuts it");
    }
    // The same import again adds nothing and keeps every byte.
    const Bytes once = test::ReadFileBytes(File());
    // These are the very articles added a moment ago. Unlike the likely repeat above, which was
    // added with a warning, they are left out and counted, so running the same file twice does not
    // double its entries.
    const ProgramResult again = Kwoindex({"import", "good.tsv"});
    EXPECT_EQ(again.exitCode, 0) << again.err;
    EXPECT_EQ(again.out, "0 entries added\n3 articles already in the catalogue were not added\n");
    EXPECT_EQ(test::ReadFileBytes(File()), once);

    // The same entries saved through the editor's Save, in a copy of the old catalogue.
    fs::create_directory(folder.path() / "editor");
    test::WriteFileBytes(folder.path() / "editor" / "catalog.kwc", before);
    Catalogue editor;
    EditHistory history;
    EditTarget target;
    editor.SetFile(CatalogueFile::InFolder((folder.path() / "editor").string()));
    LoadCatalogue(editor, prompts);
    // One answer is enough: of the three entries only Ice Ages has an empty forename and raises a
    // question.
    prompts.answers = {true};  // the empty forename's question
    // SaveEntry gets its texts in the catalogue's code page, so the names are spelled as the
    // record stores them, with a question mark for ő and one byte for á. The long title is passed
    // whole and cut on saving. Equal files at the end show that import and the editor's Save write
    // the same record bytes.
    for (const EntryTexts& entry :
         {EntryTexts{"Erd?s P\xe1l", "P\xe1l", "Erd?s", "3", "2025", "8"},
          EntryTexts{"Ice Ages", "", "ESA", "7", "2024", "8"},
          EntryTexts{"A title longer than the field holds, cut as the editor cuts it", "Bo", "Kim",
                     "12", "2025", "9"}}) {
        ASSERT_EQ(SaveEntry(editor, history, prompts, entry, target), EntryCheck::Passed);
    }
    EXPECT_EQ(test::ReadFileBytes(File()),
              test::ReadFileBytes(folder.path() / "editor" / "catalog.kwc"));
}

// A heading may name the columns only the details hold; what they hold is checked as the
// details panel checks it.
TEST_F(KwoIndexTest, ImportReadsTheColumnsOnlyTheDetailsHold) {
    test::WriteCatalogueFile(File(), {});
    const std::string heading =
        "Title\tForename\tSurname\tPage\tYear\tIssue\tauthors\tLast Page\t"
        "subjects\tdoi\turl\tabstract\n";
    const auto write = [&](const std::string& lines) {
        const std::string text = heading + lines;
        test::WriteFileBytes(folder.path() / "in.tsv", Bytes(text.begin(), text.end()));
    };
    write(
        "Ice\t\t\t3\t2025\t9\tLee, Ann; Kim, Bo; ESA\t21\tGlaciers; Ice ages\t10.1000/x1\t"
        "https://example.org/ice\tAbout ice.\n"
        "Bad\tAnn\tLee\t4\t2025\t9\t\t\t\tdoi:10.1/x\t\t\n");
    const ProgramResult refused = Kwoindex({"import", "in.tsv"});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.err,
              "in.tsv:3: 'doi:10.1/x' is not a DOI (10.NNNN/suffix).\n"
              "kwoindex: nothing was imported\n");

    write(
        "Ice\t\t\t3\t2025\t9\tLee, Ann; Kim, Bo; ESA\t21\tGlaciers; Ice ages\t10.1000/x1\t"
        "https://example.org/ice\tAbout ice.\n");
    const ProgramResult added = Kwoindex({"import", "in.tsv"});
    EXPECT_EQ(added.exitCode, 0) << added.err;
    // The forename and surname columns are empty in this line, so the record takes its author from
    // the first of the listed ones: "Lee, Ann" is shown as Ann Lee.
    EXPECT_EQ(Kwoindex({"list"}).out, "1\tIce\tAnn Lee\t3\tKWOQ9, 2025\n");
    Catalogue catalogue;
    catalogue.SetFile(CatalogueFile::InFolder(folder.str()));
    LoadCatalogue(catalogue, prompts);
    const auto store = DetailsStore::Open(File().string(), DetailsStore::Access::Read);
    ASSERT_TRUE(store);
    const std::optional<ArticleDetails> details = DetailsOfArticle(*store, catalogue.Articles(), 1);
    ASSERT_TRUE(details);
    // A name with a comma is split into surname and forename. ESA has no comma and is kept whole
    // in the surname's place, with the flag set to true. The order of the authors is kept, since
    // the first one belongs to the record.
    EXPECT_EQ(details->authors,
              (std::vector<DetailsAuthor>{
                  {"Ann", "Lee", false}, {"Bo", "Kim", false}, {"", "ESA", true}}));
    EXPECT_EQ(details->lastPage, "21");
    EXPECT_EQ(details->subjects, (std::vector<std::string>{"Glaciers", "Ice ages"}));
    EXPECT_EQ(details->doi, "10.1000/x1");
    EXPECT_EQ(details->url, "https://example.org/ice");
    EXPECT_EQ(details->abstract, "About ice.");
    // Find looks in the details too: a co-author, a subject, a word of the abstract.
    for (const char* word : {"kim", "glaciers", "about", "esa"}) {
        EXPECT_EQ(Kwoindex({"find", word}).out, "1\tIce\tAnn Lee\t3\tKWOQ9, 2025\n") << word;
    }
    // The co-authors are authors of the list, and a rename reaches them.
    EXPECT_EQ(Kwoindex({"authors"}).out,
              "1\tAnn Lee\tKWOQ9, 2025\tKWOQ9, 2025\n"
              "1\tBo Kim\tKWOQ9, 2025\tKWOQ9, 2025\n"
              "1\tESA\tKWOQ9, 2025\tKWOQ9, 2025\n");
    // Bo Kim stands in no record, only in the details of the one article. The rename must still
    // find him there and count that article as changed.
    EXPECT_EQ(Kwoindex({"rename-author", "Bo", "Kim", "Bo", "Kimm"}).out, "1 article changed\n");
    EXPECT_NE(Kwoindex({"authors"}).out.find("1\tBo Kimm\t"), std::string::npos);

    // A column that is not known stops the import at the heading instead of being passed over,
    // which would lose its contents silently. The file needs no article for that.
    const std::string unknown = "title\tforename\tsurname\tpage\tyear\tissue\tpublisher\n";
    test::WriteFileBytes(folder.path() / "in.tsv", Bytes(unknown.begin(), unknown.end()));
    EXPECT_EQ(Kwoindex({"import", "in.tsv"}).err,
              "in.tsv:1: unknown column 'publisher'\nkwoindex: nothing was imported\n");
}

// The files reference managers and journal platforms write are told by their content and read
// through bibutils (CSL-JSON by a JSON reader): the record gets the first author and the first
// page, the details every author, the page range, subjects, DOI, URL and abstract.
TEST_F(KwoIndexTest, ImportReadsTheFilesReferenceManagersWrite) {
    test::WriteCatalogueFile(File(), {});
    struct Case {
        const char* name;
        std::string text;
        const char* format;
    };
    const Case cases[] = {
        {"a.ris",
         "TY  - JOUR\nTI  - Dvo\u0159\u00e1k and the glaciers\nAU  - Dvo\u0159\u00e1k, "
         "Anton\u00edn\n"
         "AU  - Lee, Ann\nPY  - 2024\nIS  - 8\nSP  - 20\nEP  - 21\nKW  - Glaciers\nKW  - Music\n"
         "DO  - 10.1000/r1\nUR  - https://example.org/r\nAB  - RIS abstract.\nER  - \n",
         "RIS"},
        {"a.bib",
         "@article{k,\n  title = {Comets: {A} survey},\n  author = {Kim, Bo and {European Space "
         "Agency}},\n  year = {2023},\n  number = {7},\n  pages = {5--9},\n  keywords = {Comets, "
         "Space},\n  doi = {10.1000/b1}\n}\n",
         "BibTeX"},
        {"a.end", "%0 Journal Article\n%T Ferns\n%A Ek, Cy\n%D 2022\n%N 6\n%P 3\n\n", "EndNote"},
        {"a.xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<modsCollection "
         "xmlns=\"http://www.loc.gov/mods/v3\"><mods><titleInfo><title>Mosses</title></titleInfo>"
         "<name type=\"personal\"><namePart type=\"given\">Di</namePart><namePart "
         "type=\"family\">Ng</namePart></name><relatedItem type=\"host\"><part><date>2021</date>"
         "<detail type=\"issue\"><number>5</number></detail><extent unit=\"page\"><start>11</start>"
         "<end>12</end></extent></part></relatedItem></mods></modsCollection>\n",
         "MODS"},
        {"a.nbib",
         "PMID- 1\nTI  - Lichens.\nFAU - Oh, Eve\nAU  - Oh E\nDP  - 2020\nIP  - 4\nPG  - 30-31\n"
         "AID - 10.1000/p1 [doi]\nJT  - KWO Quarterly\n\n",
         "PubMed"},
        {"a.json",
         "[{\"type\": \"article-journal\", \"title\": \"Algae\", \"author\": [{\"family\": \"Li\", "
         "\"given\": \"Fa\"}, {\"literal\": \"ESA\"}], \"issued\": {\"date-parts\": [[2019]]}, "
         "\"issue\": \"3\", \"page\": \"40-44\", \"keyword\": \"Water; Plants\", \"URL\": "
         "\"https://example.org/j\", \"abstract\": \"JSON abstract.\"}]\n",
         "CSL-JSON"},
    };
    // The files go into one catalogue in turn, so the record numbers follow the order of the
    // cases: RIS is 1, BibTeX 2, EndNote 3, MODS 4, PubMed 5 and CSL-JSON 6. The lookups by number
    // below depend on it, so a new case belongs at the end. The message on the error stream must
    // name the format that was recognised.
    for (const Case& c : cases) {
        test::WriteFileBytes(folder.path() / c.name, Bytes(c.text.begin(), c.text.end()));
        const ProgramResult result = Kwoindex({"import", c.name});
        EXPECT_EQ(result.exitCode, 0) << c.name << ": " << result.err;
        EXPECT_NE(result.err.find(std::string("1 ") + c.format + " reference\n"), std::string::npos)
            << c.name << ": " << result.err;
    }
    // The cases run from issue 8 down to issue 3, so sorting by issue prints them in reverse. The
    // lines show what the record got: the braces of the BibTeX title are gone, the ř of Dvořák is
    // a question mark, and the page is the first of its range.
    EXPECT_EQ(Kwoindex({"list", "--sort", "issue"}).out,
              "1\tAlgae\tFa Li\t40\tKWOQ3, 2019\n"
              "2\tLichens.\tEve Oh\t30\tKWOQ4, 2020\n"
              "3\tMosses\tDi Ng\t11\tKWOQ5, 2021\n"
              "4\tFerns\tCy Ek\t3\tKWOQ6, 2022\n"
              "5\tComets: A survey\tBo Kim\t5\tKWOQ7, 2023\n"
              "6\tDvo?\u00e1k and the glaciers\tAnton\u00edn Dvo?\u00e1k\t20\tKWOQ8, 2024\n");
    Catalogue catalogue;
    catalogue.SetFile(CatalogueFile::InFolder(folder.str()));
    LoadCatalogue(catalogue, prompts);
    const auto store = DetailsStore::Open(File().string(), DetailsStore::Access::Read);
    ASSERT_TRUE(store);
    // value() throws where an article has no details, so a lost entry ends the test with a failure
    // instead of giving empty fields to compare.
    const ArticleDetails ris = DetailsOfArticle(*store, catalogue.Articles(), 1).value();
    EXPECT_EQ(ris.title, "Dvo\u0159\u00e1k and the glaciers");
    EXPECT_EQ(ris.authors, (std::vector<DetailsAuthor>{{"Anton\u00edn", "Dvo\u0159\u00e1k", false},
                                                       {"Ann", "Lee", false}}));
    EXPECT_EQ(ris.lastPage, "21");
    EXPECT_EQ(ris.subjects, (std::vector<std::string>{"Glaciers", "Music"}));
    EXPECT_EQ(ris.doi, "10.1000/r1");
    EXPECT_EQ(ris.url, "https://example.org/r");
    EXPECT_EQ(ris.abstract, "RIS abstract.");
    // A whole title's letters beyond the code page are found as a query folds them.
    EXPECT_EQ(Kwoindex({"find", "dvorak", "glaciers"}).out,
              "1\tDvo?\u00e1k and the glaciers\tAnton\u00edn Dvo?\u00e1k\t20\tKWOQ8, 2024\n");
    // The inner braces keep a BibTeX name in one piece: European Space Agency becomes an author
    // without a forename, flagged true, and is not split into a person called Agency. The double
    // hyphen of the page range leaves 9 as the last page.
    const ArticleDetails bib = DetailsOfArticle(*store, catalogue.Articles(), 2).value();
    EXPECT_EQ(bib.authors, (std::vector<DetailsAuthor>{{"Bo", "Kim", false},
                                                       {"", "European Space Agency", true}}));
    EXPECT_EQ(bib.subjects, (std::vector<std::string>{"Comets", "Space"}));
    EXPECT_EQ(bib.lastPage, "9");
    // In CSL-JSON a literal name is kept whole in the same way, and the one keyword text is split
    // at its semicolon into two subjects.
    const ArticleDetails json = DetailsOfArticle(*store, catalogue.Articles(), 6).value();
    EXPECT_EQ(json.authors, (std::vector<DetailsAuthor>{{"Fa", "Li", false}, {"", "ESA", true}}));
    EXPECT_EQ(json.subjects, (std::vector<std::string>{"Water", "Plants"}));
    EXPECT_EQ(json.lastPage, "44");
    // An article with one author, one page and nothing more has no details.
    EXPECT_FALSE(DetailsOfArticle(*store, catalogue.Articles(), 3).has_value());
}

// The references of a catalogue with details, imported into an empty folder, give back the
// same records and the same details, in each of the three formats.
TEST_F(KwoIndexTest, ReferencesImportedGiveBackTheSameArticles) {
    test::WriteCatalogueFile(File(), {});
    // The three articles differ in what their details hold. The first has a title too long for its
    // record, a letter outside the code page, an organisation among its authors, and the signs &
    // and %, which have a meaning of their own in BibTeX. The second fits its record whole. The
    // third has no forename but a last page and a subject.
    const std::string sheet =
        "title\tforename\tsurname\tpage\tyear\tissue\tauthors\tlast page\tsubjects\tdoi\turl\t"
        "abstract\n"
        "Dvo\u0159\u00e1k and the glaciers of Bohemia, seen from the mountains above "
        "Prague\t\t\t20\t2024\t8\tDvo\u0159\u00e1k, Anton\u00edn; Lee, Ann; European Space "
        "Agency\t21\tGlaciers; Music\t10.1000/r1\thttps://example.org/r?a=1&b=2\tOn ice & "
        "music: 50% more.\n"
        "Ferns\tCy\tEk\t3\t2022\t6\t\t\t\t\t\t\n"
        "Comets\t\tESA\t5\t2023\t7\t\t9\tSpace\t\t\t\n";
    test::WriteFileBytes(folder.path() / "sheet.tsv", Bytes(sheet.begin(), sheet.end()));
    ASSERT_EQ(Kwoindex({"import", "sheet.tsv"}).exitCode, 0);
    const std::string list = Kwoindex({"list", "--sort", "issue"}).out;
    // Reads the details of a catalogue keyed by the record's title, not by number, so the
    // comparison does not depend on the order in which references come back. This works because
    // the three titles differ. Where there is no details file, or nothing for an article, the
    // value is nullopt, so details lost or gained on the way count as a difference.
    const auto detailsIn = [this](const fs::path& catalogueFile) {
        Catalogue catalogue;
        catalogue.SetFile(CatalogueFile(catalogueFile.string()));
        LoadCatalogue(catalogue, prompts);
        const auto store = DetailsStore::Open(catalogueFile.string(), DetailsStore::Access::Read);
        std::map<std::string, std::optional<ArticleDetails>> byTitle;
        for (std::int32_t n = 1; n <= catalogue.Articles().ArticleCount; ++n) {
            byTitle[std::string(catalogue.Articles().Titles(static_cast<std::size_t>(n)))] =
                store ? DetailsOfArticle(*store, catalogue.Articles(), n) : std::nullopt;
        }
        return byTitle;
    };
    // The web catalogue shows the whole article: its title linked to its DOI, the subjects,
    // every author (the record's entry named for the page's script), the page range.
    ASSERT_EQ(Kwoindex({"publish", "web"}).exitCode, 0);
    // The page of an issue lies under i/ with the issue's number, here 8, that of the first
    // article. The expected piece shows that the title comes whole from the details although the
    // record has it cut, and that the pages 20 and 21 are joined by an en dash.
    const Bytes issuePage = test::ReadFileBytes(folder.path() / "web" / "i" / "8.html");
    const std::string html(issuePage.begin(), issuePage.end());
    EXPECT_NE(html.find("<td><a href=\"https://doi.org/10.1000/r1\">Dvo\u0159\u00e1k and the "
                        "glaciers of Bohemia, seen from the mountains above Prague</a><br><small>"
                        "<a href=\"../subjects/g.html#p0\">Glaciers</a>; <a "
                        "href=\"../subjects/m.html#p0\">Music</a></small><td data-authors='"
                        "[[\"Anton\u00edn\",\"Dvo\u0159\u00e1k\"],[\"Ann\",\"Lee\"],"
                        "[\"European Space Agency\"]]' data-a=d0>Anton\u00edn "
                        "Dvo\u0159\u00e1k, Ann Lee and European Space Agency<td>20\u201321\n"),
              std::string::npos)
        << html;
    // Taken before the first round and compared with each format's result below.
    const auto original = detailsIn(File());
    for (const char* format : {"--ris", "--bibtex", "--csl-json"}) {
        // Each format gets a folder of its own, so nothing imported in one round can make up for
        // what another format lost. The file is called refs, without an extension, so import has
        // to tell the format by its content. The catalogue named there does not exist yet and is
        // made by the import.
        const fs::path again = folder.path() / (std::string("again") + format);
        fs::create_directory(again);
        ASSERT_EQ(Kwoindex({"citations", format, "-o", (again / "refs").string()}).exitCode, 0);
        const ProgramResult imported =
            Kwoindex({"import", (again / "refs").string(), (again / "catalog.kwc").string()});
        ASSERT_EQ(imported.exitCode, 0) << format << ": " << imported.err;
        EXPECT_EQ(Kwoindex({"list", "--sort", "issue", (again / "catalog.kwc").string()}).out, list)
            << format;
        EXPECT_EQ(detailsIn(again / "catalog.kwc"), original) << format;
    }
}

// What a spreadsheet writes: a heading in any case, a byte-order mark, numbers with blanks or
// too long for their fields. Only what export and the window can use is stored.
TEST_F(KwoIndexTest, ImportStoresOnlyWhatTheCatalogueCanUse) {
    const Bytes before = test::ReadFileBytes(File());
    struct Case {
        std::string text;
        std::string err;
    };
    const Case refused[] = {
        {"T\tA\tB\tabc\t2025\t9\n", "in.tsv:1: page 'abc' is not a whole number\n"},
        {"T\tA\tB\t1\t2025\t 8 \n", "in.tsv:1: issue ' 8 ' is not a whole number\n"},
        {"T\tA\tB\t99999999999\t2025\t9\n",
         "in.tsv:1: page '99999999999' is longer than its 3 digits\n"},
        {"T\tA\tB\t1\t10000\t9\n", "in.tsv:1: year '10000' is longer than its 4 digits\n"},
        {"T\tA\tB\t1\t2025\t\xff\n",
         "kwoindex: in.tsv: line 1 is not UTF-8; read as Windows-1252\n"
         "in.tsv:1: issue '\u00ff' is not a whole number\n"},
        {"Title\tForename\tSurname\tPage\tYear\tIssue\nT\tA\tB\t1\t2025\t-9\n",
         "in.tsv:2: issue '-9' is not a whole number\n"},
    };
    for (const Case& c : refused) {
        test::WriteFileBytes(folder.path() / "in.tsv", Bytes(c.text.begin(), c.text.end()));
        // Even with --cut the overlong page and year are refused: a number with digits cut off
        // would be another number.
        const ProgramResult result = Kwoindex({"import", "--cut", "in.tsv"});
        EXPECT_EQ(result.exitCode, 1) << c.text;
        EXPECT_EQ(result.err, c.err + "kwoindex: nothing was imported\n") << c.text;
    }
    EXPECT_EQ(test::ReadFileBytes(File()), before);

    // The byte-order mark, EF BB BF, stands directly before the first column name and has to be
    // dropped for the heading to be recognised. Otherwise this line would be taken for an article
    // and refused because PAGE is no number. One entry added and growth by one RecordSize show
    // that it was recognised.
    const std::string headed =
        "\xEF\xBB\xBFTITLE\tFORENAME\tSURNAME\tPAGE\tYEAR\tISSUE\r\nT\tA\tB\t1\t2025\t9\r\n";
    test::WriteFileBytes(folder.path() / "in.tsv", Bytes(headed.begin(), headed.end()));
    const ProgramResult one = Kwoindex({"import", "in.tsv"});
    EXPECT_EQ(one.exitCode, 0) << one.err;
    EXPECT_EQ(one.out, "1 entry added\n");
    EXPECT_EQ(test::ReadFileBytes(File()).size(), before.size() + RecordSize);
    EXPECT_EQ(Kwoindex({"export", "9", "--text"}).exitCode, 0);

    // On Linux a folder can be opened for reading, and the error may come only with the first
    // read. It must still be reported under the name given, not taken for an empty file.
    fs::create_directory(folder.path() / "folder.tsv");
    EXPECT_EQ(Kwoindex({"import", "folder.tsv"}).err, "kwoindex: folder.tsv: Is a directory\n");

    // A spreadsheet's TAB file in the catalogue's own code page is read as such, and said so.
    const std::string cp1252 = "Caf\xe9 Cr\xe8me\tJos\xe9\tM\xfcller\t3\t2025\t9\n";
    test::WriteFileBytes(folder.path() / "sheet.tsv", Bytes(cp1252.begin(), cp1252.end()));
    const ProgramResult sheet = Kwoindex({"import", "sheet.tsv"});
    EXPECT_EQ(sheet.exitCode, 0) << sheet.err;
    EXPECT_EQ(sheet.err, "kwoindex: sheet.tsv: line 1 is not UTF-8; read as Windows-1252\n");
    const Bytes stored = test::ReadFileBytes(File());
    // Takes the bytes of the last record. Byte 0 is the length of the title and its text begins at
    // byte 1. "Café Crème" is ten characters and, in Windows-1252, also ten bytes, so ten bytes
    // are compared.
    const std::string last(stored.end() - RecordSize, stored.end());
    EXPECT_EQ(last.substr(1, 10), "Caf\xe9 Cr\xe8me");
}

// Texts as people paste them: lines of both code pages in one file, accents as combining marks,
// cells quoted as spreadsheets quote them.
TEST_F(KwoIndexTest, ImportReadsTextsAsPeoplePasteThem) {
    test::WriteCatalogueFile(File(), {});
    const std::string mixed =
        "Zo\xc3\xab\tZo\xc3\xab\tLee\t1\t2025\t9\n"           // UTF-8
        "Caf\xe9\tJos\xe9\tDupr\xe9\t2\t2025\t9\n"            // Windows-1252
        "Mu\xcc\x88ller\tAnne\tMu\xcc\x88ller\t3\t2025\t9\n"  // u and a combining diaeresis
        "\"The \"\"green\"\" fern\"\t\"Ann\"\t\"Lee\tJr\"\t4\t2025\t9\n"
        "\"Half\" quoted\tBo\tKim\t5\t2025\t9\n";
    test::WriteFileBytes(folder.path() / "mixed.tsv", Bytes(mixed.begin(), mixed.end()));
    const ProgramResult result = Kwoindex({"import", "--cut", "mixed.tsv"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err,
              "kwoindex: mixed.tsv: line 2 is not UTF-8; read as Windows-1252\n"
              "mixed.tsv:4: surname: control characters become blanks\n");
    EXPECT_EQ(Kwoindex({"list", "--sort", "issue"}).out,
              "1\tZo\u00eb\tZo\u00eb Lee\t1\tKWOQ9, 2025\n"
              "2\tCaf\u00e9\tJos\u00e9 Dupr\u00e9\t2\tKWOQ9, 2025\n"
              "3\tM\u00fcller\tAnne M\u00fcller\t3\tKWOQ9, 2025\n"
              "4\tThe \"green\" fern\tAnn Lee Jr\t4\tKWOQ9, 2025\n"
              "5\t\"Half\" quoted\tBo Kim\t5\tKWOQ9, 2025\n");
    // A query typed with a combining mark finds what the composed letter finds.
    EXPECT_EQ(Kwoindex({"find", "Mu\xcc\x88ller"}).out, Kwoindex({"find", "m\u00fcller"}).out);
}

// An import killed at any moment, by any signal, leaves the catalogue as it was or with every
// line added: never a part of them, never a torn record.
TEST_F(KwoIndexTest, AnImportKilledAtAnyMomentAddsAllOrNothing) {
    // The many lines make the import last long enough for kills to fall inside it. The titles are
    // numbered, so no line repeats another and is left out as an article already there.
    std::string lines;
    constexpr int Lines = 20000;
    for (int n = 0; n < Lines; ++n) {
        lines += "Title " + std::to_string(n) + "\tAnn\tLee\t1\t2025\t9\n";
    }
    test::WriteFileBytes(folder.path() / "many.tsv", Bytes(lines.begin(), lines.end()));
    const Bytes before = test::ReadFileBytes(File());
    // Seventeen killed runs, steps 0 to 16. SIGKILL cannot be caught, so after it the program has
    // no chance to tidy up; the other three could be handled, and must lead to the same two
    // outcomes.
    const Bytes after =
        ExpectOldOrNewWhenKilled({"import", "many.tsv"}, {SIGINT, SIGTERM, SIGHUP, SIGKILL}, 16);
    ASSERT_EQ(after.size(), before.size() + Lines * RecordSize);
    // Nothing of a killed import stays beside the catalogue to be taken for a catalogue later.
    ASSERT_EQ(Kwoindex({"import", "many.tsv"}).exitCode, 0);
    // The helper put the old catalogue back, so one more whole import must reach the very same
    // bytes. The folder is looked through after this import, not straight after a kill, so remains
    // that a finished import clears away are not held against it.
    EXPECT_EQ(test::ReadFileBytes(File()), after);
    for (const fs::directory_entry& entry : fs::directory_iterator(folder.path())) {
        const std::string name = entry.path().filename().string();
        // The lock file is the one name with this prefix that may stay.
        EXPECT_TRUE(!name.starts_with(".catalog.kwc.") || name == ".catalog.kwc.lock") << name;
    }
}

// Details whose article a script removed are named by check, which then fails; a backup takes
// the details with it, and its copy gives back every article with its details.
TEST_F(KwoIndexTest, CheckNamesDetailsSetAsideAndBackupTakesTheDetails) {
    std::vector<ArticleRecord> records;
    std::vector<ArticleDetails> details;
    // Records and details go in pairs at the same index. The abstract gives each article something
    // only the details can hold, while the first alone also has a title its record cannot keep
    // whole.
    for (const char* title : {"Dvo?\xe1k", "Ice", "Comet"}) {
        records.push_back(test::MakeRecord({title, "Ann", "Lee", "3", "2020", "1"}));
        ArticleDetails whole;
        whole.abstract = std::string("about ") + title;
        details.push_back(whole);
    }
    details[0].title = "Dvo\u0159\u00e1k";
    // Without the fixture's catalogue AppendRecords starts from nothing, so the articles are
    // records 1 to 3. They are appended in one call, which check then counts as one change in the
    // history.
    fs::remove(File());
    Catalogue catalogue;
    catalogue.SetFile(CatalogueFile::InFolder(folder.str()));
    AppendRecords(catalogue, records, details);
    EXPECT_EQ(Kwoindex({"check"}).out, "records: 3\nhistory: 1 change, 0.0 MB of at most 1.0 MB\n");

    ASSERT_EQ(Kwoindex({"backup", "copy.kwc"}).exitCode, 0);
    ASSERT_TRUE(fs::exists(folder.path() / "copy.kwd"));
    // Needs the sqlite3 program at this path. The copied details file is checked as a database in
    // its own right, apart from the articles that are compared with it below.
    EXPECT_EQ(test::RunProgram("/usr/bin/sqlite3", {"copy.kwd", "PRAGMA integrity_check;"}).out,
              "ok\n");
    Catalogue copy;
    copy.SetFile(CatalogueFile("copy.kwc"));
    test::SilentPrompts prompts;
    LoadCatalogue(copy, prompts);
    const auto store = DetailsStore::Open("copy.kwc", DetailsStore::Access::Read);
    ASSERT_TRUE(store);
    // Record numbers start at 1 and the vector at 0, hence the n - 1 below.
    for (std::int32_t n = 1; n <= 3; ++n) {
        EXPECT_EQ(DetailsOfArticle(*store, copy.Articles(), n),
                  details[static_cast<std::size_t>(n - 1)]);
    }

    // A backup of a catalogue without details leaves no details of an earlier copy beside it.
    fs::create_directory(folder.path() / "plain");
    test::WriteCatalogueFile(folder.path() / "plain" / "catalog.kwc", {{"Ice"}});
    // The target is named first and the catalogue to copy second. If copy.kwd stayed, details of
    // the earlier backup would lie beside records they do not belong to.
    ASSERT_EQ(Kwoindex({"backup", "--force", "copy.kwc", "plain/catalog.kwc"}).exitCode, 0);
    EXPECT_FALSE(fs::exists(folder.path() / "copy.kwd"));

    // Rewrites the catalogue alone and leaves the details file, as a script that knows nothing of
    // it would. Ice and Comet move from records 2 and 3 to 1 and 2 and are still matched, so
    // details follow an article's fields and not its number. Only Dvo?ák has lost its article, and
    // that one case is enough for exit code 1.
    test::WriteCatalogueFile(File(), {{"Ice", "Ann", "Lee", "3", "2020", "1"},
                                      {"Comet", "Ann", "Lee", "3", "2020", "1"}});
    const ProgramResult checked = Kwoindex({"check"});
    EXPECT_EQ(checked.exitCode, 1);
    EXPECT_EQ(checked.out,
              "records: 2\n"
              "details set aside: \"Dvo?\u00e1k\" by Ann Lee, KWOQ1, 2020, page 3: its article "
              "changed or vanished\n"
              "history: 1 change, 0.0 MB of at most 1.0 MB\n");
}

// An endless input is refused at a size the message names; a new office starts from its
// spreadsheet, in a folder without a catalogue.
TEST_F(KwoIndexTest, ImportRefusesAnEndlessInputAndStartsANewCatalogue) {
    const Bytes before = test::ReadFileBytes(File());
    // /dev/zero never ends, so the import has to stop at a limit of its own. One that first read
    // to the end would go on until memory ran out.
    const ProgramResult endless = Kwoindex({"import", "/dev/zero"});
    EXPECT_EQ(endless.exitCode, 1);
    EXPECT_EQ(endless.err,
              "kwoindex: /dev/zero is longer than 256 MiB, the most an import reads: nothing was "
              "imported\n");
    EXPECT_EQ(test::ReadFileBytes(File()), before);

    fs::create_directory(folder.path() / "office");
    // Spells one line with TABs between the fields: title T, forename A, surname B, page 1, year
    // 2025, issue 9.
    test::WriteFileBytes(folder.path() / "one.tsv", {'T', '\t', 'A', '\t', 'B', '\t', '1', '\t',
                                                     '2', '0', '2', '5', '\t', '9', '\n'});
    // Only the folder exists, not the catalogue in it. The output says that a new one was made, so
    // a mistyped name does not pass unnoticed.
    const ProgramResult made = Kwoindex({"import", "one.tsv", "office/catalog.kwc"});
    EXPECT_EQ(made.exitCode, 0) << made.err;
    EXPECT_EQ(made.out, "new catalogue office/catalog.kwc made\n1 entry added\n");
    EXPECT_EQ(Kwoindex({"list", "office/catalog.kwc"}).out, "1\tT\tA B\t1\tKWOQ9, 2025\n");
}

// An export or a backup aimed at a catalogue a window has open, by any path, is refused.
TEST_F(KwoIndexTest, NoOutputReplacesACatalogueAWindowHasOpen) {
    fs::create_directory(folder.path() / "other");
    test::WriteCatalogueFile(folder.path() / "other" / "catalog.kwc", {{"Theirs"}});
    // The target of a relative link counts from the folder the link lies in, so link.kwc leads to
    // the catalogue in other/.
    fs::create_symlink("other/catalog.kwc", folder.path() / "link.kwc");
    const Bytes theirs = test::ReadFileBytes(folder.path() / "other" / "catalog.kwc");
    // This process holds the lock until the test ends, and the program, a process of its own,
    // meets it as it would meet a window's.
    const CatalogueLock window((folder.path() / "other" / "catalog.kwc").string(),
                               CatalogueLock::Holder::Window);
    ASSERT_EQ(window.Result(), CatalogueLock::Outcome::Held);
    const std::string refusal =
        "This is a catalogue open in the program or being written: choose another file.\n";
    // One file is named in three ways: directly, through a link, and by a detour over the parent
    // folder. Comparing path texts would miss the last two. Four of the five commands also give
    // --force, which must not help against an open catalogue.
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"export", "1", "--text", "-o", "other/catalog.kwc"},
          {"export", "1", "--html", "--force", "-o", "link.kwc"},
          {"backup", "--force", "other/../other/catalog.kwc"},
          {"citations", "--ris", "--force", "-o", "link.kwc"},
          {"print-index", "--force", "-o", "other/catalog.kwc"}}) {
        const ProgramResult result = Kwoindex(command);
        EXPECT_EQ(result.exitCode, 1) << command.back();
        // Only the ending is compared, so whatever a command puts before the refusal is left open.
        EXPECT_TRUE(result.err.ends_with(refusal)) << result.err;
    }
    EXPECT_EQ(test::ReadFileBytes(folder.path() / "other" / "catalog.kwc"), theirs);
}

// Fields shown as the list shows them, and a command line that makes no command is a usage error.
TEST_F(KwoIndexTest, MessagesShowTextsAsTheListDoes) {
    // The issue is three bytes FF. Windows-1252 has a character for them, so they can be shown, as
    // ÿÿÿ in UTF-8, but they make no number.
    test::WriteCatalogueFile(File(), {{"Odd", "A", "B", "1", "2001", "\xff\xff\xff"}});
    const ProgramResult found = Kwoindex({"check"});
    EXPECT_EQ(found.exitCode, 1);
    EXPECT_EQ(found.out,
              "records: 1\nrecord 1 (Odd): issue '\u00ff\u00ff\u00ff' is not a whole number\n");
    // Such a record is in no numbered issue, and stops no export.
    const ProgramResult exported = Kwoindex({"export", "1", "--text"});
    // Issue 1 has no article, since the only record's issue cannot be read. That is no failure:
    // the export is the issue's heading and an empty line, each ended by CR LF.
    EXPECT_EQ(exported.exitCode, 0) << exported.err;
    EXPECT_EQ(exported.out, "KWO Quarterly No 1\r\n\r\n");
    const ProgramResult word = Kwoindex({"export", "abc", "--text"});
    EXPECT_EQ(word.exitCode, 2);
    EXPECT_TRUE(word.err.starts_with("kwoindex: 'abc' is not a valid integer value.\nusage:"))
        << word.err;
}

TEST_F(KwoIndexTest, ImportIsRefusedWhileAWindowHasTheCatalogueOpenWhoeverRunsIt) {
    test::WriteFileBytes(folder.path() / "one.tsv", {'T', '\t', 'A', '\t', 'B', '\t', '1', '\t',
                                                     '2', '0', '2', '5', '\t', '9', '\n'});
    // Opens the file and its folder to everyone, so that the other user's refusal below comes from
    // the lock and not from missing rights.
    fs::permissions(File(), fs::perms::all);
    fs::permissions(folder.path(), fs::perms::all);
    const Bytes before = test::ReadFileBytes(File());
    {
        // Held for this block only. The import after the closing brace succeeds because the lock
        // is released there.
        const CatalogueLock window(File().string(), CatalogueLock::Holder::Window);
        ASSERT_EQ(window.Result(), CatalogueLock::Outcome::Held);
        const ProgramResult refused = Kwoindex({"import", "one.tsv"});
        EXPECT_EQ(refused.exitCode, 1);
        EXPECT_EQ(refused.err, "kwoindex: The index is open in the program; close it first.\n");
        // Another user, another session: the same lock.
        const std::string program = ProgramForAnyone(folder.path());
        // Where the test runs as root, the work is done as another user; otherwise the user stays
        // the same, as the history test spells out. The function's text is what comes back, so
        // exit code and error output are joined into one string.
        const std::string other = test::RunUnprivileged([&program] {
            const ProgramResult result = test::RunProgram(program, {"import", "one.tsv"});
            return std::to_string(result.exitCode) + " " + result.err;
        });
        EXPECT_EQ(other, "1 kwoindex: The index is open in the program; close it first.\n");
        EXPECT_EQ(test::ReadFileBytes(File()), before);
        EXPECT_EQ(Kwoindex({"list"}).exitCode, 0);  // reading goes on while it is open
    }
    EXPECT_EQ(Kwoindex({"import", "one.tsv"}).exitCode, 0);
    EXPECT_EQ(test::ReadFileBytes(File()).size(), before.size() + RecordSize);
}

// history names each change with when, who and what, shows one whole, and revert takes one
// back; two users of a shared folder are named as who.
TEST_F(KwoIndexTest, HistoryNamesEveryChangeAndRevertTakesOneBack) {
    // The second import may run as nobody, who must be able to write the catalogue and to make
    // files beside it.
    fs::permissions(File(), fs::perms::all);
    fs::permissions(folder.path(), fs::perms::all);
    const Bytes before = test::ReadFileBytes(File());
    const std::string sheet = "title\tforename\tsurname\tpage\tyear\tissue\n";
    // Each stream is a temporary and closes at the end of its statement, so the sheets are
    // complete before an import reads them.
    std::ofstream(folder.path() / "spring.tsv")
        << sheet
        << "Ferns of the Moor\tAnne\tM\u00fcller\t4\t2016\t49\n"
           "Moss Banks\tBo\tKim\t9\t2015\t46\n";
    std::ofstream(folder.path() / "autumn.tsv") << sheet << "Lichens\tCy\tOh\t2\t2017\t50\n";
    ASSERT_EQ(Kwoindex({"import", "spring.tsv"}).exitCode, 0);
    const std::string program = ProgramForAnyone(folder.path());
    EXPECT_EQ(
        test::RunUnprivileged([&program] {
            return std::to_string(test::RunProgram(program, {"import", "autumn.tsv"}).exitCode);
        }),
        "0");
    const ProgramResult listed = Kwoindex({"history"});
    EXPECT_EQ(listed.exitCode, 0);
    // The groups are the change's number, the user and the description. The time with its offset
    // from UTC differs with every run, so only its form is checked. The description may be any
    // text, and regex_match holds the whole line to the pattern.
    const std::regex line(R"((\d+)\t\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d[+-]\d\d:\d\d\t([^\t]+)\t(.*))");
    std::vector<std::string> whats;
    std::vector<std::string> whos;
    std::istringstream lines(listed.out);
    for (std::string text; std::getline(lines, text);) {
        std::smatch parts;
        ASSERT_TRUE(std::regex_match(text, parts, line)) << text;
        whos.push_back(parts[2]);
        whats.push_back(parts[3]);
    }
    // The newest change comes first, so index 0 is the autumn import and index 1 the spring one,
    // in both lists.
    EXPECT_EQ(whats, (std::vector<std::string>{"import of 1 article from autumn.tsv",
                                               "import of 2 articles from spring.tsv"}));
    EXPECT_EQ(whos[1], LoginName());
    // The autumn import ran through RunUnprivileged, which changes the user only where the test
    // itself runs as root. Otherwise both changes carry the same name.
    EXPECT_EQ(whos[0], geteuid() == 0 ? "nobody" : LoginName());

    const ProgramResult whole = Kwoindex({"history", "1"});
    EXPECT_EQ(whole.exitCode, 0);
    // The fixture has 40 records, so articles added at the end are described by the place they
    // took: before record 41, one past the last.
    EXPECT_NE(whole.out.find("program: kwoindex import\n"), std::string::npos) << whole.out;
    EXPECT_NE(whole.out.find("added before record 41\tFerns of the Moor\tAnne\tM\u00fcller\t4\t2016"
                             "\t49\n"),
              std::string::npos)
        << whole.out;
    // The words are given in any case and belong to an article of the spring import. The autumn
    // import holds neither and must be left out.
    EXPECT_EQ(Kwoindex({"history", "--article", "FERNS moor"}).out.find("autumn"),
              std::string::npos);

    // Change 1 is taken back while the later change 2 still stands, so reverting is not bound to
    // the order of the changes. Each revert is recorded as a change too: these two become 3 and 4.
    // With both imports gone the file must equal the first one byte for byte.
    const ProgramResult reverted = Kwoindex({"revert", "1"});
    EXPECT_EQ(reverted.exitCode, 0) << reverted.err;
    EXPECT_EQ(reverted.out, "revert of 1: import of 2 articles from spring.tsv: done\n");
    EXPECT_EQ(Kwoindex({"revert", "2"}).exitCode, 0);
    EXPECT_EQ(test::ReadFileBytes(File()), before);
    // A change can be taken back once. The refusal names the revert that did it, number 3, which
    // is the one to revert if the articles are wanted again.
    EXPECT_EQ(Kwoindex({"revert", "1"}).err,
              "kwoindex: Nothing was reverted: change 1 (import of 2 articles from spring.tsv) was "
              "reverted already, by change 3.\n");
    // A revert is a change: taken back, the articles return; that taken back, they go again.
    EXPECT_EQ(Kwoindex({"revert", "3"}).exitCode, 0);
    // Reverting 3 became change 5 and brought the spring articles back, and reverting 5 removes
    // them again. The refused attempt above took no number, or 5 would not be this change.
    EXPECT_EQ(Kwoindex({"list"}).out.find("Ferns of the Moor") != std::string::npos, true);
    EXPECT_EQ(Kwoindex({"revert", "5"}).exitCode, 0);
    EXPECT_EQ(test::ReadFileBytes(File()), before);
    // 99 is a proper number that names no change, so the message speaks of the history. An x, or a
    // date with month 13, cannot be read at all and is a usage error.
    EXPECT_EQ(Kwoindex({"revert", "99"}).err, "kwoindex: The history holds no change 99.\n");
    EXPECT_EQ(Kwoindex({"revert", "x"}).exitCode, 2);
    EXPECT_EQ(Kwoindex({"history", "--since", "2027-13-01"}).exitCode, 2);
}

// An import waits while another writer briefly holds the catalogue, then lands.
TEST_F(KwoIndexTest, AnImportWaitsForAnotherWriter) {
    test::WriteFileBytes(folder.path() / "one.tsv", {'T', '\t', 'A', '\t', 'B', '\t', '1', '\t',
                                                     '2', '0', '2', '5', '\t', '9', '\n'});
    const Bytes before = test::ReadFileBytes(File());
    // Held through a pointer, so that reset() can release the lock in the middle of the test while
    // the import is waiting. The holder is CommandLine: such a writer is waited for, whereas a
    // catalogue held by a Window is refused.
    auto writer =
        std::make_unique<CatalogueLock>(File().string(), CatalogueLock::Holder::CommandLine);
    ASSERT_EQ(writer->Result(), CatalogueLock::Outcome::Held);
    ProgramResult result;
    std::thread import([&result] { result = Kwoindex({"import", "one.tsv"}); });
    // Gives the import ample time to start and meet the lock. Had it gone ahead, the file would
    // have changed by now; had it given up, its exit code below would not be 0.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_EQ(test::ReadFileBytes(File()), before);  // nothing written while it is held
    // The result belongs to the other thread until join() returns. Reading it earlier would be a
    // data race, so the expectations on it come after the join.
    writer.reset();
    import.join();
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(test::ReadFileBytes(File()).size(), before.size() + RecordSize);
}

// Imports started at once wait for each other: every one of them lands.
TEST_F(KwoIndexTest, ImportsAtOnceAllLand) {
    constexpr int Imports = 8;
    // The number of the file goes into its titles, so the eight imports share no article and none
    // is left out as already known. Together they bring 16000 records.
    for (int i = 0; i < Imports; ++i) {
        std::string lines;
        for (int n = 0; n < 2000; ++n) {
            lines +=
                "Title " + std::to_string(i) + "-" + std::to_string(n) + "\tA\tB\t1\t2025\t9\n";
        }
        test::WriteFileBytes(folder.path() / ("many" + std::to_string(i) + ".tsv"),
                             Bytes(lines.begin(), lines.end()));
    }
    const auto before = test::ReadFileBytes(File()).size();
    std::vector<std::thread> running;
    running.reserve(Imports);
    // Sized before the threads start, so each thread writes an element of its own and the vector
    // never moves under them; no lock is needed. The index is captured by value, because the loop
    // changes it while earlier threads are already running.
    std::vector<ProgramResult> results(Imports);
    for (int i = 0; i < Imports; ++i) {
        running.emplace_back([&results, i] {
            results[i] = Kwoindex({"import", "many" + std::to_string(i) + ".tsv"});
        });
    }
    // The results may be read only after all threads have been joined. A std::thread destroyed
    // while still joinable would also end the whole test program.
    for (std::thread& thread : running) {
        thread.join();
    }
    for (const ProgramResult& result : results) {
        EXPECT_EQ(result.exitCode, 0) << result.err;
    }
    // Two imports that both started from the same old file would overwrite each other's work, and
    // the size would fall short by 2000 records for each one lost, even if all of them reported
    // success.
    EXPECT_EQ(test::ReadFileBytes(File()).size(),
              before + std::size_t{Imports} * 2000 * RecordSize);
}

TEST_F(KwoIndexTest, BackupIsTheWindowsBackupAndReplacesOnlyWhenForced) {
    const Bytes catalogueBytes = test::ReadFileBytes(File());
    EXPECT_EQ(Kwoindex({"backup", "copy.kwc"}).exitCode, 0);
    EXPECT_EQ(test::ReadFileBytes(folder.path() / "copy.kwc"), catalogueBytes);

    // Three recognisable bytes show whether the target was touched: after the refusal they must
    // still be there, and after --force the catalogue's bytes must have taken their place.
    test::WriteFileBytes(folder.path() / "copy.kwc", {'o', 'l', 'd'});
    const ProgramResult refused = Kwoindex({"backup", "copy.kwc"});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.err, "kwoindex: The target exists; --force replaces it.\n");
    EXPECT_EQ(test::ReadFileBytes(folder.path() / "copy.kwc"), Bytes({'o', 'l', 'd'}));
    EXPECT_EQ(Kwoindex({"backup", "--force", "copy.kwc"}).exitCode, 0);
    EXPECT_EQ(test::ReadFileBytes(folder.path() / "copy.kwc"), catalogueBytes);

    // The path is written differently from the default name, so the program has to recognise the
    // same file and not the same text. --force does not lift this refusal.
    const ProgramResult itself = Kwoindex({"backup", "--force", "./catalog.kwc"});
    EXPECT_EQ(itself.exitCode, 1);
    EXPECT_EQ(itself.err,
              "kwoindex: This is the catalogue itself: a backup must go to another file.\n");
}

TEST_F(KwoIndexTest, CheckFindsRemnantsAndFieldsThatAreNoNumbers) {
    EXPECT_EQ(Kwoindex({"check"}).out, "records: 40\n");
    EXPECT_EQ(Kwoindex({"check"}).exitCode, 0);
    // Record 2 has two unusual fields, yet only its page is reported: 0x8 is accepted as a whole
    // number, 1a is not. In record 3 it is the blank inside the year that makes it no number.
    test::WriteCatalogueFile(File(), {{"Fine", "A", "B", "1", "2001", "8"},
                                      {"Odd \xe9", "A", "B", "1a", "2001", "0x8"},
                                      {"Odder", "A", "B", "2", "20 1", "8"}});
    Bytes bytes = test::ReadFileBytes(File());
    // Four bytes are less than a record, so the count stays at 3 and they are reported by their
    // number. Text left over after the last record must not hide the reports on the records
    // themselves.
    bytes.insert(bytes.end(), {'r', 'e', 's', 't'});
    test::WriteFileBytes(File(), bytes);
    const ProgramResult result = Kwoindex({"check"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out,
              "records: 3\n"
              "remnant: 4 bytes after the last record\n"
              "record 2 (Odd \u00e9): page '1a' is not a whole number\n"
              "record 3 (Odder): year '20 1' is not a whole number\n");
}

TEST_F(KwoIndexTest, ExportNeverReplacesTheCatalogueADeviceOrAReadOnlyFile) {
    const Bytes before = test::ReadFileBytes(File());
    fs::create_symlink("catalog.kwc", folder.path() / "link.kwc");
    // The same file by its name, through a link and with a leading dot. The link matters most:
    // replacing link.kwc would follow it to the catalogue or destroy the link.
    for (const char* target : {"catalog.kwc", "link.kwc", "./catalog.kwc"}) {
        const ProgramResult refused = Kwoindex({"export", "1", "--text", "-o", target});
        EXPECT_EQ(refused.exitCode, 1) << target;
        EXPECT_EQ(refused.err,
                  "kwoindex: This is the catalogue itself: an export must go to another file.\n")
            << target;
    }
    EXPECT_EQ(test::ReadFileBytes(File()), before);

    // A device has to be written to, not replaced. Writing a new file and renaming it over the
    // target would turn /dev/null into a plain file where the test runs as root; the
    // is_character_file checks below would show that.
    EXPECT_EQ(Kwoindex({"export", "1", "--text", "-o", "/dev/null"}).exitCode, 0);
    EXPECT_EQ(Kwoindex({"backup", "--force", "/dev/null"}).exitCode, 0);
    // Every write to /dev/full fails as if the disk were full, which lets the test see a late
    // write error without filling one.
    const ProgramResult full = Kwoindex({"export", "1", "--text", "-o", "/dev/full"});
    EXPECT_EQ(full.exitCode, 1);
    EXPECT_EQ(full.err, "kwoindex: /dev/full: Disk full\n");
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    EXPECT_TRUE(fs::is_character_file("/dev/full"));

    test::WriteFileBytes(folder.path() / "kept.txt", {'o', 'l', 'd'});
    // Root may write to a read-only file all the same, so the refusal has to come from a look at
    // the file's mode and not from a failed write. With --force the file is replaced, and it then
    // holds what the export prints.
    fs::permissions(folder.path() / "kept.txt", fs::perms::owner_read);
    const ProgramResult readOnly = Kwoindex({"export", "1", "--text", "-o", "kept.txt"});
    EXPECT_EQ(readOnly.exitCode, 1);
    EXPECT_EQ(readOnly.err, "kwoindex: kept.txt is read-only; --force replaces it.\n");
    EXPECT_EQ(test::ReadFileBytes(folder.path() / "kept.txt"), Bytes({'o', 'l', 'd'}));
    EXPECT_EQ(Kwoindex({"export", "1", "--text", "--force", "-o", "kept.txt"}).exitCode, 0);
    EXPECT_EQ(Text(test::ReadFileBytes(folder.path() / "kept.txt")),
              Kwoindex({"export", "1", "--text"}).out);
}

TEST_F(KwoIndexTest, OutputThatCannotBeWrittenIsAFailure) {
    for (const std::vector<std::string>& command : {std::vector<std::string>{"list"},
                                                    {"search", "title", "ice"},
                                                    {"check"},
                                                    {"export", "1", "--text"}}) {
        // The third argument is where standard output goes. A short output may wait in a buffer
        // until the program ends, so a program that ignored the result of its last flush would
        // report success with nothing written.
        const ProgramResult result = test::RunProgram(KWOINDEX_PROGRAM, command, "/dev/full");
        EXPECT_EQ(result.exitCode, 1) << command[0];
        EXPECT_EQ(result.err, "kwoindex: Disk full\n") << command[0];
    }
}

TEST_F(KwoIndexTest, AReadOnlyCatalogueIsReadAndNotWritten) {
    // The catalogue may only be read, while its folder is open to all. The backup needs that to
    // write copy.kwc. It also means that a new file could be put in the catalogue's place, and
    // import and rename-author must still leave it alone.
    fs::permissions(File(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::permissions(folder.path(), fs::perms::all);
    test::WriteFileBytes(folder.path() / "one.tsv", {'T', '\t', 'A', '\t', 'B', '\t', '1', '\t',
                                                     '2', '0', '2', '5', '\t', '9', '\n'});
    const Bytes before = test::ReadFileBytes(File());
    const std::string program = ProgramForAnyone(folder.path());
    // File modes do not bind root, so the commands run as an ordinary user; otherwise the two
    // writing commands would succeed on a machine that runs its tests as root.
    const std::string outcome = test::RunUnprivileged([&program] {
        std::string codes;
        for (const std::vector<std::string>& command :
             {std::vector<std::string>{"list"},
              {"check"},
              {"search", "title", "ice"},
              {"export", "1", "--text"},
              {"backup", "copy.kwc"},
              {"authors", "--variants"},
              {"import", "one.tsv"},
              {"rename-author", "Ann", "Lee", "A", "Lee"}}) {
            const ProgramResult result = test::RunProgram(program, command);
            // A command that succeeds has no error output and appears as its name and 0. The two
            // that would change the catalogue appear with 1 and their message. Joined in one
            // string, all eight outcomes are checked together.
            codes += command[0] + " " + std::to_string(result.exitCode) + " " + result.err;
        }
        return codes;
    });
    EXPECT_EQ(outcome,
              "list 0 check 0 search 0 export 0 backup 0 authors 0 import 1 "
              "kwoindex: The catalogue is read-only: nothing was changed.\n"
              "rename-author 1 kwoindex: The catalogue is read-only: nothing was changed.\n");
    EXPECT_EQ(test::ReadFileBytes(File()), before);
}

// Every author with articles and issues; the likely variants grouped; the unsure names.
TEST_F(KwoIndexTest, AuthorsListsEveryAuthorAndTheLikelyVariants) {
    test::WriteCatalogueFile(File(), {{"Ice", "Anne", "M\xFCller", "3", "2016", "8"},
                                      {"Fire", "Anne", "Muller", "4", "2016", "9"},
                                      {"Rock", "Anne", "M\xFCller", "5", "2017", "12"},
                                      {"Sea", "J.", "Doe", "6", "2017", "10"},
                                      {"Sky", "Jane", "Doe", "7", "2017", "10"},
                                      {"Sun", "John", "Doe", "8", "2017", "11"},
                                      {"Moon", "", "The Planetary Society", "1", "2019", "14"},
                                      {"Mars", "", "Planetary Society", "1", "2019", "15"}});
    const ProgramResult all = Kwoindex({"authors"});
    EXPECT_EQ(all.exitCode, 0);
    // The columns are the number of articles, the name, and the first and last issue. Anne Müller
    // has two articles, in issues 8 and 12. Names are kept apart as spelled here, so Muller
    // without the accent is an author of her own with one article.
    EXPECT_EQ(all.out,
              "1\tAnne Muller\tKWOQ9, 2016\tKWOQ9, 2016\n"
              "2\tAnne M\xC3\xBCller\tKWOQ8, 2016\tKWOQ12, 2017\n"
              "1\tJ. Doe\tKWOQ10, 2017\tKWOQ10, 2017\n"
              "1\tJane Doe\tKWOQ10, 2017\tKWOQ10, 2017\n"
              "1\tJohn Doe\tKWOQ11, 2017\tKWOQ11, 2017\n"
              "1\tPlanetary Society\tKWOQ15, 2019\tKWOQ15, 2019\n"
              "1\tThe Planetary Society\tKWOQ14, 2019\tKWOQ14, 2019\n");
    const ProgramResult variants = Kwoindex({"authors", "--variants"});
    EXPECT_EQ(variants.exitCode, 0);
    // A blank line parts the groups, and in the first group the name with more articles comes
    // first. The three Does are in neither group: J. could be Jane or John, so that name is left
    // to --unsure, which prints it with both candidates.
    EXPECT_EQ(variants.out,
              "2\tAnne M\xC3\xBCller\n1\tAnne Muller\n"
              "\n"
              "1\tPlanetary Society\n1\tThe Planetary Society\n");
    EXPECT_EQ(Kwoindex({"authors", "--unsure"}).out, "J. Doe\tJane Doe\tJohn Doe\n");
    EXPECT_EQ(Kwoindex({"authors", "--variants", "--unsure"}).exitCode, 2);

    // The editor's decision that two names are not one author holds here too.
    test::WriteFileBytes(
        folder.path() / "catalog.kwc.not-same-authors",
        Bytes{'\t', 'P', 'l', 'a', 'n',  'e',  't', 'a', 'r', 'y', ' ', 'S', 'o', 'c',
              'i',  'e', 't', 'y', '\t', '\t', 'T', 'h', 'e', ' ', 'P', 'l', 'a', 'n',
              'e',  't', 'a', 'r', 'y',  ' ',  'S', 'o', 'c', 'i', 'e', 't', 'y', '\n'});
    // The line written above holds two names, each as forename, TAB, surname, with another TAB
    // between them. Both societies have no forename, so it begins with a TAB and has two in a row
    // in the middle. The pair is then no longer offered as variants, while the other group stays.
    EXPECT_EQ(Kwoindex({"authors", "--variants"}).out, "2\tAnne M\xC3\xBCller\n1\tAnne Muller\n");
}

// The vocabulary from the command line: every subject with its articles, the variants, a merge,
// "see" applied to an import, "see also", and what each refuses.
TEST_F(KwoIndexTest, SubjectsAreListedMergedAndReferred) {
    test::WriteCatalogueFile(File(), {});
    // Adds the heading, so callers give articles only, and overwrites in.tsv each time. The result
    // is returned for the caller to check.
    const auto import = [&](const std::string& lines) {
        const std::string text = "title\tforename\tsurname\tpage\tyear\tissue\tsubjects\n" + lines;
        test::WriteFileBytes(folder.path() / "in.tsv", Bytes(text.begin(), text.end()));
        return Kwoindex({"import", "in.tsv"});
    };
    ASSERT_EQ(import("Ice\tAnn\tLee\t1\t2024\t1\tGlaciers; Ice ages\n"
                     "Moss\tBo\tKim\t2\t2024\t1\tglacier; Mosses\n"
                     "Rain\tCy\tOh\t3\t2024\t2\tGLACIERS\n"
                     "Snow\tDi\tNg\t4\t2024\t2\t\xC3\x89t\xC3\xA9\n")
                  .exitCode,
              0);
    // Spellings are counted apart until someone merges them, even where only case differs. É is
    // sorted as an e and so stands before the g, not after the plain letters.
    EXPECT_EQ(Kwoindex({"subjects"}).out,
              "1\t\xC3\x89t\xC3\xA9\n1\tglacier\n1\tGLACIERS\n1\tGlaciers\n1\tIce ages\n"
              "1\tMosses\n");
    EXPECT_EQ(Kwoindex({"subjects", "--variants"}).out, "1\tglacier\n1\tGLACIERS\n1\tGlaciers\n");
    // Articles are found by their subjects.
    EXPECT_EQ(Kwoindex({"find", "mosses"}).out, "1\tMoss\tBo Kim\t2\tKWOQ1, 2024\n");

    // Subjects are kept in the details file, so the merges must not touch a byte of the catalogue.
    const Bytes catalogueBefore = test::ReadFileBytes(File());
    EXPECT_EQ(Kwoindex({"rename-subject", "glacier", "Glaciers"}).out, "1 article changed\n");
    // GLACIERS and Glaciers differ in case only, yet one article is counted: the old name is
    // matched as it is spelled, and the article that has the new spelling already is not counted
    // as changed.
    EXPECT_EQ(Kwoindex({"rename-subject", "GLACIERS", "Glaciers"}).out, "1 article changed\n");
    EXPECT_EQ(test::ReadFileBytes(File()), catalogueBefore);
    EXPECT_EQ(Kwoindex({"subjects", "--variants"}).out, "");
    EXPECT_EQ(Kwoindex({"subject-see", "Ice sheets", "Glaciers"}).exitCode, 0);
    EXPECT_EQ(Kwoindex({"subject-see-also", "Glaciers", "Ice ages"}).exitCode, 0);
    ASSERT_EQ(import("Floe\tEd\tFo\t5\t2024\t3\tice sheets\n").exitCode, 0);
    // The four articles are Ice, Moss, Rain and the new Floe. Its subject was typed as ice sheets,
    // in small letters, and stored as Glaciers, so the reference applies without regard to case
    // and the term itself never appears in the list.
    EXPECT_EQ(Kwoindex({"subjects"}).out,
              "1\t\xC3\x89t\xC3\xA9\n4\tGlaciers\n1\tIce ages\n1\tMosses\n");

    const std::pair<std::vector<std::string>, std::string> refused[] = {
        {{"rename-subject", "Nothing", "Glaciers"},
         "kwoindex: no article's subject is \"Nothing\": nothing was changed\n"},
        {{"rename-subject", "Mosses", "Ice sheets"},
         "kwoindex: \"Ice sheets\" is not given to articles: it leads to \"Glaciers\". Nothing "
         "was changed.\n"},
        {{"subject-see", "Mosses", "Glaciers"},
         "kwoindex: \"Mosses\" is a subject of 1 article: rename it to \"Glaciers\" first. "
         "Nothing was changed.\n"},
        {{"subject-see", "Ice sheets", "Mosses", "--remove"},
         "kwoindex: \"Ice sheets\" does not lead to \"Mosses\": nothing was changed\n"},
        {{"subject-see-also", "Glaciers", "Mosses", "--remove"},
         "kwoindex: \"Glaciers\" has no see also \"Mosses\": nothing was changed\n"},
    };
    // Removing a reference that does not exist is a failure like the others, with exit code 1, so
    // a misspelt term is noticed instead of passing as done.
    for (const auto& [arguments, message] : refused) {
        const ProgramResult result = Kwoindex(arguments);
        EXPECT_EQ(result.exitCode, 1) << arguments[0];
        EXPECT_EQ(result.err, message);
    }
    EXPECT_EQ(Kwoindex({"subject-see", "Ice sheets", "Glaciers", "--remove"}).exitCode, 0);
    EXPECT_EQ(Kwoindex({"subject-see-also", "Glaciers", "Ice ages", "--remove"}).exitCode, 0);
    const auto store = DetailsStore::Open(File().string(), DetailsStore::Access::Read);
    // Both references were taken back above, so the store must be as if none had ever been made.
    EXPECT_EQ(store->References(), SubjectReferences{});
}

// A rename changes every article of that author, says how many, and takes the lock as an import
// does; a new name that does not fit its field or the code page is refused.
TEST_F(KwoIndexTest, RenameAuthorChangesEveryArticleOfTheAuthorOrNothing) {
    test::WriteCatalogueFile(File(), {{"Ice", "Anne", "Muller", "3", "2016", "8"},
                                      {"Fire", "Anne", "M\xFCller", "4", "2016", "9"},
                                      {"Rock", "Anne", "Muller", "5", "2017", "12"},
                                      {"Moon", "", "ESA", "1", "2019", "14"}});
    // The new name belongs to an author already there, so the rename also joins two authors: two
    // articles change, and the author then has three.
    const ProgramResult renamed =
        Kwoindex({"rename-author", "Anne", "Muller", "Anne", "M\xC3\xBCller"});
    EXPECT_EQ(renamed.exitCode, 0);
    EXPECT_EQ(renamed.out, "2 articles changed\n");
    EXPECT_EQ(Kwoindex({"authors"}).out,
              "3\tAnne M\xC3\xBCller\tKWOQ8, 2016\tKWOQ12, 2017\n"
              "1\tESA\tKWOQ14, 2019\tKWOQ14, 2019\n");
    EXPECT_EQ(Kwoindex({"rename-author", "", "ESA", "", "European Space Agency"}).out,
              "1 article changed\n");

    const Bytes before = test::ReadFileBytes(File());
    // Blanks and control characters at the ends come off before a name is checked, so a surname of
    // blank, TAB, blank counts as missing. The same characters between letters are refused. The
    // field holds 25 characters, and 26 is the first length too many. A letter outside the code
    // page is refused here, unlike in an import, which keeps it in the details.
    const std::pair<std::vector<std::string>, std::string> refused[] = {
        {{"rename-author", "No", "One", "Any", "One"},
         "kwoindex: no article's author is \"No One\": nothing was changed\n"},
        {{"rename-author", "Anne", "M\xC3\xBCller", "Anne", std::string(26, 'x')},
         "kwoindex: The surname is longer than the 25 characters its field holds: nothing was "
         "changed.\n"},
        {{"rename-author", "Anne", "M\xC3\xBCller", "\xCE\xA9mega", "M\xC3\xBCller"},
         "kwoindex: \"\xCE\xA9mega\" has a character the catalogue cannot hold: nothing was "
         "changed.\n"},
        // Held to the rules of an entry: a surname, no control character inside a part.
        {{"rename-author", "Anne", "M\xC3\xBCller", "", ""},
         "kwoindex: Author's Surname missing: nothing was changed.\n"},
        {{"rename-author", "Anne", "M\xC3\xBCller", "Anne", " \t "},
         "kwoindex: Author's Surname missing: nothing was changed.\n"},
        {{"rename-author", "Anne", "M\xC3\xBCller", "Anne", "M\xC3\xBCl\nler"},
         "kwoindex: The surname holds a control character (a line break, a TAB, an escape): "
         "nothing was changed.\n"},
        {{"rename-author", "Anne", "M\xC3\xBCller", "An\tne", "M\xC3\xBCller"},
         "kwoindex: The forename holds a control character (a line break, a TAB, an escape): "
         "nothing was changed.\n"},
        {{"rename-author", "Anne", "M\xC3\xBCller", "Anne", "\x1b[2J\x1b]0;x\x07Lee"},
         "kwoindex: The surname holds a control character (a line break, a TAB, an escape): "
         "nothing was changed.\n"},
        // The name looked for is shown as the list would show it, never raw.
        {{"rename-author", "\x1b[2J", "No\nOne", "Any", "One"},
         "kwoindex: no article's author is \" [2J No One\": nothing was changed\n"},
    };
    for (const auto& [arguments, err] : refused) {
        const ProgramResult result = Kwoindex(arguments);
        EXPECT_EQ(result.exitCode, 1) << err;
        EXPECT_EQ(result.err, err);
    }
    {
        // Each refusal above had its reason in the names. This rename is sound and is stopped by
        // the lock alone.
        const CatalogueLock window(File().string(), CatalogueLock::Holder::Window);
        EXPECT_EQ(Kwoindex({"rename-author", "Anne", "M\xC3\xBCller", "A", "M"}).err,
                  "kwoindex: The index is open in the program; close it first.\n");
    }
    // One comparison after all the attempts shows that none of them changed the file.
    EXPECT_EQ(test::ReadFileBytes(File()), before);
    EXPECT_EQ(Kwoindex({"rename-author", "Anne", "Muller"}).exitCode, 2);

    // Blanks at the ends are not stored: the name is the one the list shows.
    EXPECT_EQ(Kwoindex({"rename-author", "", "European Space Agency", " ", "  ESA \n"}).out,
              "1 article changed\n");
    const Bytes after = test::ReadFileBytes(File());
    // The forename begins at byte 59 and the surname at byte 85, 26 bytes on: one for the length
    // and 25 for the text. The 0 at byte 59 shows that a forename given as a blank was stored
    // empty; the 3 at byte 85, followed by ESA, shows that the blanks and the line break around
    // the surname were dropped.
    const auto moon = after.end() - 124;  // the last record; a name is its length, then its bytes
    EXPECT_EQ(moon[59], 0);
    EXPECT_EQ(std::string(moon + 85, moon + 89),
              "\x03"
              "ESA");
}

// A rename killed at any moment leaves the old catalogue or the renamed one, nothing between.
TEST_F(KwoIndexTest, ARenameKilledAtAnyMomentLeavesTheOldFileOrTheNew) {
    std::vector<Article> many;
    many.reserve(60000);
    // The 30000 articles with even numbers are by Ann Lee and alternate with those by Bo. The
    // changed records are thus spread over the whole file, and one written in part would equal
    // neither the old catalogue nor the new.
    for (int n = 0; n < 60000; ++n) {
        many.push_back(
            {"Title " + std::to_string(n), n % 2 == 0 ? "Ann" : "Bo", "Lee", "1", "2025", "9"});
    }
    test::WriteCatalogueFile(File(), many);
    const Bytes before = test::ReadFileBytes(File());
    // Thirteen killed runs, steps 0 to 12, with SIGKILL and SIGTERM in turn.
    const Bytes after = ExpectOldOrNewWhenKilled({"rename-author", "Ann", "Lee", "Ann", "Leigh"},
                                                 {SIGKILL, SIGTERM}, 12);
    // Names are stored in fields of fixed width, so Leigh in place of Lee changes bytes but not
    // the size of the file.
    EXPECT_EQ(after.size(), before.size());
    EXPECT_NE(after, before);
}

// The web catalogue of the catalogue named, with the magazine's name given; a folder of other
// files is refused and kept.
TEST_F(KwoIndexTest, PublishWritesTheWebCatalogueIntoAFolderOfItsOwn) {
    const ProgramResult published =
        Kwoindex({"publish", "web", "--title", "Star & Planet", File().string()});
    EXPECT_EQ(published.exitCode, 0) << published.err;
    std::ifstream home(folder.path() / "web/index.html");
    const std::string page((std::istreambuf_iterator<char>(home)), {});
    // The name is given as plain text and must be escaped in the page, since a bare & begins a
    // character reference in HTML.
    EXPECT_NE(page.find("<h1>Star &amp; Planet</h1>"), std::string::npos) << page;
    EXPECT_NE(page.find("40 articles in "), std::string::npos) << page;
    // What it wrote, as print-index says it.
    std::size_t pages = 0;
    // Counts the pages that really lie in the folder and its subfolders, so the number in the
    // program's message is checked against its work and not against a constant that each new kind
    // of page would make wrong.
    for (const auto& entry : fs::recursive_directory_iterator(folder.path() / "web")) {
        pages += entry.path().extension() == ".html" ? 1 : 0;
    }
    EXPECT_EQ(published.out, std::to_string(pages) + " pages and the search in web/\n");

    fs::create_directory("theirs");
    std::ofstream("theirs/page.html") << "theirs";
    const ProgramResult refused = Kwoindex({"publish", "theirs"});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.err,
              "kwoindex: theirs holds other files: a web catalogue is written only into an empty "
              "folder or over one written before.\n");
    EXPECT_EQ(Kwoindex({"publish", "web", "--sort", "title"}).exitCode, 2);
    EXPECT_EQ(Kwoindex({"publish"}).exitCode, 2);
}

// The options of each command, as a synopsis names them: the manual page's, and the usage that
// the command table makes.
std::map<std::string, std::set<std::string>> OptionsNamed(const std::string& synopsis,
                                                          const std::regex& commandLine) {
    // Goes through the text line by line. A match of `commandLine` opens a command, and the
    // options found from there on, on later lines too, belong to it until the next match, so a
    // synopsis that runs over several lines is read whole. The pattern must have the command's
    // name as its first group.
    std::map<std::string, std::set<std::string>> named;
    std::string command;
    std::istringstream lines(synopsis);
    // The character before the hyphen must be neither a small letter nor a hyphen, so the hyphen
    // inside rename-author begins no option. Group 2 leaves that character out: from
    // [--descending] it takes --descending.
    const std::regex option("(^|[^a-z-])(--?[a-z][a-z-]*)");
    for (std::string line; std::getline(lines, line);) {
        std::smatch start;
        if (std::regex_search(line, start, commandLine)) {
            command = start[1];
            // Makes the entry even when no option follows, so that a command without options still
            // counts in the comparison.
            named[command];
            // Goes on behind the command's name, so that only the rest of the line is searched for
            // options.
            line = start.suffix();
        }
        for (auto at = std::sregex_iterator(line.begin(), line.end(), option);
             at != std::sregex_iterator(); ++at) {
            // Options before the first command belong to none and are passed over.
            if (!command.empty()) {
                named[command].insert((*at)[2]);
            }
        }
    }
    return named;
}

TEST_F(KwoIndexTest, TheManualsSynopsisIsTheUsageOfEveryCommand) {
    const Bytes page = test::ReadFileBytes(KWO_MANUAL_PAGE);
    std::string manual(page.begin(), page.end());
    // Cuts the page to its synopsis. Should the heading ever be gone, find() gives npos and
    // substr() throws, so the test fails instead of reading the wrong part.
    manual = manual.substr(manual.find(".SH SYNOPSIS"));
    manual = manual.substr(0, manual.find("\n.B kwoindex\n"));  // before --help and --version
    // The manual's source writes a hyphen as a backslash and a hyphen. Turned into plain ones, its
    // options can be found by the same pattern as those of the usage.
    manual = std::regex_replace(manual, std::regex(R"(\\-)"), "-");
    const auto fromManual = OptionsNamed(manual, std::regex(R"(^\.B kwoindex ([a-z-]+))"));
    const std::string usage = Kwoindex({"--help"}).out;
    auto fromUsage = OptionsNamed(usage.substr(0, usage.find("kwoindex --help")),
                                  std::regex(R"(kwoindex ([a-z-]+))"));
    // Guards against two extractions that both come out empty, or short in the same way, and then
    // compare equal. The number has to follow when a command is added or removed.
    EXPECT_EQ(fromUsage.size(), 18U);
    EXPECT_EQ(fromManual, fromUsage);
    // Every option a command takes is in its synopsis, --output and -c aside, which the usage
    // and the manual name once for all.
    EXPECT_NE(usage.find("-o is also --output, --catalogue also -c"), std::string::npos);
    EXPECT_EQ(Kwoindex({"export", "1", "--html", "--output", "x.htm"}).exitCode, 0);
}

// The printed index is a program of its own beside kwoindex, or in the installed program's
// libexec folder: where neither is found, print-index says so and writes nothing.
TEST_F(KwoIndexTest, PrintIndexFindsItsProgramBesideOrInstalled) {
    // Both folders are made first, but only bin/ gets a program, so the first run finds its
    // companion in neither place.
    for (const fs::path& place : {fs::path("bin"), fs::path("libexec/voroduve")}) {
        fs::create_directories(place);
    }
    fs::copy_file(KWOINDEX_PROGRAM, "bin/kwoindex");
    // The copy in bin/ runs without the build folder's companion beside it. The message must name
    // the missing program and the reason, and the exit code is that of a failure, not of a usage
    // error.
    const ProgramResult alone = test::RunProgram((folder.path() / "bin/kwoindex").string(),
                                                 {"print-index", "-o", "index.pdf"});
    EXPECT_EQ(alone.exitCode, 1);
    EXPECT_EQ(alone.err,
              "kwoindex: the printed index needs kwoindex-print-index: No such file or "
              "directory\n");
    // libexec lies beside bin, so the companion is found from the program's own folder by one step
    // up, wherever the two folders are put.
    fs::copy_file(fs::path(KWOINDEX_PROGRAM).parent_path() / "kwoindex-print-index",
                  "libexec/voroduve/kwoindex-print-index");
    const ProgramResult installed = test::RunProgram((folder.path() / "bin/kwoindex").string(),
                                                     {"print-index", "-o", "index.pdf"});
    EXPECT_EQ(installed.exitCode, 0) << installed.err;
    // Compares from the first blank on, which leaves out the number of pages.
    EXPECT_EQ(installed.out.substr(installed.out.find(' ')), " pages written to index.pdf\n");
}

TEST_F(KwoIndexTest, UsageErrorsAndFailures) {
    // Code 2 covers a missing or surplus argument, an unknown command, field or sort key, an
    // option the command does not take, search words without a letter or digit, an empty folder
    // name, and a title that is not UTF-8 or holds a control character. A catalogue that cannot be
    // found is 1, since the command line itself is sound.
    const std::pair<std::vector<std::string>, int> cases[] = {
        {{}, 2},
        {{"frob"}, 2},
        {{"list", "--sort", "colour"}, 2},
        {{"list", "a.kwc", "b.kwc"}, 2},
        {{"search", "title"}, 2},
        {{"search", "colour", "x"}, 2},
        {{"export", "3"}, 2},
        {{"backup"}, 2},
        {{"list", "--force"}, 2},
        {{"list", "missing.kwc"}, 1},
        {{"find", "&", "''"}, 2},
        {{"publish", "web", "--title", "Caf\xe9"}, 2},
        {{"publish", ""}, 2},
        {{"publish", "web", "--title", "Two\nlines"}, 2},
        {{"citations", "--ris", "--title", "Tab\there"}, 2},
        {{"--help"}, 0},
    };
    for (const auto& [arguments, code] : cases) {
        const ProgramResult result = Kwoindex(arguments);
        EXPECT_EQ(result.exitCode, code) << testing::PrintToString(arguments);
        // A usage error of any kind comes with the usage text, on the error stream.
        if (code == 2) {
            EXPECT_NE(result.err.find("usage: kwoindex list"), std::string::npos);
        }
    }
    // Each failure names the file it is about.
    const std::pair<std::vector<std::string>, std::string> named[] = {
        {{"list", "missing.kwc"}, "kwoindex: missing.kwc: File not found\n"},
        {{"check", "missing.kwc"}, "kwoindex: missing.kwc: File not found\n"},
        {{"import", "missing.tsv"}, "kwoindex: missing.tsv: File not found\n"},
        {{"export", "1", "--text", "-o", "no/such/folder.txt"},
         "kwoindex: no/such/folder.txt: File not found\n"},
        {{"backup", "/no/such/medium/catalog.kwc"},
         "kwoindex: /no/such/medium/catalog.kwc: File not found\n"},
        {{"backup", "copy.kwc", "missing.kwc"}, "kwoindex: missing.kwc: File not found\n"},
    };
    // The file is named as the user typed it. Where two are given, the message must pick the one
    // at fault: in the last case the backup's target is fine and the catalogue to copy is missing.
    for (const auto& [arguments, err] : named) {
        EXPECT_EQ(Kwoindex(arguments).err, err) << testing::PrintToString(arguments);
    }
    // This text has to be changed together with the program's version.
    EXPECT_EQ(Kwoindex({"--version"}).out, "kwoindex 2.38\n");
}

}  // namespace
}  // namespace kwo

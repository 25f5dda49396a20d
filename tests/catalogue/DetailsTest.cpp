#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <random>
#include <thread>

#include "catalogue/details/ArticleDetails.h"
#include "catalogue/details/CatalogueDetails.h"
#include "catalogue/details/DetailsChange.h"
#include "catalogue/details/DetailsStore.h"
#include "catalogue/editing/ArticleDetailsEdit.h"
#include "catalogue/editing/AuthorVariants.h"
#include "catalogue/editing/EditEntry.h"
#include "catalogue/editing/RenameAuthor.h"
#include "catalogue/editing/Undo.h"
#include "catalogue/file/LoadCatalogue.h"
#include "catalogue/file/RecordFile.h"
#include "tests/support/CatalogueFixtures.h"
#include "tests/support/FaultyIo.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TestFolder.h"

namespace kwo {
namespace {

namespace fs = std::filesystem;
using test::Article;
using test::ScriptedPrompts;
using test::TestFolder;

ArticleDetails Whole(const std::string& abstract) {
    ArticleDetails details;
    details.abstract = abstract;
    return details;
}

EntryTexts Entry(const Article& a) {
    return {a.title, a.forename, a.surname, a.page, a.year, a.issue};
}

class DetailsTest : public ::testing::Test {
  protected:
    fs::path File() const { return folder.path() / "catalog.kwc"; }
    fs::path DetailsFile() const { return folder.path() / "catalog.kwd"; }

    void Write(const std::vector<Article>& articles) {
        test::WriteCatalogueFile(File(), articles);
        Load();
    }
    void Load() {
        catalogue.SetFile(CatalogueFile::InFolder(folder.str()));
        LoadCatalogue(catalogue, prompts);
    }
    // Saves a new article with its details, as the editor does.
    void Add(const Article& article, const std::optional<ArticleDetails>& details) {
        EditTarget target;
        ASSERT_EQ(SaveEntry(catalogue, history, prompts, Entry(article), target, details),
                  EntryCheck::Passed);
        Load();
    }
    // The abstract of every article of the catalogue as loaded, "" where it has no details.
    std::vector<std::string> Abstracts() {
        Load();
        std::vector<std::string> abstracts;
        const auto store = DetailsStore::Open(File().string(), DetailsStore::Access::Read);
        for (std::int32_t n = 1; n <= catalogue.Articles().ArticleCount; ++n) {
            const std::optional<ArticleDetails> details =
                store ? DetailsOfArticle(*store, catalogue.Articles(), n) : std::nullopt;
            abstracts.push_back(details ? details->abstract : "");
        }
        return abstracts;
    }
    std::vector<std::string> Unbound() {
        Load();
        std::vector<std::string> abstracts;
        const auto store = DetailsStore::Open(File().string(), DetailsStore::Access::Read);
        for (const DetailsRow& row : UnboundRows(*store, catalogue.Articles())) {
            abstracts.push_back(store->DetailsOf(row.id).abstract);
        }
        return abstracts;
    }
    // Rewrites the catalogue as a program that knows nothing of the details would.
    void WriteForeign(const std::vector<Article>& articles) {
        test::WriteCatalogueFile(File(), articles);
    }
    void Delete(std::int32_t record) {
        DeleteRecord(catalogue, history, record - 1, PickRecord(catalogue, record));
        Load();
    }

    TestFolder folder;
    Catalogue catalogue;
    EditHistory history;
    ScriptedPrompts prompts;
};

const Article One{"One", "Ann", "Lee", "1", "2020", "1"};
const Article Two{"Two", "Bo", "Ek", "2", "2020", "1"};
const Article Same{"Same", "Cy", "Oh", "3", "2020", "1"};

// A catalogue whose changes bring no details gets no details file.
// Whoever may write the catalogue may write its details: a new details file takes the
// catalogue's group and its read and write bits, whatever the umask.
TEST_F(DetailsTest, ANewDetailsFileTakesTheCataloguesGroupAndBits) {
    Write({One});
    const gid_t group = getuid() == 0 ? 4242 : getgid();
    ASSERT_EQ(chown(File().c_str(), static_cast<uid_t>(-1), group), 0);
    ASSERT_EQ(chmod(File().c_str(), 0664), 0);
    const mode_t was = umask(077);
    Add(Two, Whole("two"));
    umask(was);
    struct stat details {};
    ASSERT_EQ(stat(DetailsFile().c_str(), &details), 0);
    EXPECT_EQ(details.st_gid, group);
    EXPECT_EQ(details.st_mode & 0777, 0664U);
}

// Our own changes move the details with their articles: a delete before them, a change of
// their record, an undo; two identical records keep their own.
TEST_F(DetailsTest, DetailsFollowTheirArticlesThroughOurChanges) {
    Write({One, Two});
    Add(Same, Whole("first same"));
    Add(Two, std::nullopt);
    Add(Same, Whole("second same"));
    EXPECT_EQ(Abstracts(), (std::vector<std::string>{"", "", "first same", "", "second same"}));

    Delete(1);
    EXPECT_EQ(Abstracts(), (std::vector<std::string>{"", "first same", "", "second same"}));
    Delete(2);  // the first of the two identical records
    EXPECT_EQ(Abstracts(), (std::vector<std::string>{"", "", "second same"}));
    UndoLastEdit(catalogue, history);
    Load();
    EXPECT_EQ(Abstracts(), (std::vector<std::string>{"", "first same", "", "second same"}));

    // A change of the record keeps the details; a Save that brings details replaces them, and
    // its undo gives the old ones back.
    EditTarget target{EditMode::Change, true, 1, PickRecord(catalogue, 2)};
    ASSERT_EQ(SaveEntry(catalogue, history, prompts,
                        Entry({"Changed", "Cy", "Oh", "3", "2020", "1"}), target),
              EntryCheck::Passed);
    EXPECT_EQ(Abstracts(), (std::vector<std::string>{"", "first same", "", "second same"}));
    ASSERT_EQ(
        SaveEntry(catalogue, history, prompts, Entry({"Changed", "Cy", "Oh", "3", "2020", "1"}),
                  target, Whole("rewritten")),
        EntryCheck::Passed);
    EXPECT_EQ(Abstracts(), (std::vector<std::string>{"", "rewritten", "", "second same"}));
    UndoLastEdit(catalogue, history);
    EXPECT_EQ(Abstracts(), (std::vector<std::string>{"", "first same", "", "second same"}));
    UndoLastEdit(catalogue, history);
    EXPECT_EQ(Abstracts(), (std::vector<std::string>{"", "first same", "", "second same"}));

    // A rename keeps every renamed article's details.
    ASSERT_EQ(RenameAuthors(catalogue, history, {{"Cy", "Oh"}}, {"Cyd", "Oh"}), 2);
    EXPECT_EQ(Abstracts(), (std::vector<std::string>{"", "first same", "", "second same"}));
    EXPECT_TRUE(Unbound().empty());

    // The store is sound as SQLite itself reads it.
    const test::ProgramResult check =
        test::RunProgram("/usr/bin/sqlite3", {DetailsFile().string(), "PRAGMA integrity_check;"});
    EXPECT_EQ(check.out, "ok\n") << check.err;
}

// A program that knows nothing of the details rewrote the catalogue: every unchanged article
// keeps its details wherever it moved; details whose article changed or vanished, or whose
// identical records are no longer as many, are set aside and never given to another.
TEST_F(DetailsTest, ForeignEditsKeepOrSetAside) {
    const Article three{"Three", "Di", "Ng", "4", "2020", "2"};
    Write({});
    Add(One, Whole("one"));
    Add(Two, Whole("two"));
    Add(three, Whole("three"));
    Add(Same, Whole("same 1"));
    Add(Same, Whole("same 2"));

    struct Case {
        const char* what;
        std::vector<Article> file;
        std::vector<std::string> abstracts;
        std::vector<std::string> unbound;
    };
    const Article changedTwo{"Two!", "Bo", "Ek", "2", "2020", "1"};
    const Case cases[] = {
        {"a record deleted by a script",
         {One, three, Same, Same},
         {"one", "three", "same 1", "same 2"},
         {"two"}},
        {"two records swapped",
         {Two, One, three, Same, Same},
         {"two", "one", "three", "same 1", "same 2"},
         {}},
        {"one record changed",
         {One, changedTwo, three, Same, Same},
         {"one", "", "three", "same 1", "same 2"},
         {"two"}},
        {"one of two identical records deleted",
         {One, Two, three, Same},
         {"one", "two", "three", ""},
         {"same 1", "same 2"}},
        {"an older catalogue restored", {One, Two}, {"one", "two"}, {"three", "same 1", "same 2"}},
        {"the catalogue as it was",
         {One, Two, three, Same, Same},
         {"one", "two", "three", "same 1", "same 2"},
         {}},
    };
    for (const Case& c : cases) {
        WriteForeign(c.file);
        EXPECT_EQ(Abstracts(), c.abstracts) << c.what;
        EXPECT_EQ(Unbound(), c.unbound) << c.what;
    }
}

// A fault after the catalogue took the change (its folder cannot be flushed) leaves the change
// done, and the details moved with it.
TEST_F(DetailsTest, AFaultAfterTheCatalogueTookTheChangeLeavesTheDetailsMovedWithIt) {
    Write({});
    Add(Same, Whole("same 1"));
    Add(Same, Whole("same 2"));
    test::FaultyIo faulty(test::FaultyIo::Call::FolderOpen, 1, EACCES);
    catalogue.SetFile(CatalogueFile::InFolder(folder.str(), faulty));
    EXPECT_EQ(
        test::FailureOf([&] { DeleteRecord(catalogue, history, 0, PickRecord(catalogue, 1)); }),
        "");
    EXPECT_EQ(Abstracts(), (std::vector<std::string>{"same 2"}));
    EXPECT_TRUE(Unbound().empty());
}

// A process killed at any moment of our changes leaves every article with its own details once
// the next writer settles them: none lost, none on another article, none set aside.
// A writer stopped in the middle of a change (killed, or the machine off) leaves its journal
// beside the details file, which only a writer can put back: a reader that comes first finds
// the details as they were before the change, and the journal is gone.
TEST_F(DetailsTest, AReaderAfterAWriterStoppedInItsChangeFindsTheDetailsAsTheyWere) {
    Write({});
    Add(One, Whole("before"));
    // What such a writer leaves: copies of the file and of its journal, made while a change
    // larger than the writer's cache is in the file and not yet done.
    TestFolder stopped;
    fs::copy_file(File(), stopped.path() / "catalog.kwc");
    const std::string filled =
        "INSERT INTO filler SELECT randomblob(3000) FROM (WITH RECURSIVE c(i) AS (SELECT 1 "
        "UNION ALL SELECT i + 1 FROM c WHERE i < 100) SELECT i FROM c);";
    const std::string copied = ".shell cp '" + DetailsFile().string() + "' '" +
                               DetailsFile().string() + "-journal' '" + stopped.str() + "'";
    const test::ProgramResult changing = test::RunProgram(
        "/usr/bin/sqlite3", {DetailsFile().string(), "PRAGMA cache_size = 1;", "BEGIN;",
                             "UPDATE articles SET abstract = 'after';", "CREATE TABLE filler(x);",
                             filled, copied, "ROLLBACK;"});
    ASSERT_EQ(changing.exitCode, 0) << changing.err;
    const fs::path journal = stopped.path() / "catalog.kwd-journal";
    ASSERT_TRUE(fs::exists(journal));

    Catalogue copy;
    copy.SetFile(CatalogueFile::InFolder(stopped.str()));
    LoadCatalogue(copy, prompts);
    const auto store =
        DetailsStore::Open((stopped.path() / "catalog.kwc").string(), DetailsStore::Access::Read);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(DetailsOfArticle(*store, copy.Articles(), 1).value_or(ArticleDetails{}).abstract,
              "before");
    EXPECT_FALSE(fs::exists(journal));
}

TEST_F(DetailsTest, ChangesKilledAtAnyMomentLeaveEveryArticleItsOwnDetails) {
    constexpr int Articles = 300;
    std::vector<Article> articles;
    std::vector<ArticleDetails> details;
    for (int n = 0; n < Articles; ++n) {
        articles.push_back({"T" + std::to_string(n), "Ann", "Lee", "1", "2020", "1"});
        details.push_back(Whole("T" + std::to_string(n)));
        if (n == Articles / 3 || n == Articles / 2) {
            articles.push_back(Same);
            details.push_back(Whole(n == Articles / 3 ? "same 1" : "same 2"));
        }
    }
    std::vector<ArticleRecord> records;
    records.reserve(articles.size());
    for (const Article& article : articles) {
        records.push_back(test::MakeRecord(article));
    }
    const std::int32_t firstSame = Articles / 3 + 2;

    std::mt19937 random(7);
    for (int round = 0; round < 40; ++round) {
        fs::remove(DetailsFile());
        Write({});
        AppendRecords(catalogue, records, details);
        Load();

        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Deletes the first of the identical records and undoes it, over and over: each
            // moves the other's key and carries one article's details out and back.
            try {
                Catalogue mine;
                mine.SetFile(CatalogueFile::InFolder(folder.str()));
                EditHistory steps;
                ScriptedPrompts quiet;
                for (;;) {
                    LoadCatalogue(mine, quiet);
                    DeleteRecord(mine, steps, firstSame - 1, PickRecord(mine, firstSame));
                    UndoLastEdit(mine, steps);
                }
            } catch (...) {
                _exit(1);
            }
        }
        std::this_thread::sleep_for(
            std::chrono::microseconds(std::uniform_int_distribution<int>(200, 30000)(random)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the changes stopped on their own";

        {
            const auto store = DetailsStore::Open(File().string(), DetailsStore::Access::Write);
            RecordFile file = RecordFile::OpenForReading(catalogue.File().Io(), File().string());
            SettleDetails(*store, file, file.SizeInRecords());
        }
        Load();
        const std::vector<std::string> abstracts = Abstracts();
        std::vector<std::string> sames;
        for (std::int32_t n = 1; n <= catalogue.Articles().ArticleCount; ++n) {
            const std::string title(catalogue.Articles().Titles(static_cast<std::size_t>(n)));
            if (title == "Same") {
                sames.push_back(abstracts[static_cast<std::size_t>(n - 1)]);
            } else {
                ASSERT_EQ(abstracts[static_cast<std::size_t>(n - 1)], title) << round;
            }
        }
        // Killed between the delete and its undo, the first of them is gone with its details.
        EXPECT_TRUE(sames == (std::vector<std::string>{"same 1", "same 2"}) ||
                    sames == (std::vector<std::string>{"same 2"}))
            << round << ": " << sames.size();
        EXPECT_TRUE(Unbound().empty()) << round;
    }
}

// What Save cannot put into the record is kept whole in the details, and the details say no
// more than the record where it holds everything; the other details stay.
TEST(DetailsAfterSave, KeepsWholeWhatTheRecordCannotHold) {
    const auto record = [](const Article& article) { return test::MakeRecord(article); };
    const std::string dvorak = "Dvo\u0159\u00e1k";
    const std::string longTitle(70, 't');
    ArticleDetails withSubjects;
    withSubjects.subjects = {"Music"};
    struct Case {
        const char* what;
        std::optional<ArticleDetails> current;
        Article typed;   // UTF-8
        Article stored;  // as the record holds it
        std::optional<ArticleDetails> expected;
    };
    ArticleDetails wholeTitle;
    wholeTitle.title = longTitle;
    ArticleDetails wholeName;
    wholeName.authors = {{"Anton\u00edn", dvorak, false}};
    ArticleDetails subjectsAndName = withSubjects;
    subjectsAndName.authors = wholeName.authors;
    const Case cases[] = {
        {"all held", std::nullopt, {"Ice", "Ann", "Lee"}, {"Ice", "Ann", "Lee"}, std::nullopt},
        {"a long title",
         std::nullopt,
         {longTitle, "Ann", "Lee"},
         {longTitle.substr(0, 58), "Ann", "Lee"},
         wholeTitle},
        {"a name beyond the code page",
         std::nullopt,
         {"Ice", "Anton\u00edn", dvorak},
         {"Ice", "Anton\xed", "Dvo?\xe1k"},
         wholeName},
        {"other details stay",
         withSubjects,
         {"Ice", "Anton\u00edn", dvorak},
         {"Ice", "Anton\xed", "Dvo?\xe1k"},
         subjectsAndName},
        {"a whole name no longer needed",
         subjectsAndName,
         {"Ice", "Ann", "Lee"},
         {"Ice", "Ann", "Lee"},
         withSubjects},
        {"unchanged", withSubjects, {"Ice", "Ann", "Lee"}, {"Ice", "Ann", "Lee"}, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DetailsAfterSave(c.current, c.typed.title, c.typed.forename, c.typed.surname,
                                   record(c.stored)),
                  c.expected)
            << c.what;
    }
}

// The details panel's change of an article's details alone is a step Undo takes back; what does
// not fit the record is refused.
TEST_F(DetailsTest, ADetailsEditIsAStepUndoTakesBack) {
    Write({One, Two});
    ArticleDetails details = Whole("about two");
    details.subjects = {"Ice"};
    SaveDetails(catalogue, history, 2, details);
    EXPECT_EQ(Abstracts(), (std::vector<std::string>{"", "about two"}));
    details.abstract = "changed";
    SaveDetails(catalogue, history, 2, details);
    EXPECT_EQ(Abstracts(), (std::vector<std::string>{"", "changed"}));
    SaveDetails(catalogue, history, 1, Whole("one"));
    EXPECT_EQ(history.Size(), 3U);
    UndoLastEdit(catalogue, history);
    EXPECT_EQ(Abstracts(), (std::vector<std::string>{"", "changed"}));
    UndoLastEdit(catalogue, history);
    EXPECT_EQ(Abstracts(), (std::vector<std::string>{"", "about two"}));
    UndoLastEdit(catalogue, history);
    EXPECT_EQ(Abstracts(), (std::vector<std::string>{"", ""}));

    ArticleDetails otherAuthor;
    otherAuthor.authors = {{"Someone", "Else", false}};
    EXPECT_EQ(test::FailureOf([&] { SaveDetails(catalogue, history, 1, otherAuthor); }),
              "The first author must be the entry's author: change the entry in the editor.");
    ArticleDetails otherTitle;
    otherTitle.title = "Another title";
    EXPECT_EQ(test::FailureOf([&] { SaveDetails(catalogue, history, 1, otherTitle); }),
              "The whole title must be the title the entry holds, written out: change the entry "
              "in the editor.");
    EXPECT_TRUE(history.Empty());
}

// A rename reaches the author wherever the details name them, co-authors too, and its undo gives
// every name back; a name found only among co-authors is renamed without touching the file.
TEST_F(DetailsTest, ARenameReachesCoAuthorsAndItsUndoGivesThemBack) {
    Write({});
    ArticleDetails first;
    first.authors = {{"Cy", "Oh", false}, {"Bo", "Ek", false}};
    first.abstract = "first";
    ArticleDetails second;
    second.authors = {{"Ann", "Lee", false}, {"Cy", "Oh", false}, {"Di", "Ng", false}};
    second.abstract = "second";
    Add({"Ice", "Cy", "Oh", "1", "2020", "1"}, first);
    Add({"Fire", "Ann", "Lee", "2", "2020", "1"}, second);
    const auto authorsOf = [this](std::int32_t n) {
        Load();
        return DetailsOfRecord(catalogue, n).value_or(ArticleDetails{}).authors;
    };
    EXPECT_EQ(RenameAuthors(catalogue, history, {{"Cy", "Oh"}}, {"Cyd", "Oh"}), 2);
    Load();
    EXPECT_EQ(catalogue.Articles().Forenames(1), "Cyd");
    EXPECT_EQ(authorsOf(1),
              (std::vector<DetailsAuthor>{{"Cyd", "Oh", false}, {"Bo", "Ek", false}}));
    EXPECT_EQ(authorsOf(2), (std::vector<DetailsAuthor>{
                                {"Ann", "Lee", false}, {"Cyd", "Oh", false}, {"Di", "Ng", false}}));
    EXPECT_EQ(Abstracts(), (std::vector<std::string>{"first", "second"}));

    const std::vector<unsigned char> file = test::ReadFileBytes(File());
    EXPECT_EQ(RenameAuthors(catalogue, history, {{"Di", "Ng"}}, {"Dee", "Ng"}), 1);
    EXPECT_EQ(test::ReadFileBytes(File()), file);
    EXPECT_EQ(authorsOf(2)[2], (DetailsAuthor{"Dee", "Ng", false}));

    UndoLastEdit(catalogue, history);
    EXPECT_EQ(authorsOf(2)[2], (DetailsAuthor{"Di", "Ng", false}));
    UndoLastEdit(catalogue, history);
    Load();
    EXPECT_EQ(catalogue.Articles().Forenames(1), "Cy");
    EXPECT_EQ(authorsOf(1), first.authors);
    EXPECT_EQ(authorsOf(2), second.authors);
}

// Co-authors are authors of the list and of its variants as first authors are, named as a record
// would hold them; a rename of a name that stands in for a whole one renames the whole one too.
TEST_F(DetailsTest, CoAuthorsAreListedAndAStandInRenamesTheWholeName) {
    Write({});
    ArticleDetails ice;
    ice.authors = {{"Cy", "Oh", false}, {"Bo", "Ek", false}};
    ArticleDetails fire;
    fire.authors = {{"Anton", "Dvořák", false}, {"C.", "Oh", false}, {"", "ESA", true}};
    Add({"Ice", "Cy", "Oh", "1", "2020", "1"}, ice);
    Add({"Fire", "Anton", "Dvo?\xE1k", "2", "2020", "2"}, fire);
    Add({"Sea", "Bo", "Ek", "3", "2020", "3"}, std::nullopt);

    const auto details = CatalogueDetails::Of(File().string(), catalogue.Articles());
    const AuthorNames names(catalogue.Articles(), details.get());
    const std::vector<AuthorEntry> authors = ListAuthors(names);
    std::vector<std::pair<std::string, std::int32_t>> listed;
    listed.reserve(authors.size());
    for (const AuthorEntry& author : authors) {
        listed.emplace_back(names.Shown(author.name).view(), author.articles);
    }
    EXPECT_EQ(listed,
              (std::vector<std::pair<std::string, std::int32_t>>{
                  {"Anton Dvo?\xE1k", 1}, {"Bo Ek", 2}, {"C. Oh", 1}, {"Cy Oh", 1}, {"ESA", 1}}));
    EXPECT_EQ(authors[1].firstRecord, 1);  // a co-author of issue 1 before the author of issue 3
    EXPECT_EQ(authors[1].lastRecord, 3);
    EXPECT_EQ(FindAuthorVariants(names, authors).groups,
              (std::vector<std::vector<std::size_t>>{{2, 3}}));

    EXPECT_EQ(RenameAuthors(catalogue, history, {{"Anton", "Dvo?\xE1k"}}, {"Anton", "Dvorak"}), 1);
    Load();
    EXPECT_EQ(DetailsOfRecord(catalogue, 2).value().authors[0],
              (DetailsAuthor{"Anton", "Dvorak", false}));
    EXPECT_FALSE(
        DetailsRefusalFor(*DetailsOfRecord(catalogue, 2), catalogue.Articles().Records[2]));
    EXPECT_EQ(RenameAuthors(catalogue, history, {{"C.", "Oh"}}, {"Cy", "Oh"}), 1);
    EXPECT_EQ(DetailsOfRecord(catalogue, 2).value().authors[1], (DetailsAuthor{"Cy", "Oh", false}));
}

// Details set aside are offered with the record they were bound to; attached to an article that
// has none they are its own, dropped they are gone.
TEST_F(DetailsTest, DetailsSetAsideAreAttachedOrDropped) {
    Write({});
    Add(One, Whole("one"));
    Add(Two, Whole("two"));
    const Article changedOne{"One!", "Ann", "Lee", "1", "2020", "1"};
    WriteForeign({changedOne, Two, Same});
    Load();
    std::vector<DetailsSetAside> aside = DetailsSetAsideOf(catalogue);
    ASSERT_EQ(aside.size(), 1U);
    EXPECT_EQ(aside[0].details.abstract, "one");
    EXPECT_EQ(Trimmed(aside[0].record.title.view()), "One");
    EXPECT_EQ(test::FailureOf([&] { AttachDetails(catalogue, aside[0].id, 2); }),
              "The article has details of its own: drop the details set aside, or change the "
              "article's in the Article Details panel.");
    AttachDetails(catalogue, aside[0].id, 1);
    EXPECT_EQ(Abstracts(), (std::vector<std::string>{"one", "two", ""}));
    EXPECT_TRUE(DetailsSetAsideOf(catalogue).empty());

    WriteForeign({changedOne, Same});
    Load();
    aside = DetailsSetAsideOf(catalogue);
    ASSERT_EQ(aside.size(), 1U);
    DropDetails(catalogue, aside[0].id);
    EXPECT_TRUE(DetailsSetAsideOf(catalogue).empty());
    EXPECT_EQ(Abstracts(), (std::vector<std::string>{"one", ""}));
}

// Details the store can hold and those it refuses, in the user's words.
TEST(ArticleDetails, RefusalsNameWhatCannotBeKept) {
    const auto refusal = [](const auto& change) {
        ArticleDetails details;
        change(details);
        return DetailsRefusal(details).value_or("");
    };
    EXPECT_EQ(refusal([](ArticleDetails& d) {
                  d.title = "Dvo\u0159\u00e1k's \u201cNew World\u201d";
                  d.doi = "10.1000/xyz-123";
                  d.url = "https://example.org/a?b=c";
                  d.lastPage = "21";
                  d.authors = {{"Anton\u00edn", "Dvo\u0159\u00e1k", false}, {"", "ESA", true}};
                  d.subjects = {"Music", "Bohemia"};
                  d.abstract = std::string(10000, 'a');
              }),
              "");
    EXPECT_EQ(refusal([](ArticleDetails& d) { d.title = std::string(501, 'x'); }),
              "The title is longer than 500 characters.");
    // Characters are counted, not bytes: 500 two-byte letters are a title that fits.
    std::string wide;
    for (int k = 0; k < 500; ++k) {
        wide += "\u00e9";
    }
    EXPECT_EQ(refusal([&](ArticleDetails& d) { d.title = wide; }), "");
    EXPECT_EQ(refusal([](ArticleDetails& d) { d.doi = "10.abc/x"; }),
              "'10.abc/x' is not a DOI (10.NNNN/suffix).");
    EXPECT_EQ(refusal([](ArticleDetails& d) { d.doi = "11.1000/x"; }),
              "'11.1000/x' is not a DOI (10.NNNN/suffix).");
    EXPECT_EQ(refusal([](ArticleDetails& d) { d.url = "ftp://example.org"; }),
              "'ftp://example.org' is not a web address (http:// or https://).");
    EXPECT_EQ(refusal([](ArticleDetails& d) { d.url = "https:///path"; }),
              "'https:///path' is not a web address (http:// or https://).");
    EXPECT_EQ(refusal([](ArticleDetails& d) { d.subjects = {std::string(101, 's')}; }),
              "A subject is longer than 100 characters.");
    EXPECT_EQ(refusal([](ArticleDetails& d) { d.abstract = std::string(10001, 'a'); }),
              "The abstract is longer than 10,000 characters.");
    EXPECT_EQ(refusal([](ArticleDetails& d) { d.lastPage = "2a"; }),
              "The last page must be digits.");
    EXPECT_EQ(refusal([](ArticleDetails& d) {
                  d.authors = {{"Ann", "", false}};
              }),
              "An author has no family name.");
}

}  // namespace
}  // namespace kwo

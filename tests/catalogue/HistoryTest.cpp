/*
 * Checks that recorded changes of a catalogue can be taken back exactly, and that the history
 * agrees with the catalogue file even when a process dies or another program writes the file. The
 * fixture writes two plain articles and saves a third with details, which makes the first history
 * entry. Records lie in one file, details and history in a second beside it, and the catalogue
 * object is a loaded copy, so the helpers reload it after they write. Most comparisons are between
 * snapshots read back from disk.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <functional>

#include "catalogue/details/ArticleDetails.h"
#include "catalogue/details/ChangesElsewhere.h"
#include "catalogue/details/DetailsChange.h"
#include "catalogue/details/DetailsStore.h"
#include "catalogue/details/History.h"
#include "catalogue/editing/ArticleDetailsEdit.h"
#include "catalogue/editing/EditEntry.h"
#include "catalogue/editing/RenameAuthor.h"
#include "catalogue/editing/RevertChange.h"
#include "catalogue/editing/SubjectEdits.h"
#include "catalogue/editing/Undo.h"
#include "catalogue/file/CatalogueError.h"
#include "catalogue/file/LoadCatalogue.h"
#include "catalogue/file/RecordFile.h"
#include "catalogue/text/Windows1252.h"
#include "tests/support/CatalogueFixtures.h"
#include "tests/support/FaultyIo.h"
#include "tests/support/TestFolder.h"

namespace kwo {
namespace {

namespace fs = std::filesystem;
using test::Article;
using Bytes = std::vector<unsigned char>;

// Details a record of any author and title may have.
ArticleDetails Pages(const std::string& lastPage) {
    ArticleDetails details;
    details.lastPage = lastPage;
    details.subjects = {"Mosses"};
    return details;
}

ArticleDetails Whole(const std::string& title, const std::string& lastPage) {
    ArticleDetails details;
    details.title = title;
    details.lastPage = lastPage;
    details.authors = {{"Ann", "Lee", false}, {"", "ESA", true}};
    details.subjects = {"Glaciers"};
    return details;
}

const Article One{"One", "Ann", "Lee", "1", "2020", "1"};
const Article Two{"Two", "Bo", "Ek", "2", "2020", "1"};
const Article Three{"Three", "Cy", "Oh", "3", "2021", "2"};

// The catalogue's bytes and every article's details, as loaded: what a revert must give back.
struct Articles {
    // The whole file is compared byte for byte, so a record put back in the wrong place counts as
    // a difference too.
    Bytes records;
    // Article n stands at n - 1, and is empty where the article has no details or there is no
    // store.
    std::vector<std::optional<ArticleDetails>> details;
    SubjectReferences references;
    // Only the details are kept, without the ids they are set aside under, so ids take no part in
    // the comparison.
    std::vector<ArticleDetails> setAside;
    bool operator==(const Articles&) const = default;
};

// The members are public because the tests' tables hold lambdas that reach them through a
// HistoryTest reference, which protected access would not allow.
class HistoryTest : public ::testing::Test {
  public:
    fs::path File() const { return folder.path() / "catalog.kwc"; }

    // One and Two are written straight to the file and leave no history. Three goes through the
    // editor, so each test starts with one entry, change 1, named after the title in the details.
    void SetUp() override {
        test::WriteCatalogueFile(File(), {One, Two});
        Load();
        Save(Three, Whole("Three Whole Words", "5"));
    }
    void Load() {
        catalogue.SetFile(CatalogueFile::InFolder(folder.str()));
        LoadCatalogue(catalogue, prompts);
    }
    // With overwriting at 0 the article is added, otherwise it replaces the record of that number,
    // counted from 1. Passing no details when overwriting keeps those the article has.
    void Save(const Article& article, const std::optional<ArticleDetails>& details,
              std::int32_t overwriting = 0) {
        EditTarget target;
        if (overwriting > 0) {
            target.mode = EditMode::Change;
            target.filledForChange = true;
            // Positions count from 0 and record numbers from 1: overwriting record 3 means
            // position 2.
            target.position = overwriting - 1;
            target.picked = PickRecord(catalogue, overwriting);
        }
        // A failed assertion returns from this helper only, before the reload; the calling test
        // goes on.
        ASSERT_EQ(SaveEntry(catalogue, session, prompts,
                            {article.title, article.forename, article.surname, article.page,
                             article.year, article.issue},
                            target, details),
                  EntryCheck::Passed);
        Load();
    }
    // Loading first makes the snapshot show what is on disk and not what an edit left in memory.
    Articles Now() {
        Load();
        Articles now{test::ReadFileBytes(File()), {}, ReferencesOf(catalogue), {}};
        const auto store = DetailsStore::Open(File().string(), DetailsStore::Access::Read);
        for (std::int32_t n = 1; n <= catalogue.Articles().ArticleCount; ++n) {
            now.details.push_back(store ? DetailsOfArticle(*store, catalogue.Articles(), n)
                                        : std::nullopt);
        }
        for (const DetailsSetAside& aside : DetailsSetAsideOf(catalogue)) {
            now.setAside.push_back(aside.details);
        }
        return now;
    }
    // The newest change comes first, which Newest and the tests' indexes rely on. Without a store
    // the list is empty.
    std::vector<HistoryEntry> Entries() const {
        std::vector<HistoryEntry> entries;
        if (const auto store = DetailsStore::Open(File().string(), DetailsStore::Access::Read)) {
            store->ForEachHistory([&](const HistoryEntry& entry) { entries.push_back(entry); });
        }
        return entries;
    }
    // Needs at least one entry, which the save in SetUp provides.
    std::int64_t Newest() const { return Entries().front().id; }
    std::string Revert(std::int64_t id) {
        std::string what = RevertChange(catalogue, id);
        Load();
        return what;
    }
    // Gives the message of a refused revert, or an empty string if the revert went through. It
    // does not reload the catalogue.
    std::string Refusal(std::int64_t id) {
        try {
            RevertChange(catalogue, id);
        } catch (const CatalogueError& refusal) {
            // The error carries its text in the catalogue's encoding, while the expected messages
            // are UTF-8.
            return Utf8FromCatalogue(refusal.what());
        }
        return "";
    }

    // Declared first and so destroyed last: the folder outlives the catalogue that works in it.
    test::TestFolder folder;
    Catalogue catalogue;
    EditHistory session;
    test::ScriptedPrompts prompts;
};

// Every kind of change, reverted, gives back the catalogue's bytes and every article's details
// as they were; the revert, reverted, gives back what the change made.
TEST_F(HistoryTest, EveryKindOfChangeRevertsToTheArticlesBeforeIt) {
    const ArticleRecord one = RecordFromEntry({"One", "Ann", "Lee", "1", "2020", "1"});
    // A row's optional before step prepares the state its change needs, such as an edit to undo.
    // It runs ahead of the first snapshot, so the reverts are not expected to take it back.
    const struct {
        const char* name;
        std::function<void(HistoryTest&)> change;
        std::function<void(HistoryTest&)> before = nullptr;
    } changes[] = {
        {"add", [](HistoryTest& t) { t.Save(Two, Whole("Two Again", "")); }},
        {"change with details",
         [](HistoryTest& t) { t.Save(Three, Whole("Other Words", "9"), 3); }},
        {"change keeping details",
         [](HistoryTest& t) {
             t.Save({"Three!", "Cy", "Oh", "3", "2021", "2"}, std::nullopt, 3);
         }},
        {"delete with details",
         [](HistoryTest& t) {
             DeleteRecord(t.catalogue, t.session, 2, PickRecord(t.catalogue, 3));
         }},
        {"delete in the middle",
         [](HistoryTest& t) {
             // The first record has others after it, so the revert must return it to its old place
             // for the bytes to match.
             DeleteRecord(t.catalogue, t.session, 0, PickRecord(t.catalogue, 1));
         }},
        {"import",
         [&one](HistoryTest& t) {
             // The first two are the same entry as the catalogue's article One, and only the
             // second has details, so the revert must take away the right copies and leave the
             // original its own state.
             const ArticleRecord records[] = {
                 one, one, RecordFromEntry({"Four", "", "ESA", "4", "2022", "3"})};
             const ArticleDetails details[] = {{}, Whole("One More", "2"), {}};
             AppendRecords(t.catalogue, records, details, "import of 3 articles from x.tsv");
         }},
        {"import recorded in pieces",
         [&one](HistoryTest& t) {
             std::vector<ArticleRecord> records;
             std::vector<ArticleDetails> details(2500);
             for (std::size_t k = 0; k < details.size(); ++k) {
                 // Copies of One fall at 0, 500, 1000, 1500 and 2000, the details below at 3, 703,
                 // 1403 and 2103, so both are spread over the whole import.
                 records.push_back(k % 500 == 0 ? one
                                                : RecordFromEntry({"Piece " + std::to_string(k), "",
                                                                   "Kim", "1", "2023", "4"}));
                 if (k % 700 == 3) {
                     details[k] = Whole("Piece " + std::to_string(k) + " Whole", "2");
                 }
             }
             AppendRecords(t.catalogue, records, details, "import of 2500 articles");
         }},
        {"rename",
         [](HistoryTest& t) {
             RenameAuthors(t.catalogue, t.session, {{"Ann", "Lee"}}, {"Anne", "Lee"});
         }},
        {"details edit",
         [](HistoryTest& t) { SaveDetails(t.catalogue, t.session, 3, Pages("7")); }},
        {"details given",
         [](HistoryTest& t) { SaveDetails(t.catalogue, t.session, 1, Pages("4")); }},
        {"see", [](HistoryTest& t) { AddSee(t.catalogue, "Ice sheets", "Glaciers"); }},
        {"see removed", [](HistoryTest& t) { RemoveSee(t.catalogue, "Ice sheets", "Glaciers"); },
         [](HistoryTest& t) { AddSee(t.catalogue, "Ice sheets", "Glaciers"); }},
        {"subject rename with its references",
         [](HistoryTest& t) { RenameSubjects(t.catalogue, t.session, {"Glaciers"}, "Ice"); },
         [](HistoryTest& t) { AddSeeAlso(t.catalogue, "Glaciers", "Mosses"); }},
        {"subject rename",
         [](HistoryTest& t) { RenameSubjects(t.catalogue, t.session, {"Glaciers"}, "Ice"); }},
        {"undo of a details edit", [](HistoryTest& t) { UndoLastEdit(t.catalogue, t.session); },
         [](HistoryTest& t) { SaveDetails(t.catalogue, t.session, 3, ArticleDetails{}); }},
        {"undo of a delete", [](HistoryTest& t) { UndoLastEdit(t.catalogue, t.session); },
         [](HistoryTest& t) {
             // The undo finds this edit in the session, which stays as it is when the snapshot in
             // between reloads the catalogue.
             DeleteRecord(t.catalogue, t.session, 1, PickRecord(t.catalogue, 2));
         }},
        {"undo of a rename", [](HistoryTest& t) { UndoLastEdit(t.catalogue, t.session); },
         [](HistoryTest& t) {
             RenameAuthors(t.catalogue, t.session, {{"Ann", "Lee"}}, {"Anne", "Lee"});
         }},
        {"drop of details set aside",
         [](HistoryTest& t) { DropDetails(t.catalogue, DetailsSetAsideOf(t.catalogue).at(0).id); },
         [](HistoryTest& t) {
             // Article 1 needs details first, or there would be no row to set aside and value()
             // would throw.
             SaveDetails(t.catalogue, t.session, 1, Pages("9"));
             const auto store = DetailsStore::Open(t.File().string(), DetailsStore::Access::Write);
             store->SetAside(DetailsRowOf(*store, t.catalogue.Articles(), 1).value());
         }},
    };
    // The rows share one catalogue. Each ends at its own start state, which includes what its
    // before step did, so later rows build on it: the reference added for "see removed" is still
    // there for the subject renames. Moving a row can change what the others run on.
    for (const auto& change : changes) {
        SCOPED_TRACE(change.name);
        if (change.before) {
            change.before(*this);
        }
        const Articles start = Now();
        change.change(*this);
        const Articles changed = Now();
        // A row that changed nothing would pass all the comparisons below without testing a
        // revert.
        ASSERT_NE(changed, start);
        // Taken before reverting, since the revert adds an entry of its own and becomes the
        // newest.
        const std::int64_t made = Newest();
        EXPECT_EQ(Revert(made), "revert of " + std::to_string(made) + ": " + Entries()[0].what);
        EXPECT_EQ(Now(), start);
        Revert(Newest());
        EXPECT_EQ(Now(), changed);
        // Takes back the second revert in turn, which also returns the catalogue to the start
        // state for the next row.
        Revert(Newest());
        EXPECT_EQ(Now(), start);
        // Drops the edits remembered for undo, so that an undo in a later row cannot reach back
        // into this one.
        session.Forget();
    }
}

// A change without details is kept too, named by who made it, when and with what.
TEST_F(HistoryTest, AChangeIsKeptWithWhoWhenWhatAndTheProgram) {
    // The name is set apart from any catalogue or fixture, so the test puts the usual one back at
    // its end.
    SetChangingProgram("kwoindex import");
    const auto before = static_cast<std::int64_t>(std::time(nullptr));
    Save({"Ferns of the Moor", "Zoë", "Ek", "4", "2022", "3"}, std::nullopt);
    DeleteRecord(catalogue, session, 0, PickRecord(catalogue, 1));
    const std::vector<HistoryEntry> entries = Entries();
    ASSERT_EQ(entries.size(), 3U);
    EXPECT_EQ(entries[0].what, "delete of 'One'");
    EXPECT_EQ(entries[1].what, "add of 'Ferns of the Moor'");
    EXPECT_EQ(entries[2].what, "add of 'Three Whole Words'");
    EXPECT_EQ(entries[0].who, LoginName());
    EXPECT_EQ(entries[0].program, "kwoindex import");
    EXPECT_GE(entries[0].at, before);
    // A minute's allowance keeps a slow run from failing.
    EXPECT_LE(entries[0].at, before + 60);
    const auto store = DetailsStore::Open(File().string(), DetailsStore::Access::Read);
    const std::optional<HistoryEntry> whole = store->HistoryOf(entries[0].id);
    ASSERT_TRUE(whole);
    ASSERT_EQ(whole->edits.size(), 1U);
    EXPECT_EQ(whole->edits[0].kind, HistoryEdit::Kind::Delete);
    EXPECT_EQ(whole->edits[0].position, 0);
    // One never had details, and the history shows that as empty details.
    EXPECT_EQ(whole->edits[0].detailsBefore, ArticleDetails{});
    SetChangingProgram("kwoindex");
}

// A later change of the same articles stands in the way until it is reverted; a change is
// reverted once.
TEST_F(HistoryTest, ALaterChangeOfTheSameArticlesIsRevertedFirst) {
    const std::int64_t added = Newest();
    Save({"Three", "Cy", "Oh", "30", "2021", "2"}, std::nullopt, 3);
    const std::int64_t changed = Newest();
    Save(Two, std::nullopt);  // another article: no obstacle
    const Articles now = Now();
    // The refusal names the later change of Three and passes over the newer add of Two, which
    // touched another article.
    EXPECT_EQ(Refusal(added), "Nothing was reverted: change " + std::to_string(changed) +
                                  " (change of 'Three') changed the same articles "
                                  "later. Revert it first.");
    EXPECT_EQ(Now(), now);
    Revert(changed);
    EXPECT_EQ(Refusal(changed), "Nothing was reverted: change " + std::to_string(changed) +
                                    " (change of 'Three') was reverted already, by "
                                    "change " +
                                    std::to_string(Newest()) + ".");
    // Once the later change is reverted, neither it nor its revert blocks the first one any more.
    Revert(added);
    // Three articles from SetUp and the added Two make four, less the add just reverted.
    EXPECT_EQ(catalogue.Articles().ArticleCount, 3);
    EXPECT_EQ(Refusal(999), "The history holds no change 999.");
    // The vocabulary's references alike.
    AddSee(catalogue, "Ice sheets", "Glaciers");
    // The later reference joins a different pair of subjects and still blocks this one: references
    // are not told apart the way articles are.
    const std::int64_t see = Newest();
    AddSeeAlso(catalogue, "Glaciers", "Mosses");
    EXPECT_EQ(Refusal(see), "Nothing was reverted: change " + std::to_string(Newest()) +
                                " (see also from 'Glaciers' to 'Mosses') changed the subjects' "
                                "references later. Revert it first.");
}

// What a change left and another program took away cannot be taken back: nothing is written.
TEST_F(HistoryTest, ARevertRefusesWhatTheCatalogueNoLongerHolds) {
    test::WriteCatalogueFile(File(), {One, Two});
    const Bytes before = test::ReadFileBytes(File());
    // The catalogue object was not reloaded and still holds Three, so the refusal has to come from
    // looking at the file.
    EXPECT_EQ(Refusal(Newest()),
              "Nothing was reverted: the catalogue no longer holds 'Three', which change 1 left. "
              "Another program has changed it since.");
    EXPECT_EQ(test::ReadFileBytes(File()), before);
}

// A program that keeps no history changed the catalogue: the window's next open (or else the
// next change of ours) keeps what it did as a change of its own first, which a revert takes
// back.
TEST_F(HistoryTest, AChangeByAnotherProgramIsKeptAtTheNextChangeAndReverted) {
    // Kept from before the outside change, to compare the details of Three at the end.
    const Articles ours = Now();
    // A script: Two rewritten in place, One taken away, Four added.
    test::WriteCatalogueFile(File(), {{"Two", "Bo", "Ek", "22", "2020", "1"},
                                      {"Three", "Cy", "Oh", "3", "2021", "2"},
                                      {"Four", "Di", "Ng", "4", "2022", "3"}});
    Load();
    // Noticed as the window opens it, once.
    NoticeChangesElsewhere(File().string());
    // The second call must find nothing new; another entry would break the count of three below.
    NoticeChangesElsewhere(File().string());
    Save({"Five", "Ed", "Ho", "5", "2023", "4"}, std::nullopt);
    const std::vector<HistoryEntry> entries = Entries();
    ASSERT_EQ(entries.size(), 3U);
    EXPECT_EQ(entries[0].what, "add of 'Five'");
    // A rewritten record counts on both sides: the new Two and Four are added, the old Two and One
    // taken away. Three is unchanged and does not count.
    EXPECT_EQ(entries[1].what, "changed elsewhere: 2 added, 2 taken away");
    EXPECT_EQ(entries[1].program, "another program");
    Revert(entries[0].id);
    // Newest first: with Five gone, the file is again as the other program left it.
    Revert(entries[1].id);
    // The articles are back, those it took away at the end, with their details.
    const std::vector<std::string> titles = {"Three", "One", "Two"};
    // Taking away the new Two and Four leaves Three alone; One and the old Two are then appended,
    // which gives the order Three, One, Two.
    ASSERT_EQ(catalogue.Articles().ArticleCount, 3);
    for (std::int32_t n = 1; n <= 3; ++n) {
        EXPECT_EQ(catalogue.Articles().Titles(static_cast<std::size_t>(n)),
                  titles[static_cast<std::size_t>(n - 1)]);
    }
    // Three was the third article and is now the first, and its details followed it.
    EXPECT_EQ(Now().details[0], ours.details[2]);
    // Nothing more was noticed: the revert left the file as the history knows it.
    Save({"Six", "Fa", "Iv", "6", "2023", "4"}, std::nullopt);
    // The entry just below the add of Six is the revert; a change noticed in between would stand
    // there instead.
    EXPECT_EQ(Entries()[1].what,
              "revert of " + std::to_string(entries[1].id) + ": " + entries[1].what);
}

// The history keeps a year or the last thousand changes, whichever is more, within its most.
TEST_F(HistoryTest, TheHistoryDropsItsOldestChangesBeyondItsBounds) {
    const auto now = static_cast<std::int64_t>(std::time(nullptr));
    {
        const auto store = DetailsStore::Open(File().string(), DetailsStore::Access::Write);
        store->InTransaction([&] {
            for (int n = 0; n < 1010; ++n) {
                HistoryEntry entry = NewHistoryEntry({}, "old " + std::to_string(n));
                // Dated 732 days back, so age no longer protects these entries and only the count
                // of a thousand does.
                entry.at = now - std::int64_t{2} * 366 * 24 * 3600;
                store->AddHistory(entry, 0);
            }
        });
    }
    // The next change of the catalogue lets them go: the thousand newest stay however old.
    Save(Two, std::nullopt);
    const auto store = DetailsStore::Open(File().string(), DetailsStore::Access::Write);
    // One entry from SetUp, 1010 old ones and this save make 1012, so the twelve oldest, old 0 to
    // old 11, are dropped.
    EXPECT_EQ(store->SizeOfHistory().changes, 1000);
    store->InTransaction([&] {
        for (int n = 0; n < 20; ++n) {
            store->AddHistory(NewHistoryEntry({}, "new " + std::to_string(n)), 0);
        }
    });
    EXPECT_EQ(store->SizeOfHistory().changes, 1000);
    // The oldest went first: the recent first change of the catalogue stays.
    const std::vector<HistoryEntry> kept = Entries();
    // Twenty more entries push out old 12 to old 31, which leaves old 32 as the oldest by date.
    // SetUp's entry is still listed last because it was recorded first, though its date is recent.
    EXPECT_EQ(kept[kept.size() - 2].what, "old 32");
    EXPECT_EQ(kept.back().what, "add of 'Three Whole Words'");
    // An import of its own beyond the most: every older change goes, the import stays.
    store->SetHistoryLimit(1);  // a megabyte at the least
    // Enough records for this single entry to exceed the limit by itself, as the byte count at the
    // end confirms.
    std::vector<ArticleRecord> records(9000,
                                       RecordFromEntry({"Many", "", "ESA", "1", "2022", "3"}));
    AppendRecords(catalogue, records);
    const std::vector<HistoryEntry> entries = Entries();
    ASSERT_EQ(entries.size(), 1U);
    EXPECT_EQ(entries[0].what, "import of 9000 articles");
    EXPECT_GT(store->SizeOfHistory().bytes, 1000000);
}

// A change or a revert killed at any moment leaves the catalogue and its history together: the
// entry is there once the catalogue took the change, and never without it.
TEST_F(HistoryTest, AKillLeavesAChangeAndItsEntryTogether) {
    // The rename is the step that makes the change count: a process killed before it leaves the
    // old file, one killed after it the new file.
    const struct {
        const char* name;
        test::FaultyIo::Call call;
        bool taken;  // the catalogue holds the change when the process ends
    } kills[] = {
        {"while writing", test::FaultyIo::Call::Write, false},
        {"before the rename", test::FaultyIo::Call::Rename, false},
        {"after the rename", test::FaultyIo::Call::FolderOpen, true},
    };
    const std::function<void(HistoryTest&)> changes[] = {
        [](HistoryTest& t) { DeleteRecord(t.catalogue, t.session, 0, PickRecord(t.catalogue, 1)); },
        [](HistoryTest& t) { RevertChange(t.catalogue, 1); },
    };
    // Both files are saved and put back before each of the six runs, since the history in one has
    // to match the records in the other.
    const Bytes records = test::ReadFileBytes(File());
    const Bytes details = test::ReadFileBytes(folder.path() / "catalog.kwd");
    for (const auto& change : changes) {
        for (const auto& kill : kills) {
            SCOPED_TRACE(kill.name);
            test::WriteFileBytes(File(), records);
            test::WriteFileBytes(folder.path() / "catalog.kwd", details);
            Load();
            // The kill ends only the child, and the parent then inspects the files it left.
            const pid_t child = ::fork();
            if (child == 0) {
                test::FaultyIo io(kill.call, 1, test::FaultyIo::Kill);
                // Same path, but file access now goes through the failing io, which lives in this
                // block until the change has run.
                catalogue.SetFile(CatalogueFile(catalogue.File().Path(), io));
                change(*this);
                ::_exit(0);
            }
            int status = 0;
            ::waitpid(child, &status, 0);
            // If the kill never struck, the child would leave through _exit and this check would
            // stop the test.
            ASSERT_TRUE(WIFSIGNALED(status));
            EXPECT_EQ(test::ReadFileBytes(File()) != records, kill.taken);
            // Readers see the change the catalogue holds before anyone settles it.
            EXPECT_EQ(ChangesOf(catalogue).size(), kill.taken ? 2U : 1U);
            // The next writer settles what the killed one left.
            {
                const auto store = DetailsStore::Open(File().string(), DetailsStore::Access::Write);
                // Opened for reading only: settling compares the store with the catalogue file and
                // leaves that file as it is.
                RecordFile file = RecordFile::OpenForReading(SystemFileIo(), File().string());
                SettleDetails(*store, file, file.SizeInRecords());
            }
            // Now the store by itself must agree: it holds SetUp's entry, and the killed change's
            // entry only if the catalogue took that change.
            EXPECT_EQ(Entries().size(), kill.taken ? 2U : 1U);
        }
    }
}

}  // namespace
}  // namespace kwo

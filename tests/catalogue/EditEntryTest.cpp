#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstring>
#include <filesystem>

#include "catalogue/editing/EditEntry.h"
#include "catalogue/file/CatalogueError.h"
#include "catalogue/file/LoadCatalogue.h"
#include "tests/support/CatalogueFixtures.h"
#include "tests/support/TestFolder.h"

namespace kwo {
namespace {

using test::Article;
using test::ScriptedPrompts;
using test::TestFolder;
using Bytes = std::vector<unsigned char>;

// The texts are matched to the fields of EntryTexts by position alone, so the order here must
// follow that struct.
EntryTexts Entry(const Article& a) {
    return {a.title, a.forename, a.surname, a.page, a.year, a.issue};
}

// Passes every check without a question; tests copy it and alter the one field they are about.
const Article Full{"Ice", "Ann", "Lee", "7", "2016", "8"};

// Several cases carry more than one fault, and these pin the order of the checks. With surname and
// page both empty, only the page is reported; with both names empty, only the surname is asked
// about, and a yes passes the entry without a second question about the forename.
TEST(ValidateEntry, FirstFailingCheckAloneIsReported) {
    struct Case {
        Article entry;
        // The reply given to a question, should one be asked; the first case passes with false
        // because nothing is asked.
        bool answer;
        // Empty when no prompt at all may appear; otherwise exactly one prompt of this kind is
        // expected.
        const char* kind;
        const char* message;
        EntryCheck result;
    };
    const Case cases[] = {
        {Full, false, "", "", EntryCheck::Passed},
        {{"", "", "", "", "", ""},
         true,
         "plain",
         "Article Title is missing",
         EntryCheck::TitleMissing},
        {{"Ice", "Ann", "", "", "2016", "8"},
         true,
         "plain",
         "Page number is missing",
         EntryCheck::PageMissing},
        {{"Ice", "Ann", "Lee", "7", "", ""},
         true,
         "plain",
         "Year of issue is missing",
         EntryCheck::YearMissing},
        {{"Ice", "Ann", "Lee", "7", "2016", ""},
         true,
         "plain",
         "Issue No is missing",
         EntryCheck::IssueMissing},
        {{"Ice", "", "", "7", "2016", "8"},
         true,
         "confirm",
         "Author's Surname missing - Continue?",
         EntryCheck::Passed},
        {{"Ice", "", "", "7", "2016", "8"},
         false,
         "confirm",
         "Author's Surname missing - Continue?",
         EntryCheck::SurnameMissing},
        {{"Ice", "", "Lee", "7", "2016", "8"},
         true,
         "confirm",
         "Author's Forename is missing - Continue?",
         EntryCheck::Passed},
        {{"Ice", "", "Lee", "7", "2016", "8"},
         false,
         "confirm",
         "Author's Forename is missing - Continue?",
         EntryCheck::ForenameMissing},
        // Blanks are not missing, but page, year and issue are numbers: a blank or a letter in
        // one would stop every export. Told before any question is asked.
        {{" ", " ", " ", " ", " ", " "},
         false,
         "plain",
         "Page number must be digits",
         EntryCheck::PageNotDigits},
        {{"Ice", "Ann", "Lee", "7", "20x6", "8"},
         true,
         "plain",
         "Year of issue must be digits",
         EntryCheck::YearNotDigits},
        {{"Ice", "", "", "7", "2016", "S1"},
         true,
         "plain",
         "Issue Number must be digits",
         EntryCheck::IssueNotDigits},
        {{"Ice", "Ann", "Lee", "007", "2016", "08"}, true, "", "", EntryCheck::Passed},
    };
    for (const Case& c : cases) {
        ScriptedPrompts prompts;
        prompts.answers = {c.answer};
        EXPECT_EQ(ValidateEntry(Entry(c.entry), prompts), c.result) << c.message;
        if (*c.kind == '\0') {
            EXPECT_TRUE(prompts.shown.empty());
        } else {
            // Must stop the test on a mismatch, since the next lines read the first prompt and
            // there may be none.
            ASSERT_EQ(prompts.shown.size(), 1U) << c.message;
            EXPECT_EQ(prompts.shown[0].kind, c.kind);
            EXPECT_EQ(prompts.shown[0].text, c.message);
        }
    }
}

TEST(DeleteQuestion, NamesTheTitleOnASecondLine) {
    EXPECT_EQ(DeleteQuestion("Ice Ages"),
              "You are CERTAIN that you wish to DELETE\nthe article Ice Ages");
}

class EditEntryTest : public ::testing::Test {
  protected:
    // The file has to be written before it is loaded, and the snapshot is what later tests take as
    // the untouched state.
    EditEntryTest() {
        test::WriteCatalogueFile(File(), {{"One", "A", "Aa", "1", "2001", "1"},
                                          {"Two", "B", "Bb", "2", "2002", "2"},
                                          {"Three", "C", "Cc", "3", "2003", "3"}});
        catalogue.SetFile(CatalogueFile::InFolder(folder.str()));
        LoadCatalogue(catalogue, prompts);
        original = test::ReadFileBytes(File());
    }

    std::filesystem::path File() const { return folder.path() / "catalog.kwc"; }
    // Cuts out whole records by zero-based index: first 1 and count 2 give the bytes from
    // RecordSize up to 3 * RecordSize. Nothing checks the range, so the bytes must hold at least
    // first + count records.
    Bytes Records(const Bytes& bytes, std::size_t first, std::size_t count) const {
        return {bytes.begin() + static_cast<long>(first * RecordSize),
                bytes.begin() + static_cast<long>((first + count) * RecordSize)};
    }
    // The record at a position of the file, as a pick reads it.
    ArticleRecord OnDisk(std::int64_t position) const {
        // Reads the file afresh on each call, so it also finds records added since the last load.
        // The position must lie within the file, as the copy is not checked against its size.
        const Bytes bytes = test::ReadFileBytes(File());
        ArticleRecord record{};
        std::memcpy(&record, bytes.data() + position * RecordSize, RecordSize);
        return record;
    }
    // Beside the catalogue and its details file, which keeps the history of its changes.
    std::vector<std::string> OtherFiles() const {
        // Anything listed here is a leftover, such as a temporary file a delete did not remove.
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
            if (entry.path().filename() != "catalog.kwc" &&
                entry.path().filename() != "catalog.kwd") {
                names.push_back(entry.path().filename().string());
            }
        }
        return names;
    }

    TestFolder folder;
    Catalogue catalogue;
    EditHistory history;
    ScriptedPrompts prompts;
    EditTarget target;  // the editor's: a new entry unless a test picks one
    Bytes original;
};

// The same target serves all three saves, so this also shows that a save in add mode leaves it fit
// for adding the next entry.
TEST_F(EditEntryTest, AddModeAppendsEachEntryInOrder) {
    for (const char* title : {"Four", "Five", "Six"}) {
        Article entry = Full;
        entry.title = title;
        EXPECT_EQ(SaveEntry(catalogue, history, prompts, Entry(entry), target), EntryCheck::Passed);
    }
    const Bytes bytes = test::ReadFileBytes(File());
    ASSERT_EQ(bytes.size(), 6 * RecordSize);
    EXPECT_EQ(Records(bytes, 0, 3), original);
    // The three original records hold positions 0 to 2, so the third new one lands at 5.
    EXPECT_EQ(target.position, 5);
    const ArticleRecord expected = test::MakeRecord({"Six", "Ann", "Lee", "7", "2016", "8"});
    // Compares the full record byte for byte, so padding and fields the entry does not show count
    // too.
    EXPECT_EQ(Records(bytes, 5, 1),
              Bytes(reinterpret_cast<const unsigned char*>(&expected),
                    reinterpret_cast<const unsigned char*>(&expected) + RecordSize));
    EXPECT_EQ(catalogue.Articles().ArticleCount, 3);  // the tables wait for the next load
}

TEST_F(EditEntryTest, PickedEntryIsWrittenBackInPlace) {
    target.mode = EditMode::Change;
    target.filledForChange = true;
    // Position 1 and record 2 name the same article, "Two": the first counts from zero, the second
    // from one. Both must be set to agree.
    target.position = 1;
    target.picked = PickRecord(catalogue, 2);
    Article changed = Full;
    // Longer than the record's title field: of the 70 letters, the 58 checked below are what is
    // kept.
    changed.title = std::string(70, 'T');
    EXPECT_EQ(SaveEntry(catalogue, history, prompts, Entry(changed), target), EntryCheck::Passed);
    const Bytes bytes = test::ReadFileBytes(File());
    ASSERT_EQ(bytes.size(), original.size());
    // The neighbours on both sides must be untouched, which would show a write at a wrong offset
    // or of a wrong length.
    EXPECT_EQ(Records(bytes, 0, 1), Records(original, 0, 1));
    EXPECT_EQ(Records(bytes, 2, 1), Records(original, 2, 1));
    LoadCatalogue(catalogue, prompts);
    EXPECT_EQ(catalogue.Articles().Titles(2), std::string(58, 'T'));
}

// Overwriting needs both change mode and an entry filled for change. Each pair here lacks one of
// the two and must append instead, even though the target names a position.
TEST_F(EditEntryTest, OnlyAPickForChangeIsOverwritten) {
    struct Case {
        EditMode mode;
        bool picked;
    };
    for (const Case c : {Case{EditMode::Change, false},
                         {EditMode::Delete, false},
                         {EditMode::Delete, true},
                         {EditMode::Add, true}}) {
        // The target is shared by the rounds and a save moves its position, so all three fields
        // are set anew. Position 0 makes a mistaken overwrite show in the first record.
        target.mode = c.mode;
        target.filledForChange = c.picked;
        target.position = 0;
        // Taken in each round because every save makes the file one record longer.
        const auto before = std::filesystem::file_size(File());
        EXPECT_EQ(SaveEntry(catalogue, history, prompts, Entry(Full), target), EntryCheck::Passed);
        EXPECT_EQ(std::filesystem::file_size(File()), before + RecordSize)
            << static_cast<int>(c.mode) << c.picked;
        EXPECT_EQ(Records(test::ReadFileBytes(File()), 0, 1), Records(original, 0, 1));
    }
}

TEST_F(EditEntryTest, FailedCheckWritesNothing) {
    // The target would allow an overwrite of the first record, so a write that slipped past the
    // failed check would change the bytes compared below.
    target.mode = EditMode::Change;
    target.filledForChange = true;
    Article untitled = Full;
    untitled.title.clear();
    EXPECT_EQ(SaveEntry(catalogue, history, prompts, Entry(untitled), target),
              EntryCheck::TitleMissing);
    EXPECT_EQ(test::ReadFileBytes(File()), original);
}

TEST_F(EditEntryTest, ReadOnlyCatalogueRefusesTheSave) {
    // Others may read as well, so that a user who is not the owner can still open the file and
    // fails only on writing.
    std::filesystem::permissions(
        File(), std::filesystem::perms::owner_read | std::filesystem::perms::others_read);
    // Root is not bound by the permission bits, so the save has to be tried without its rights for
    // the refusal to show.
    const std::string outcome = test::RunUnprivileged([this] {
        return test::FailureOf(
            [this] { SaveEntry(catalogue, history, prompts, Entry(Full), target); });
    });
    EXPECT_EQ(outcome, "The catalogue is read-only: nothing was changed.");
    EXPECT_EQ(test::ReadFileBytes(File()), original);
}

TEST_F(EditEntryTest, DeletingKeepsTheOtherRecordsAndTheirBytes) {
    std::filesystem::permissions(File(), std::filesystem::perms::owner_read |
                                             std::filesystem::perms::owner_write |
                                             std::filesystem::perms::group_read);
    DeleteRecord(catalogue, history, 0, OnDisk(0));
    EXPECT_EQ(test::ReadFileBytes(File()), Records(original, 1, 2));
    // A delete puts a new file in place by renaming, so the permissions must be carried over to it
    // rather than left to the umask.
    EXPECT_EQ(std::filesystem::status(File()).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                  std::filesystem::perms::group_read);
    EXPECT_TRUE(OtherFiles().empty());

    // "Two" and "Three" remain. Taking the last first keeps position 0 valid for the other, and
    // deleting the only record must leave an empty file, not a missing one.
    DeleteRecord(catalogue, history, 1, OnDisk(1));
    DeleteRecord(catalogue, history, 0, OnDisk(0));
    EXPECT_EQ(std::filesystem::file_size(File()), 0U);
}

TEST_F(EditEntryTest, DeletingAfterAddsKeepsTheNewEntriesAndDropsARemnant) {
    for (const char* title : {"Four", "Five", "Six"}) {
        Article entry = Full;
        entry.title = title;
        SaveEntry(catalogue, history, prompts, Entry(entry), target);
    }
    const Bytes withAdds = test::ReadFileBytes(File());
    Bytes withRemnant = withAdds;
    // One byte past six whole records, a remnant too short to be a record.
    withRemnant.push_back('x');
    test::WriteFileBytes(File(), withRemnant);
    DeleteRecord(catalogue, history, 1, OnDisk(1));  // "Two", picked from the tables of three
    // Of six records the one at position 1 goes: the first stays, then the four from position 2
    // on, without the stray byte.
    Bytes expected = Records(withAdds, 0, 1);
    const Bytes rest = Records(withAdds, 2, 4);
    expected.insert(expected.end(), rest.begin(), rest.end());
    EXPECT_EQ(test::ReadFileBytes(File()), expected);
    LoadCatalogue(catalogue, prompts);
    EXPECT_EQ(catalogue.Articles().Titles(5), "Six");
}

// Fails one chosen call of the file layer.
class FailingIo : public FileIo {
  public:
    enum class Call { Write, Rename };
    // The nth call is counted from one and applies to writes only; with Rename chosen, every
    // rename fails.
    FailingIo(Call call, int nth, int error) : call_(call), nth_(nth), error_(error) {}
    ssize_t Write(int fd, const void* buffer, std::size_t count) override {
        // The count goes up only when writes are the chosen call. Errno and -1 report the fault as
        // the system call itself would.
        if (call_ == Call::Write && ++seen_ == nth_) {
            errno = error_;
            return -1;
        }
        return FileIo::Write(fd, buffer, count);
    }
    int Rename(const char* from, const char* to) override {
        if (call_ == Call::Rename) {
            errno = error_;
            return -1;
        }
        return FileIo::Rename(from, to);
    }

  private:
    Call call_;
    int nth_;
    int error_;
    int seen_ = 0;
};

TEST_F(EditEntryTest, FailedDeleteLeavesTheCatalogueAndNoTemporaryFile) {
    struct Case {
        FailingIo::Call call;
        int nth;
        int error;
        std::string message;
    };
    // A full disk and an exhausted quota must give the same message; another error is told in the
    // system's own words. The second case needs the delete to make at least two writes.
    const Case cases[] = {
        {FailingIo::Call::Write, 1, ENOSPC, "Disk full"},
        {FailingIo::Call::Write, 2, EDQUOT, "Disk full"},
        {FailingIo::Call::Rename, 1, EBUSY, std::strerror(EBUSY)},
    };
    for (const Case& c : cases) {
        // A new layer for each case starts its count of writes at zero.
        FailingIo io(c.call, c.nth, c.error);
        catalogue.SetFile(CatalogueFile(catalogue.File().Path(), io));
        EXPECT_EQ(test::FailureOf([this] { DeleteRecord(catalogue, history, 1, OnDisk(1)); }),
                  c.message);
        // Holds for the failed rename too, where the copy is already complete but must be removed
        // again.
        EXPECT_EQ(test::ReadFileBytes(File()), original);
        EXPECT_TRUE(OtherFiles().empty());
    }
}

// Ends the process at once, as a crash or a power cut would, at the chosen call.
class DyingIo : public FileIo {
  public:
    // The two moments lie on either side of the switch: before it the old file must stand, after
    // it the new one.
    enum class When { DuringCopy, AfterRename };
    explicit DyingIo(When when) : when_(when) {}
    ssize_t Write(int fd, const void* buffer, std::size_t count) override {
        // The first write has gone through by then, so the copy is begun but unfinished. SIGKILL
        // cannot be caught, so no destructor or handler tidies up.
        if (when_ == When::DuringCopy && ++writes_ == 2) {
            ::raise(SIGKILL);
        }
        return FileIo::Write(fd, buffer, count);
    }
    int Rename(const char* from, const char* to) override {
        // The rename is carried out before the kill, so the new file is in place but nothing after
        // it in the delete runs.
        const int result = FileIo::Rename(from, to);
        if (when_ == When::AfterRename) {
            ::raise(SIGKILL);
        }
        return result;
    }

  private:
    When when_;
    int writes_ = 0;
};

TEST_F(EditEntryTest, DeleteKilledHalfwayLeavesAWholeCatalogue) {
    // Large enough to be copied in several blocks.
    std::vector<Article> many(20000, Article{"Many", "A", "B", "1", "2000", "1"});
    many[5].title = "Picked";
    test::WriteCatalogueFile(File(), many);
    const Bytes before = test::ReadFileBytes(File());
    // The expected result is the first five records and the 19,994 after the picked one.
    Bytes after = Records(before, 0, 5);
    const Bytes rest = Records(before, 6, many.size() - 6);
    after.insert(after.end(), rest.begin(), rest.end());

    for (DyingIo::When when : {DyingIo::When::DuringCopy, DyingIo::When::AfterRename}) {
        // Each round starts from the full file, since a delete killed after its rename leaves the
        // shorter one.
        test::WriteFileBytes(File(), before);
        // Only the child dies; the parent keeps its own copy of the catalogue and looks at the
        // file afterwards.
        const pid_t child = ::fork();
        if (child == 0) {
            DyingIo io(when);
            catalogue.SetFile(CatalogueFile(catalogue.File().Path(), io));
            // Must not return. If the kill never comes, the child exits normally instead of
            // running on into the other tests, and the signal check below fails.
            DeleteRecord(catalogue, history, 5, OnDisk(5));
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(test::ReadFileBytes(File()), when == DyingIo::When::DuringCopy ? before : after);
    }
}

}  // namespace
}  // namespace kwo

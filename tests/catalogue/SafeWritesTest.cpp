// Every command that writes a file, under every fault the file layer can meet: the file is
// afterwards either exactly its old self (and the user told why) or exactly its new self, and
// no stray file is left beside it.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <functional>

#include "catalogue/editing/EditEntry.h"
#include "catalogue/editing/Undo.h"
#include "catalogue/file/CatalogueError.h"
#include "catalogue/file/LoadCatalogue.h"
#include "catalogue/file/ReplaceFile.h"
#include "catalogue/output/Backup.h"
#include "catalogue/output/IssueExport.h"
#include "tests/support/CatalogueFixtures.h"
#include "tests/support/FaultyIo.h"
#include "tests/support/TestFolder.h"

namespace kwo {
namespace {

using test::FaultyIo;
using Bytes = std::vector<unsigned char>;
namespace fs = std::filesystem;

// GoogleTest makes a new fixture for each test, so every test starts from its own folder with a
// three-record catalogue whose tables have just been loaded. The members are public because the
// Operation lambdas reach them through a SafeWritesTest&, which protected members would not allow.
class SafeWritesTest : public ::testing::Test {
  public:
    SafeWritesTest() {
        // The last field is the issue: two of the three records are in issue 8, so an export of
        // that issue has something to write.
        test::WriteCatalogueFile(Path("catalog.kwc"), {{"One", "A", "Aa", "1", "2001", "8"},
                                                       {"Two", "B", "Bb", "2", "2002", "8"},
                                                       {"Three", "C", "Cc", "3", "2003", "9"}});
        // The file has to be named before the load, which fills the tables from it.
        catalogue.SetFile(CatalogueFile::InFolder(folder.str()));
        LoadCatalogue(catalogue, prompts);
    }
    fs::path Path(const std::string& name) const { return folder.path() / name; }
    // The names are sorted because a directory iterator gives them in no set order. The sort is by
    // byte, so capitals come before small letters and names with a leading dot before both.
    // Folders are listed by name but not entered.
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder.path())) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    // Reads a record straight from the file, past the loaded tables. The position counts from 0
    // and must lie inside the file, as do the positions given to DeleteRecord, while PickRecord
    // counts from 1: record 2 of the list is position 1 here.
    ArticleRecord OnDisk(std::int64_t position) const {
        const Bytes bytes = test::ReadFileBytes(Path("catalog.kwc"));
        ArticleRecord record{};
        std::memcpy(&record, bytes.data() + position * RecordSize, RecordSize);
        return record;
    }

    // Declared first, so it is destroyed last, after the catalogue that names a file in it.
    test::TestFolder folder;
    Catalogue catalogue;
    // Gathers the edits made through SaveEntry and DeleteRecord, for UndoLastEdit to take back
    // from the newest.
    EditHistory history;
    test::ScriptedPrompts prompts;
    EditTarget target;  // the editor's: a new entry unless a test picks one
};

// One command of the table. It is handed the fixture when it runs, so the same entry can be run
// again and again on files that have been put back, in this process or in a forked child.
struct Operation {
    const char* name;
    const char* file;    // the file it writes
    bool replacesWhole;  // written beside and renamed, else changed in place
    std::function<void(SafeWritesTest&)> run;
};

// One way for a file call to go wrong: error is either an errno value, which the command must turn
// into its message, or FaultyIo::Kill, which ends the process by a signal.
struct Fault {
    const char* name;
    FaultyIo::Call call;
    int error;
};

// Each of the five commands is first run without a fault to learn its new bytes, then once under
// each of the five faults. After each of these 25 runs the file must equal the old bytes or the
// new ones, as the pair demands, so a half-written file fails either way.
TEST_F(SafeWritesTest, EveryWriteIsWholeOrNotAtAllUnderEveryFault) {
    const std::vector<Operation> operations = {
        {"delete", "catalog.kwc", true,
         [](SafeWritesTest& t) { DeleteRecord(t.catalogue, t.history, 1, t.OnDisk(1)); }},
        {"append", "catalog.kwc", false,
         [](SafeWritesTest& t) {
             // The target is shared by all runs of this test, so each command sets the mode it
             // needs instead of relying on what an earlier run left.
             t.target.mode = EditMode::Add;
             SaveEntry(t.catalogue, t.history, t.prompts, {"New", "N", "Nn", "4", "2004", "8"},
                       t.target);
         }},
        {"change", "catalog.kwc", false,
         [](SafeWritesTest& t) {
             // Stands in for the editor after a pick. The picked record is read afresh for each
             // run, because a change is refused when the record at that position no longer equals
             // the pick.
             t.target.mode = EditMode::Change;
             t.target.filledForChange = true;
             t.target.position = 1;
             t.target.picked = t.OnDisk(1);
             SaveEntry(t.catalogue, t.history, t.prompts, {"Changed", "B", "Bb", "2", "2002", "8"},
                       t.target);
         }},
        {"export", "KWOQ8.txt", true, [](SafeWritesTest& t) { ExportIssue(t.catalogue, 8, true); }},
        {"backup", "backup.kwc", true,
         [](SafeWritesTest& t) { CopyCatalogue(t.catalogue, t.Path("backup.kwc").string()); }},
    };
    const Fault faults[] = {
        {"full disk", FaultyIo::Call::Write, ENOSPC},
        {"failed flush", FaultyIo::Call::FileSync, EIO},
        {"folder that cannot be read", FaultyIo::Call::FolderOpen, EACCES},
        {"failed rename", FaultyIo::Call::Rename, EBUSY},
        {"kill while writing", FaultyIo::Call::Write, FaultyIo::Kill},
    };
    const Bytes catalogueBytes = test::ReadFileBytes(Path("catalog.kwc"));
    const Bytes previous = {'o', 'l', 'd', '\r', '\n'};
    // Puts every file back to the same start. The export and the backup find an older file in
    // their place, so there are old bytes to lose, and the details file is removed so that one
    // seen later comes from the run under test. Removing a file that is not there is no error.
    auto setUp = [&] {
        test::WriteFileBytes(Path("catalog.kwc"), catalogueBytes);
        test::WriteFileBytes(Path("KWOQ8.txt"), previous);
        test::WriteFileBytes(Path("backup.kwc"), previous);
        fs::remove(Path("catalog.kwd"));
    };

    for (const Operation& operation : operations) {
        setUp();
        operation.run(*this);
        const Bytes after = test::ReadFileBytes(Path(operation.file));
        setUp();
        const Bytes old = test::ReadFileBytes(Path(operation.file));
        // If old and new were the same, the comparison after a fault could not tell a finished
        // command from one that did nothing.
        ASSERT_NE(old, after) << operation.name;

        for (const Fault& fault : faults) {
            SCOPED_TRACE(std::string(operation.name) + " with " + fault.name);
            setUp();
            // Faults after the commit point, and faults of calls an in-place write never
            // makes, leave the command done.
            const bool done = fault.call == FaultyIo::Call::FolderOpen ||
                              (fault.call == FaultyIo::Call::Rename && !operation.replacesWhole);
            // A kill ends the whole process, so the command runs in a child and the parent looks
            // at the files left behind. The child has its own copy of the catalogue, so the faulty
            // layer set there does not reach the parent. If the fault does not strike, the child
            // exits normally and the WIFSIGNALED check fails.
            if (fault.error == FaultyIo::Kill) {
                const pid_t child = ::fork();
                if (child == 0) {
                    FaultyIo io(fault.call, 1, fault.error);
                    catalogue.SetFile(CatalogueFile(catalogue.File().Path(), io));
                    operation.run(*this);
                    ::_exit(0);
                }
                int status = 0;
                ::waitpid(child, &status, 0);
                EXPECT_TRUE(WIFSIGNALED(status));
            } else {
                FaultyIo io(fault.call, 1, fault.error);
                catalogue.SetFile(CatalogueFile(catalogue.File().Path(), io));
                const std::string message = test::FailureOf([&] { operation.run(*this); });
                // The faulty layer lives only in this block, so the system's own is put back
                // before it goes. FailureOf hands back the message as text, so this line is
                // reached whether the command failed or not.
                catalogue.SetFile(CatalogueFile(catalogue.File().Path(), SystemFileIo()));
                EXPECT_EQ(message, done ? "" : MessageForErrno(fault.error));
            }
            // For example, a failed rename leaves "delete" with the old bytes and the message for
            // EBUSY, while "append" writes in place, makes no rename, and so ends with the new
            // bytes and no message.
            EXPECT_EQ(test::ReadFileBytes(Path(operation.file)), done ? after : old);
            // A change of the catalogue is kept in the history of its details file.
            std::vector<std::string> files{"KWOQ8.txt", "backup.kwc", "catalog.kwc"};
            // The details file is expected even where the fault kept the catalogue at its old
            // bytes.
            if (std::string_view(operation.file) == "catalog.kwc") {
                files.emplace_back("catalog.kwd");
            }
            // The list is compared after a kill too, so a half-written new version must not be
            // left under a name of its own.
            EXPECT_EQ(Files(), files);
        }
    }
}

// Replacing a file by rename would, done on the link's own name, put a plain file where the link
// was, and the new file would have the mode and owner of its maker. Here the catalogue and the
// backup are both reached through links, one relative and one absolute.
TEST_F(SafeWritesTest, SymbolicLinksStayAndOwnersAreKept) {
    fs::create_directory(Path("data"));
    fs::rename(Path("catalog.kwc"), Path("data/real.kwc"));
    fs::create_symlink("data/real.kwc", Path("catalog.kwc"));
    test::WriteFileBytes(Path("data/backup.kwc"), {'o', 'l', 'd'});
    fs::create_symlink(Path("data/backup.kwc"), Path("backup-link.kwc"));
    // This is mode 0640, unlike the 0600 or 0644 that new files commonly get, so a mode that was
    // not carried over shows.
    fs::permissions(Path("data/real.kwc"),
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // Only root may give a file to another owner, so the owner is checked only when the tests run
    // as root.
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(Path("data/real.kwc").c_str(), 65534, 65534), 0);
    }

    const Bytes before = test::ReadFileBytes(Path("data/real.kwc"));
    DeleteRecord(catalogue, history, 0, OnDisk(0));
    CopyCatalogue(catalogue, Path("backup-link.kwc").string());

    EXPECT_TRUE(fs::is_symlink(Path("catalog.kwc")));
    EXPECT_TRUE(fs::is_symlink(Path("backup-link.kwc")));
    const Bytes after = test::ReadFileBytes(Path("data/real.kwc"));
    // Record 0 was deleted, so what remains is everything after the first RecordSize bytes; the
    // backup was made afterwards and must match it.
    EXPECT_EQ(after, Bytes(before.begin() + RecordSize, before.end()));
    EXPECT_EQ(test::ReadFileBytes(Path("data/backup.kwc")), after);
    struct stat info {};
    ASSERT_EQ(::stat(Path("data/real.kwc").c_str(), &info), 0);
    // The mask drops the file type and keeps the permission bits.
    EXPECT_EQ(info.st_mode & 07777, 0640U);
    if (root) {
        EXPECT_EQ(info.st_uid, 65534U);
        EXPECT_EQ(info.st_gid, 65534U);
    }
}

TEST_F(SafeWritesTest, AnyNameTheFileSystemTakesWorks) {
    // A temporary name adds a dot in front and seven characters behind. With NAME_MAX at 255, a
    // name of 250 would grow to 258, so both names are valid themselves but leave no room for the
    // usual pattern.
    const std::string longest(NAME_MAX, 'b');
    for (const std::string& name : {std::string(250, 'b'), longest}) {
        CopyCatalogue(catalogue, Path(name).string());
        EXPECT_EQ(test::ReadFileBytes(Path(name)), test::ReadFileBytes(Path("catalog.kwc")));
        CopyCatalogue(catalogue, Path(name).string());  // and over an existing file of that name
    }
    // The pattern for a long name is cut to the limit exactly; a short name is kept whole. The six
    // X's are the places that mkstemp-style calls fill in.
    EXPECT_EQ(TemporaryPatternFor(longest).size(), std::size_t{NAME_MAX});
    EXPECT_EQ(TemporaryPatternFor("catalog.kwc"), ".catalog.kwc.XXXXXX");
}

TEST_F(SafeWritesTest, NewVersionsLeftByAnEndedCopyAreRemoved) {
    // Only the first two names are the catalogue's name followed by exactly six letters or digits.
    // The others have three characters, seven characters, or another file's name, and must stay.
    for (const char* name : {".catalog.kwc.Ab12Z9", ".catalog.kwc.000000", ".catalog.kwc.old",
                             ".catalog.kwc.Ab12Z9x", ".other.kwc.Ab12Z9"}) {
        test::WriteFileBytes(Path(name), {'x'});
    }
    // "folder" has six letters and so fits the pattern, but a directory is not a left copy and
    // must stay.
    fs::create_directory(Path(".catalog.kwc.folder"));
    RemoveLeftTemporaries(Path("catalog.kwc").string());
    EXPECT_EQ(Files(),
              (std::vector<std::string>{".catalog.kwc.Ab12Z9x", ".catalog.kwc.folder",
                                        ".catalog.kwc.old", ".other.kwc.Ab12Z9", "catalog.kwc"}));
}

// The tables are from the last load; another program has since changed the file.
TEST_F(SafeWritesTest, ARecordThatNoLongerHoldsThePickIsNotWritten) {
    // Picked while file and tables still agree. The rewrite below drops "Two", so position 1 then
    // holds "Three", and an edit going by position alone would hit the wrong article.
    const ArticleRecord pickedTwo = PickRecord(catalogue, 2);
    test::WriteCatalogueFile(Path("catalog.kwc"), {{"One", "A", "Aa", "1", "2001", "8"},
                                                   {"Three", "C", "Cc", "3", "2003", "9"}});
    const Bytes changed = test::ReadFileBytes(Path("catalog.kwc"));

    EXPECT_THROW(PickRecord(catalogue, 2), CatalogueChanged);  // now "Three"
    EXPECT_THROW(PickRecord(catalogue, 3), CatalogueChanged);  // now past the end
    EXPECT_THROW(DeleteRecord(catalogue, history, 1, pickedTwo), CatalogueChanged);
    target.mode = EditMode::Change;
    target.filledForChange = true;
    target.position = 1;
    target.picked = pickedTwo;
    EXPECT_THROW(
        SaveEntry(catalogue, history, prompts, {"Two", "B", "Bb", "2", "2002", "8"}, target),
        CatalogueChanged);
    EXPECT_EQ(test::ReadFileBytes(Path("catalog.kwc")), changed);
    EXPECT_EQ(std::string(CatalogueChanged().what()),
              "The catalogue has changed on disk; the list has been reloaded.");
}

TEST_F(SafeWritesTest, BackupTargetsThatCannotBeExaminedAreReported) {
    // A link to itself cannot be resolved, which gives ELOOP and not the "no such file" of a
    // target that is merely new.
    fs::create_symlink("loop", Path("loop"));
    struct Case {
        std::string target;
        std::string message;
    };
    const Case cases[] = {
        {Path("loop").string(), std::strerror(ELOOP)},
        {Path(std::string(300, 'n')).string(), std::strerror(ENAMETOOLONG)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(test::FailureOf([&] { BackupCatalogue(catalogue, prompts, c.target); }),
                  c.message);
    }
    fs::create_directories(Path("closed/inner"));
    fs::permissions(Path("closed"), fs::perms::owner_all);
    // The outer folder is opened to everyone, so that "closed" alone bars the way. The attempt
    // runs unprivileged because root passes such permissions.
    fs::permissions(folder.path(), fs::perms::all);
    const std::string outcome = test::RunUnprivileged([&] {
        return test::FailureOf(
            [&] { BackupCatalogue(catalogue, prompts, Path("closed/inner/backup.kwc").string()); });
    });
    EXPECT_EQ(outcome, "File access denied");
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(SafeWritesTest, BackupAsksBeforeReplacingAndRefusesTheCatalogue) {
    test::WriteFileBytes(Path("backup.kwc"), {'o', 'l', 'd'});
    // The answers serve the first two calls in turn. The third call asks nothing: it shows a plain
    // notice and refuses, though "./catalog.kwc" is spelt differently from the catalogue's own
    // path.
    prompts.answers = {false, true};
    EXPECT_FALSE(BackupCatalogue(catalogue, prompts, Path("backup.kwc").string()));
    EXPECT_EQ(test::ReadFileBytes(Path("backup.kwc")), Bytes({'o', 'l', 'd'}));
    EXPECT_TRUE(BackupCatalogue(catalogue, prompts, Path("backup.kwc").string()));
    EXPECT_EQ(test::ReadFileBytes(Path("backup.kwc")), test::ReadFileBytes(Path("catalog.kwc")));
    EXPECT_FALSE(BackupCatalogue(catalogue, prompts, Path("./catalog.kwc").string()));
    ASSERT_EQ(prompts.shown.size(), 3U);
    EXPECT_EQ(prompts.shown[0].text, "File exists - Overwrite (Y/N)");
    EXPECT_EQ(prompts.shown[2].kind, "plain");
}

// An export never takes the catalogue's place, by its name or through a link.
TEST_F(SafeWritesTest, AnExportOverTheCatalogueIsRefused) {
    const Bytes before = test::ReadFileBytes(Path("catalog.kwc"));
    fs::create_symlink("catalog.kwc", Path("KWOQ8.txt"));
    for (const std::string& target : {Path("catalog.kwc").string(), Path("KWOQ8.txt").string()}) {
        EXPECT_EQ(test::FailureOf([&] { ExportIssueTo(catalogue, 8, true, target); }),
                  "This is the catalogue itself: an export must go to another file.");
    }
    // Here the command makes the file name itself from the issue number, KWOQ8.txt, and so meets
    // the link.
    EXPECT_EQ(test::FailureOf([&] { ExportIssue(catalogue, 8, true); }),
              "This is the catalogue itself: an export must go to another file.");
    EXPECT_EQ(test::ReadFileBytes(Path("catalog.kwc")), before);
    EXPECT_TRUE(fs::is_symlink(Path("KWOQ8.txt")));
}

// A device or a pipe is written into and stays what it is; other things that are no file are
// refused.
TEST_F(SafeWritesTest, DevicesAndPipesAreWrittenInPlaceNeverReplaced) {
    ExportIssueTo(catalogue, 8, true, "/dev/null");
    CopyCatalogue(catalogue, "/dev/null");
    // On Linux every write to /dev/full fails with ENOSPC, so the error must come through although
    // no file is replaced.
    EXPECT_EQ(test::FailureOf([&] { CopyCatalogue(catalogue, "/dev/full"); }), "Disk full");
    for (const char* device : {"/dev/null", "/dev/full"}) {
        EXPECT_TRUE(fs::is_character_file(device)) << device;
    }
    ASSERT_EQ(::mkfifo(Path("pipe").c_str(), 0600), 0);
    // Opening a pipe for writing waits for a reader, so the reader is started before the copy. It
    // reads to the end and exits with 0 only if it got all three records.
    const pid_t reader = ::fork();
    if (reader == 0) {
        const Bytes got = test::ReadFileBytes(Path("pipe"));
        ::_exit(got.size() == 3 * RecordSize ? 0 : 1);
    }
    CopyCatalogue(catalogue, Path("pipe").string());
    int status = 0;
    ::waitpid(reader, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(fs::is_fifo(Path("pipe")));
    EXPECT_EQ(Files(), (std::vector<std::string>{"catalog.kwc", "pipe"}));
}

// A catalogue that may be read but not written is read, and every change refused in plain words.
TEST_F(SafeWritesTest, AReadOnlyCatalogueIsReadAndNeverChanged) {
    fs::permissions(Path("catalog.kwc"),
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // The folder stays writable to all, which would be enough to rename a new file over the
    // catalogue. The refusal of the delete must therefore come from the catalogue's own
    // permissions; the open folder also lets the copy be made.
    fs::permissions(folder.path(), fs::perms::all);
    const Bytes before = test::ReadFileBytes(Path("catalog.kwc"));
    const std::string outcome = test::RunUnprivileged([&] {
        std::string told;
        Catalogue reader;
        reader.SetFile(CatalogueFile::InFolder(folder.str()));
        LoadCatalogue(reader, prompts);
        told += std::to_string(reader.Articles().ArticleCount) + "\n";
        const ArticleRecord first = PickRecord(reader, 1);
        CopyCatalogue(reader, Path("copy.kwc").string());
        told += test::FailureOf([&] { DeleteRecord(reader, history, 0, first); }) + "\n";
        told +=
            test::FailureOf([&] {
                SaveEntry(reader, history, prompts, {"Four", "D", "Dd", "4", "2004", "9"}, target);
            }) +
            "\n";
        return told;
    });
    const std::string refused = "The catalogue is read-only: nothing was changed.";
    EXPECT_EQ(outcome, "3\n" + refused + "\n" + refused + "\n");
    EXPECT_EQ(test::ReadFileBytes(Path("catalog.kwc")), before);
    EXPECT_EQ(test::ReadFileBytes(Path("copy.kwc")), before);
}

TEST_F(SafeWritesTest, UndoTakesBackAddChangeAndDeleteToTheOriginalBytes) {
    const Bytes original = test::ReadFileBytes(Path("catalog.kwc"));
    // Holds the bytes as they were before each edit, so the back is what the next undo must
    // restore. The result of the last delete is not kept, as it is the first state to be left. The
    // record counts after the four edits are 4, 4, 3 and 2.
    std::vector<Bytes> states{original};

    SaveEntry(catalogue, history, prompts, {"Four", "D", "Dd", "4", "2004", "8"}, target);
    states.push_back(test::ReadFileBytes(Path("catalog.kwc")));
    target.mode = EditMode::Change;
    target.filledForChange = true;
    target.position = 0;
    target.picked = OnDisk(0);
    SaveEntry(catalogue, history, prompts, {"One, changed", "A", "Aa", "1", "2001", "8"}, target);
    states.push_back(test::ReadFileBytes(Path("catalog.kwc")));
    DeleteRecord(catalogue, history, 1, OnDisk(1));
    states.push_back(test::ReadFileBytes(Path("catalog.kwc")));
    DeleteRecord(catalogue, history, 2, OnDisk(2));  // the last record: nothing follows it
    ASSERT_EQ(history.Size(), 4U);

    while (!history.Empty()) {
        UndoLastEdit(catalogue, history);
        EXPECT_EQ(test::ReadFileBytes(Path("catalog.kwc")), states.back()) << history.Size();
        states.pop_back();
    }
    EXPECT_EQ(test::ReadFileBytes(Path("catalog.kwc")), original);
    UndoLastEdit(catalogue, history);  // nothing left to take back
    EXPECT_EQ(test::ReadFileBytes(Path("catalog.kwc")), original);
}

TEST_F(SafeWritesTest, UndoAfterAnotherProgramChangedTheFileWritesNothing) {
    DeleteRecord(catalogue, history, 0, OnDisk(0));
    SaveEntry(catalogue, history, prompts, {"Four", "D", "Dd", "4", "2004", "8"}, target);
    // The new file still ends with the "Four" just added, so the last record alone would look
    // right; but it has two records where the session left three.
    test::WriteCatalogueFile(Path("catalog.kwc"), {{"Other", "O", "Oo", "1", "2001", "1"},
                                                   {"Four", "D", "Dd", "4", "2004", "8"}});
    const Bytes elsewhere = test::ReadFileBytes(Path("catalog.kwc"));
    EXPECT_THROW(UndoLastEdit(catalogue, history), CatalogueChanged);  // the count differs
    EXPECT_EQ(test::ReadFileBytes(Path("catalog.kwc")), elsewhere);
    // A new edit after the refusal gives the history something to take back, so that the second
    // undo reaches the check and its message.
    SaveEntry(catalogue, history, prompts, {"Five", "E", "Ee", "5", "2005", "8"}, target);
    test::WriteCatalogueFile(Path("catalog.kwc"), {{"Other", "O", "Oo", "1", "2001", "1"}});
    EXPECT_EQ(test::FailureOf([this] { UndoLastEdit(catalogue, history); }),
              "Nothing was undone: another program has changed the catalogue since your last "
              "change. The list has been reloaded.");
    EXPECT_TRUE(history.Empty());  // nothing of the session fits the file now
}

}  // namespace
}  // namespace kwo

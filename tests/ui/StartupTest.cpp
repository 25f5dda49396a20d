/*
 * Checks how a starting program finds out that another copy or another writer is at work, and what
 * it does then. The first tests make the lock guard and the running copy's listener inside the
 * test process; the later ones start the real program through ProgramRun and read its exit code or
 * its standard error. Each test works in a TestFolder of its own, which keeps its locks and
 * catalogue apart from those of other tests. Locks are held by objects, so the blocks and the
 * reset() calls decide when one is let go.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>
#include <QWidget>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "catalogue/file/CatalogueLock.h"
#include "catalogue/file/SingleInstance.h"
#include "tests/support/CatalogueFixtures.h"
#include "tests/support/TestFolder.h"
#include "ui/RunningCopy.h"

namespace kwo {
namespace {

using test::TestFolder;

TEST(SingleInstance, SecondGuardInTheSameLoginIsRefused) {
    TestFolder folder;
    SingleInstanceGuard first(folder.str());
    ASSERT_EQ(first.Result(), SingleInstanceGuard::Outcome::First);
    {
        SingleInstanceGuard second(folder.str());
        EXPECT_EQ(second.Result(), SingleInstanceGuard::Outcome::AlreadyRunning);
    }
    // A lock folder that does not exist counts as a failure, not as a running copy, and carries
    // the system's error number and text.
    SingleInstanceGuard missing(folder.str() + "/gone");
    EXPECT_EQ(missing.Result(), SingleInstanceGuard::Outcome::Failed);
    EXPECT_EQ(missing.ErrorCode(), ENOENT);
    EXPECT_EQ(missing.ErrorText(), std::strerror(ENOENT));
}

// Sets an environment variable while it lives.
class ScopedVariable {
  public:
    // Keeps the pointer to the name and not a copy, so the name must outlive the object; the tests
    // pass literals.
    ScopedVariable(const char* name, const std::string& value) : name_(name) {
        // The old value is copied at once, because the text getenv() points to may not survive the
        // setenv() that follows.
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedVariable() {
        // A variable that was not set before is removed again; setting it to an empty text would
        // not be the same.
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }

  private:
    const char* name_;
    std::optional<std::string> old_;
};

// A runtime folder that other users may write is not used; a lock folder of the user's own is.
TEST(SingleInstance, TheLockLiesInAFolderOnlyTheUserCanChange) {
    TestFolder folder;
    namespace fs = std::filesystem;
    fs::create_directory(folder.path() / "shared");
    // Set in a step of its own, because the mode of a newly made folder is cut down by the umask.
    fs::permissions(folder.path() / "shared", fs::perms::all);
    ScopedVariable runtime("XDG_RUNTIME_DIR", (folder.path() / "shared").string());
    // This folder does not exist yet. The guard passes over the shared runtime folder and has to
    // make the whole path below the state folder itself.
    ScopedVariable state("XDG_STATE_HOME", (folder.path() / "state").string());

    SingleInstanceGuard guard;
    ASSERT_EQ(guard.Result(), SingleInstanceGuard::Outcome::First) << guard.ErrorText();
    EXPECT_EQ(guard.Folder(), (folder.path() / "state" / "voroduve").string());
    // Read, write and search for the owner and nothing for anyone else, which is mode 0700.
    EXPECT_EQ(fs::status(guard.Folder()).permissions(), fs::perms::owner_all);
    EXPECT_TRUE(fs::is_empty(folder.path() / "shared"));

    // A folder of that name that others may write is refused, not used.
    SingleInstanceGuard second;
    EXPECT_EQ(second.Result(), SingleInstanceGuard::Outcome::AlreadyRunning);
    // The first guard still holds its lock here, yet the next one reports Failed with EACCES and
    // not AlreadyRunning: the folder's mode is judged before the lock.
    fs::permissions(guard.Folder(), fs::perms::all);
    SingleInstanceGuard opened;
    EXPECT_EQ(opened.Result(), SingleInstanceGuard::Outcome::Failed);
    EXPECT_EQ(opened.ErrorCode(), EACCES);
}

TEST(SingleInstance, APlantedLinkIsNotFollowed) {
    TestFolder folder;
    // Never created, so the link made below points at nothing. Opening the lock file through the
    // link would create this file, and the last check would find it.
    const std::filesystem::path target = folder.path() / "elsewhere";
    std::filesystem::create_directory(folder.path() / "locks");
    std::filesystem::create_symlink(
        target, folder.path() / "locks" / (std::string(SingleInstanceName) + ".lock"));
    SingleInstanceGuard guard((folder.path() / "locks").string());
    EXPECT_EQ(guard.Result(), SingleInstanceGuard::Outcome::Failed);
    // The error open() gives when it is told not to follow links and the last part of the path is
    // one.
    EXPECT_EQ(guard.ErrorCode(), ELOOP);
    EXPECT_FALSE(std::filesystem::exists(target));
}

TEST(SingleInstance, ASecondStartShowsTheRunningCopysWindow) {
    TestFolder folder;
    const QString lockFolder = QString::fromStdString(folder.str());
    QWidget window;
    const RunningCopy running(lockFolder, &window, lockFolder);
    ASSERT_FALSE(window.isVisible());
    EXPECT_TRUE(RunningCopy::AskToShow(lockFolder).has_value());
    // Waits with the event loop running, for 5 seconds at most, and goes on as soon as the window
    // is visible.
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.isVisible(); }, 5000));
    // Nobody listens in that folder, so asking gives no value.
    EXPECT_FALSE(RunningCopy::AskToShow(lockFolder + "/none").has_value());
}

// Callers that connect and say nothing are let go: the window goes on answering second starts,
// also when there are more of them than it may have files open.
TEST(SingleInstance, SilentCallersDoNotStopTheWindowAnswering) {
    TestFolder folder;
    const QString lockFolder = QString::fromStdString(folder.str());
    const std::string socketPath = folder.str() + "/" + SingleInstanceName + ".socket";
    QWidget window;
    rlimit files{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &files), 0);
    // Only the soft limit is lowered. The hard limit stays as it was read, since a process without
    // special rights could not raise it again at the end.
    const rlimit few{256, files.rlim_max};
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &few), 0);
    const RunningCopy running(lockFolder, &window, lockFolder);
    const pid_t silent = ::fork();
    // The child keeps its sockets open while it sleeps and then leaves through _exit(). Returning
    // from here would run the rest of the test and its clean-up a second time, in the wrong
    // process.
    if (silent == 0) {
        for (int i = 0; i < 400; ++i) {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socketPath.c_str());
            // Whether it connects or not, the caller says nothing.
            static_cast<void>(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address));
        }
        ::sleep(4);
        ::_exit(0);
    }
    // A plain sleep would not do: the copy answers its callers from this thread's event loop,
    // which qWait() keeps running.
    QTest::qWait(1500);  // the window meets them all
    // Both answers are kept and checked last, after the child has been ended and reaped and the
    // file limit put back for the tests that follow.
    const bool answered = RunningCopy::AskToShow(lockFolder).has_value();
    const bool shown = QTest::qWaitFor([&] { return window.isVisible(); }, 5000);
    ::kill(silent, SIGKILL);
    ::waitpid(silent, nullptr, 0);
    ::setrlimit(RLIMIT_NOFILE, &files);
    EXPECT_TRUE(answered);
    EXPECT_TRUE(shown);
}

// Runs the program as a separate process for as long as the object lives. The constructor does not
// wait for the start, so the tests call waitForStarted() themselves.
class ProgramRun {
  public:
    ProgramRun(const TestFolder& folder, const QString& runtime,
               const QStringList& arguments = {}) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Lets the program open its window on a machine without a display.
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("XDG_RUNTIME_DIR", runtime);
        // In a build with AddressSanitizer, a leak report at the end would change the exit code
        // and add to standard error, and the tests read both.
        environment.insert("ASAN_OPTIONS", "detect_leaks=0");
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(QString::fromStdString(folder.str()));
        // The macro comes from the build and must be a string literal, as QStringLiteral takes
        // nothing else.
        process.start(QStringLiteral(VORODUVE_PROGRAM), arguments);
    }
    // kill() gives the program no chance to close by itself. The wait that follows sees the
    // process gone, and its locks with it, before a test starts the next copy.
    ~ProgramRun() {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }
    QProcess process;
};

TEST(SingleInstance, SecondCopyEndsAtOnceAndANewOneStartsAfterTheFirst) {
    TestFolder folder;
    test::WriteCatalogueFile(folder.path() / "catalog.kwc", {{"Ice"}});
    std::filesystem::create_directory(folder.path() / "runtime");
    const QString runtime = QString::fromStdString((folder.path() / "runtime").string());

    // Held by pointer so that this copy can be ended in the middle of the test.
    auto first = std::make_unique<ProgramRun>(folder, runtime);
    ASSERT_TRUE(first->process.waitForStarted(10000));
    // False means that the 3 seconds ran out with the program still there, so this check always
    // takes its full time when it passes.
    EXPECT_FALSE(first->process.waitForFinished(3000));  // still running with its window

    ProgramRun second(folder, runtime);
    ASSERT_TRUE(second.process.waitForFinished(10000));
    EXPECT_EQ(second.process.exitStatus(), QProcess::NormalExit);
    // A second start is no error to whoever made it: it ends with code 0.
    EXPECT_EQ(second.process.exitCode(), 0);
    EXPECT_EQ(first->process.state(), QProcess::Running);

    // This copy is killed, not closed, so the third start also shows that whatever it left in the
    // runtime folder keeps no one out.
    first.reset();  // the first copy ends
    ProgramRun third(folder, runtime);
    ASSERT_TRUE(third.process.waitForStarted(10000));
    EXPECT_FALSE(third.process.waitForFinished(3000));
}

// A logout, a shutdown or a closed terminal ends the program through its own close path: it
// ends normally and lets its locks go, instead of being killed by the signal.
TEST(SingleInstance, TheSystemsEndClosesTheWindowAsExitDoes) {
    TestFolder folder;
    test::WriteCatalogueFile(folder.path() / "catalog.kwc", {{"Ice"}});
    std::filesystem::create_directory(folder.path() / "runtime");
    const QString runtime = QString::fromStdString((folder.path() / "runtime").string());
    // Both rounds use the same folders, so the second start also needs the first run to have let
    // its locks go.
    for (const int signal : {SIGTERM, SIGHUP}) {
        ProgramRun run(folder, runtime);
        ASSERT_TRUE(run.process.waitForStarted(10000));
        // Besides showing that the program stays up, this gives it time to get ready for the
        // signal, which would otherwise end it by default.
        EXPECT_FALSE(run.process.waitForFinished(3000));
        ::kill(static_cast<pid_t>(run.process.processId()), signal);
        ASSERT_TRUE(run.process.waitForFinished(10000)) << signal;
        // A process ended by a signal it does not handle would be reported as CrashExit.
        EXPECT_EQ(run.process.exitStatus(), QProcess::NormalExit) << signal;
        EXPECT_EQ(run.process.exitCode(), 0) << signal;
    }
}

// Started again for another catalogue while the window has one open, the program says which
// one is open instead of ending in silence.
TEST(SingleInstance, ASecondStartForAnotherCatalogueSaysWhichIsOpen) {
    TestFolder folder;
    test::WriteCatalogueFile(folder.path() / "catalog.kwc", {{"Ice"}});
    std::filesystem::create_directories(folder.path() / "runtime");
    std::filesystem::create_directories(folder.path() / "Other");
    const QString runtime = QString::fromStdString((folder.path() / "runtime").string());
    ProgramRun first(folder, runtime);
    ASSERT_TRUE(first.process.waitForStarted(10000));
    EXPECT_FALSE(first.process.waitForFinished(3000));
    // The full path names the folder the first copy already works in, so this is the same
    // catalogue and the start ends with code 0.
    ProgramRun same(folder, runtime, {QString::fromStdString(folder.str())});
    ASSERT_TRUE(same.process.waitForFinished(10000));
    EXPECT_EQ(same.process.exitCode(), 0);
    // A relative name, taken from the working folder that ProgramRun sets.
    ProgramRun other(folder, runtime, {QStringLiteral("Other")});
    QByteArray report;
    // Collects standard error until a whole line has come, for up to 100 rounds of 100 ms, about
    // 10 seconds. It waits for the text and not for the program to end.
    for (int wait = 0; wait < 100 && !report.contains('\n'); ++wait) {
        other.process.waitForReadyRead(100);
        report += other.process.readAllStandardError();
    }
    EXPECT_TRUE(report.startsWith("The program is already open on the catalogue in " +
                                  QByteArray::fromStdString(folder.str()) + ". Close it there"))
        << report.constData();
}

// Another user's window, or an import, on the same catalogue: the window waits for a brief
// writer and says why it cannot open while a window elsewhere has the catalogue.
TEST(SingleInstance, AWindowStartsOnlyWhenNoOtherWriterHasTheCatalogue) {
    TestFolder folder;
    test::WriteCatalogueFile(folder.path() / "catalog.kwc", {{"Ice"}});
    std::filesystem::create_directory(folder.path() / "runtime");
    const QString runtime = QString::fromStdString((folder.path() / "runtime").string());
    const std::string catalogue = (folder.path() / "catalog.kwc").string();
    {
        // Held by the test itself. No copy runs in this runtime folder, so it is the catalogue's
        // lock that stops the start and not the single-instance guard.
        const CatalogueLock elsewhere(catalogue, CatalogueLock::Holder::Window);
        ProgramRun refused(folder, runtime);
        ASSERT_TRUE(refused.process.waitForStarted(10000));
        QByteArray report;
        for (int wait = 0; wait < 100 && !report.contains('\n'); ++wait) {
            refused.process.waitForReadyRead(100);
            report += refused.process.readAllStandardError();
        }
        EXPECT_TRUE(report.contains("open in the program of another user or session"))
            << report.constData();
    }
    // A command-line holder is taken to be brief, so the program waits for it where it refused
    // beside a window. The pointer lets the test release the lock while the program is waiting.
    auto import = std::make_unique<CatalogueLock>(catalogue, CatalogueLock::Holder::CommandLine);
    ProgramRun waiting(folder, runtime);
    ASSERT_TRUE(waiting.process.waitForStarted(10000));
    QTest::qWait(1000);
    import.reset();  // the import ends: the window opens
    EXPECT_FALSE(waiting.process.waitForFinished(3000));
    // Tried with no waiting time, so the answer comes at once. HeldByWindow shows that the program
    // has taken the catalogue itself and is not just still waiting.
    EXPECT_EQ(CatalogueLock(catalogue, CatalogueLock::Holder::CommandLine, std::chrono::seconds(0))
                  .Result(),
              CatalogueLock::Outcome::HeldByWindow);
}

// Started with a folder, from the desktop's menu or a terminal elsewhere, the program works on
// the catalogue there; a folder that is not there is named in the refusal.
TEST(SingleInstance, TheProgramWorksInTheFolderItIsGiven) {
    TestFolder folder;
    std::filesystem::create_directories(folder.path() / "runtime");
    std::filesystem::create_directories(folder.path() / "Magazine");
    const QString runtime = QString::fromStdString((folder.path() / "runtime").string());
    {
        // This run has a block of its own, so it is gone before the next one starts in the same
        // runtime folder.
        ProgramRun missing(folder, runtime, {QStringLiteral("Elsewhere")});
        ASSERT_TRUE(missing.process.waitForStarted(10000));
        QByteArray report;
        for (int wait = 0; wait < 100 && !report.contains('\n'); ++wait) {
            missing.process.waitForReadyRead(100);
            report += missing.process.readAllStandardError();
        }
        EXPECT_TRUE(report.contains("There is no folder Elsewhere.")) << report.constData();
    }
    ProgramRun given(folder, runtime,
                     {QString::fromStdString((folder.path() / "Magazine").string())});
    ASSERT_TRUE(given.process.waitForStarted(10000));
    const auto made = folder.path() / "Magazine" / "catalog.kwc";
    // No catalogue was written in this test, so the file appears only when the program makes it;
    // it is looked for over about 10 seconds.
    for (int wait = 0; wait < 100 && !std::filesystem::exists(made); ++wait) {
        QTest::qWait(100);
    }
    EXPECT_TRUE(std::filesystem::exists(made));
    // The working folder of the process must stay without a catalogue: the folder given as
    // argument counts, not the one it was started in.
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "catalog.kwc"));
    EXPECT_EQ(given.process.state(), QProcess::Running);
}

TEST(SingleInstance, AGuardThatCannotBeMadeIsReportedWithItsCodeAndText) {
    TestFolder folder;
    std::filesystem::create_directory(folder.path() / "runtime");
    // A folder where the lock file should be: the lock cannot be opened.
    std::filesystem::create_directory(folder.path() / "runtime" /
                                      (std::string(SingleInstanceName) + ".lock"));
    ProgramRun run(folder, QString::fromStdString((folder.path() / "runtime").string()));
    ASSERT_TRUE(run.process.waitForStarted(10000));
    QByteArray report;
    for (int wait = 0; wait < 100 && !report.contains('\n'); ++wait) {
        run.process.waitForReadyRead(100);
        report += run.process.readAllStandardError();
    }
    // Built from the constant, as the number belongs to the system. Opening a folder for writing
    // gives EISDIR.
    EXPECT_TRUE(report.contains("System Error.  Code: " + QByteArray::number(EISDIR) + "."))
        << report.constData();
    EXPECT_TRUE(report.contains(std::strerror(EISDIR))) << report.constData();
    // Names the runtime folder itself, so the guard did not turn to another folder when the lock
    // could not be opened.
    EXPECT_TRUE(report.contains("lock folder is " + (folder.path() / "runtime").string()))
        << report.constData();
}

}  // namespace
}  // namespace kwo

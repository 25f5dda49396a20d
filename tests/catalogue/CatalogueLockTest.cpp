// The one lock of a catalogue's writers: held across processes and users, waited for while
// another writer is brief, never blocked by someone who may not write the catalogue.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "catalogue/file/CatalogueLock.h"
#include "tests/support/CatalogueFixtures.h"
#include "tests/support/TestFolder.h"

namespace kwo {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Outcome = CatalogueLock::Outcome;
using Holder = CatalogueLock::Holder;

class CatalogueLockTest : public ::testing::Test {
  protected:
    CatalogueLockTest() {
        test::WriteCatalogueFile(Catalogue(), {{"One", "A", "B", "1", "2001", "8"}});
    }
    fs::path Catalogue() const { return folder.path() / "catalog.kwc"; }

    test::TestFolder folder;
};

TEST_F(CatalogueLockTest, OneWriterAtATimeAndAWindowIsNamed) {
    EXPECT_EQ(CatalogueLockPath(Catalogue().string()),
              (folder.path() / ".catalog.kwc.lock").string());
    {
        const CatalogueLock first(Catalogue().string(), Holder::CommandLine);
        ASSERT_EQ(first.Result(), Outcome::Held);
        const auto start = std::chrono::steady_clock::now();
        const CatalogueLock second(Catalogue().string(), Holder::CommandLine, 300ms);
        EXPECT_EQ(second.Result(), Outcome::HeldByAnother);
        EXPECT_GE(std::chrono::steady_clock::now() - start, 300ms);
    }
    {
        const CatalogueLock window(Catalogue().string(), Holder::Window);
        ASSERT_EQ(window.Result(), Outcome::Held);
        const auto start = std::chrono::steady_clock::now();
        const CatalogueLock import(Catalogue().string(), Holder::CommandLine, 5s);
        EXPECT_EQ(import.Result(), Outcome::HeldByWindow);
        EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);  // no use waiting for a window
    }
    // A window gone leaves no mark that would make the next writer think it is still there.
    EXPECT_EQ(fs::file_size(CatalogueLockPath(Catalogue().string())), 0U);
    const CatalogueLock again(Catalogue().string(), Holder::CommandLine, 0ms);
    EXPECT_EQ(again.Result(), Outcome::Held);
}

TEST_F(CatalogueLockTest, ASecondWriterWaitsForABriefOne) {
    auto first = std::make_unique<CatalogueLock>(Catalogue().string(), Holder::CommandLine);
    ASSERT_EQ(first->Result(), Outcome::Held);
    std::thread release([&first] {
        std::this_thread::sleep_for(200ms);
        first.reset();
    });
    const CatalogueLock second(Catalogue().string(), Holder::CommandLine, 5s);
    release.join();
    EXPECT_EQ(second.Result(), Outcome::Held);
}

// Those who may write the catalogue may open its lock; anyone else cannot hold them off.
TEST_F(CatalogueLockTest, OnlyTheCataloguesWritersMayHoldIt) {
    fs::permissions(Catalogue(), fs::perms::owner_read | fs::perms::owner_write |
                                     fs::perms::group_read | fs::perms::group_write |
                                     fs::perms::others_read);
    fs::permissions(folder.path(), fs::perms::all);
    { const CatalogueLock made(Catalogue().string(), Holder::CommandLine); }
    struct stat info {};
    ASSERT_EQ(::stat(CatalogueLockPath(Catalogue().string()).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0660U);
    const std::string outcome = test::RunUnprivileged([this] {
        const CatalogueLock other(Catalogue().string(), Holder::CommandLine, 0ms);
        return std::to_string(static_cast<int>(other.Result())) + " " +
               std::to_string(other.ErrorCode());
    });
    EXPECT_EQ(outcome,
              std::to_string(static_cast<int>(Outcome::Failed)) + " " + std::to_string(EACCES));
}

// In a folder a group shares (setgid, group-writable, umask 002), the lock the first writer made
// before the catalogue is one every writer of the group may take, and no one else.
TEST_F(CatalogueLockTest, AGroupsFolderStaysSharedByEveryWriterOfTheGroup) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "acting as two users needs root";
    }
    constexpr gid_t Group = 4300;
    const test::UserIdentity first{4301, 4301, {Group}, 002};
    const test::UserIdentity second{4302, 4302, {Group}, 002};
    const test::UserIdentity stranger{4303, 4303, {}, 002};
    const fs::path shared = folder.path() / "shared";
    fs::create_directory(shared);
    ASSERT_EQ(::chown(shared.c_str(), 0, Group), 0);
    ASSERT_EQ(::chmod(shared.c_str(), 02775), 0);
    const std::string catalogue = (shared / "catalog.kwc").string();
    const auto take = [&](const test::UserIdentity& who, bool makeCatalogue) {
        return test::RunAs(who, [&] {
            const CatalogueLock lock(catalogue, Holder::CommandLine, 0ms);
            if (lock.Result() != Outcome::Held) {
                return lock.Failure();
            }
            if (makeCatalogue) {  // as the first import or the window's starter entry does
                test::WriteCatalogueFile(catalogue, {{"One", "A", "B", "1", "2001", "8"}});
            }
            return std::string("held");
        });
    };
    EXPECT_EQ(take(first, true), "held");
    struct stat info {};
    ASSERT_EQ(::stat(CatalogueLockPath(catalogue).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0660U);
    EXPECT_EQ(info.st_gid, Group);
    EXPECT_EQ(take(second, false), "held");
    EXPECT_EQ(take(first, false), "held");
    EXPECT_EQ(take(stranger, false), CatalogueLockPath(catalogue) + ": File access denied");
}

// The writers are those of the catalogue as it stands, not as it stood when the lock was made.
TEST_F(CatalogueLockTest, TheLockFollowsTheCataloguesPermissions) {
    const std::string lock = CatalogueLockPath(Catalogue().string());
    struct stat info {};
    for (const auto& [catalogueMode, lockMode] :
         {std::pair{0444U, 0600U}, {0666U, 0666U}, {0664U, 0660U}, {0644U, 0600U}}) {
        fs::permissions(Catalogue(), static_cast<fs::perms>(catalogueMode));
        { const CatalogueLock held(Catalogue().string(), Holder::CommandLine); }
        ASSERT_EQ(::stat(lock.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, lockMode) << std::oct << catalogueMode;
    }
}

TEST_F(CatalogueLockTest, APlantedLinkPipeOrFolderIsNotUsedAndIsNamed) {
    const std::string lockPath = CatalogueLockPath(Catalogue().string());
    fs::create_symlink(folder.path() / "elsewhere", lockPath);
    const CatalogueLock throughLink(Catalogue().string(), Holder::CommandLine, 0ms);
    EXPECT_EQ(throughLink.Result(), Outcome::Failed);
    EXPECT_EQ(throughLink.Failure(), lockPath + " is a symbolic link, not a lock file (remove it)");
    EXPECT_FALSE(fs::exists(folder.path() / "elsewhere"));
    fs::remove(lockPath);
    ASSERT_EQ(::mkfifo(lockPath.c_str(), 0600), 0);
    const CatalogueLock onPipe(Catalogue().string(), Holder::CommandLine, 0ms);
    EXPECT_EQ(onPipe.Result(), Outcome::Failed);
    EXPECT_EQ(onPipe.Failure(), lockPath + " is a named pipe, not a lock file (remove it)");
    fs::remove(lockPath);
    fs::create_directory(lockPath);
    const CatalogueLock onFolder(Catalogue().string(), Holder::CommandLine, 0ms);
    EXPECT_EQ(onFolder.Result(), Outcome::Failed);
    EXPECT_EQ(onFolder.Failure(), lockPath + " is a folder, not a lock file (remove it)");
}

// A link to the catalogue, a path through "..": each meets the lock of the file it names.
TEST_F(CatalogueLockTest, EveryPathToOneCatalogueMeetsOneLock) {
    fs::create_directory(folder.path() / "A");
    fs::create_directory(folder.path() / "B");
    fs::rename(Catalogue(), folder.path() / "A" / "catalog.kwc");
    fs::create_symlink("../A/catalog.kwc", folder.path() / "B" / "catalog.kwc");
    fs::create_directory_symlink("A", folder.path() / "C");
    const CatalogueLock throughA((folder.path() / "A" / "catalog.kwc").string(),
                                 Holder::CommandLine);
    ASSERT_EQ(throughA.Result(), Outcome::Held);
    for (const fs::path& other :
         {folder.path() / "B" / "catalog.kwc", folder.path() / "B" / ".." / "A" / "catalog.kwc",
          folder.path() / "C" / "catalog.kwc"}) {
        const CatalogueLock second(other.string(), Holder::CommandLine, 0ms);
        EXPECT_EQ(second.Result(), Outcome::HeldByAnother) << other;
    }
    EXPECT_TRUE(CatalogueIsHeld((folder.path() / "B" / "catalog.kwc").string()));
    EXPECT_FALSE(CatalogueIsHeld(Catalogue().string()));  // no file there now
}

// In a folder anyone may add to, a file someone else made where the lock belongs, held and
// marked as a window's, holds no writer off: the writers meet on a lock beside it.
TEST_F(CatalogueLockTest, ALockFileSomeoneElseMadeHoldsNoWriterOff) {
    fs::permissions(folder.path(), fs::perms::all | fs::perms::sticky_bit);
    const std::string lockPath = CatalogueLockPath(Catalogue().string());
    test::WriteFileBytes(lockPath, {'w', 'i', 'n', 'd', 'o', 'w', '\n'});
    ASSERT_EQ(::chown(lockPath.c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chmod(lockPath.c_str(), 0666), 0);
    const int planted = ::open(lockPath.c_str(), O_RDWR);
    ASSERT_GE(planted, 0);
    ASSERT_EQ(::flock(planted, LOCK_EX), 0);
    {
        const CatalogueLock writer(Catalogue().string(), Holder::Window, 0ms);
        EXPECT_EQ(writer.Result(), Outcome::Held);
        EXPECT_NE(writer.Path(), lockPath);
        const CatalogueLock second(Catalogue().string(), Holder::CommandLine, 0ms);
        EXPECT_EQ(second.Result(), Outcome::HeldByWindow);
        EXPECT_TRUE(CatalogueIsHeld(Catalogue().string()));
    }
    // The planted file goes while a writer holds the lock beside it: a new writer still meets it.
    const CatalogueLock writer(Catalogue().string(), Holder::Window, 0ms);
    ASSERT_EQ(writer.Result(), Outcome::Held);
    fs::remove(lockPath);
    const CatalogueLock second(Catalogue().string(), Holder::CommandLine, 0ms);
    EXPECT_EQ(second.Result(), Outcome::HeldByWindow);
    ::close(planted);
}

// A writer that ends without making a catalogue leaves no lock file for it.
TEST_F(CatalogueLockTest, NoLockFileStaysForACatalogueNeverMade) {
    const std::string missing = (folder.path() / "new" / "catalog.kwc").string();
    fs::create_directory(folder.path() / "new");
    { const CatalogueLock failed(missing, Holder::CommandLine); }
    EXPECT_TRUE(fs::is_empty(folder.path() / "new"));
}

}  // namespace
}  // namespace kwo

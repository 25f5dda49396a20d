/*
 * Checks the copying of a catalogue and the test of whether a path leads to the catalogue itself,
 * using real files in a temporary folder. The fixture writes and loads 250 records; the tests then
 * alter the file on disk or replace the I/O beneath it, and compare bytes and the folder's listing
 * afterwards. The listing matters because a copy must leave no extra files behind, whether it
 * succeeds or fails.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "catalogue/file/CatalogueError.h"
#include "catalogue/file/LoadCatalogue.h"
#include "catalogue/output/Backup.h"
#include "tests/support/CatalogueFixtures.h"
#include "tests/support/TestFolder.h"

namespace kwo {
namespace {

using test::Article;
using test::TestFolder;
using Bytes = std::vector<unsigned char>;

class BackupTest : public ::testing::Test {
  protected:
    BackupTest() {
        std::vector<Article> articles;
        articles.reserve(250);
        for (int n = 0; n < 250; ++n) {
            articles.push_back({"Title " + std::to_string(n), "F", "S", "1", "2000", "1"});
        }
        test::WriteCatalogueFile(File(), articles);
        catalogue.SetFile(CatalogueFile::InFolder(folder.str()));
        test::ScriptedPrompts prompts;
        LoadCatalogue(catalogue, prompts);
    }
    std::filesystem::path File() const { return folder.path() / "catalog.kwc"; }
    std::string Target(const char* name) const { return (folder.path() / name).string(); }
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
            names.push_back(entry.path().filename().string());
        }
        // A directory iterator gives entries in no set order, so they are sorted to be comparable.
        std::sort(names.begin(), names.end());
        return names;
    }

    TestFolder folder;
    Catalogue catalogue;
};

TEST_F(BackupTest, CopiesEveryWholeRecordByteForByte) {
    CopyCatalogue(catalogue, Target("backup1"));
    // 250 records of 124 bytes each make 31000.
    EXPECT_EQ(std::filesystem::file_size(Target("backup1")), 31000U);
    EXPECT_EQ(test::ReadFileBytes(Target("backup1")), test::ReadFileBytes(File()));

    Bytes withRemnant = test::ReadFileBytes(File());
    const Bytes whole = withRemnant;
    // Adds 50 bytes, less than one record, to the end; the copy must leave them out. It also has
    // to replace the backup made above.
    withRemnant.resize(31050, 'r');
    test::WriteFileBytes(File(), withRemnant);
    CopyCatalogue(catalogue, Target("backup1"));
    EXPECT_EQ(test::ReadFileBytes(Target("backup1")), whole);
    EXPECT_EQ(Files(), (std::vector<std::string>{"backup1", "catalog.kwc"}));
}

TEST_F(BackupTest, EmptyCatalogueGivesAnEmptyCopy) {
    // The file is emptied after loading, so an empty copy shows that the records come from the
    // disk and not from memory.
    test::WriteCatalogueFile(File(), {});
    CopyCatalogue(catalogue, Target("empty.kwc"));
    EXPECT_EQ(std::filesystem::file_size(Target("empty.kwc")), 0U);
}

TEST_F(BackupTest, TheCatalogueByAnyPathIsRecognised) {
    std::filesystem::create_directory(folder.path() / "sub");
    std::filesystem::create_symlink(File(), folder.path() / "link.kwc");
    for (const std::string& path : {Target("catalog.kwc"), Target("sub/../catalog.kwc"),
                                    Target("link.kwc"), Target("./catalog.kwc")}) {
        EXPECT_TRUE(IsCatalogueFile(catalogue, path)) << path;
    }
    CopyCatalogue(catalogue, Target("other.kwc"));
    // The copy has the same bytes but is another file: identity counts, not content.
    EXPECT_FALSE(IsCatalogueFile(catalogue, Target("other.kwc")));
    EXPECT_FALSE(IsCatalogueFile(catalogue, Target("missing.kwc")));
}

// Fills the disk at the chosen write.
class FullDiskIo : public FileIo {
  public:
    explicit FullDiskIo(int failingWrite) : failingWrite_(failingWrite) {}
    ssize_t Write(int fd, const void* buffer, std::size_t count) override {
        // Writes are counted from 1 and only the chosen one fails; later ones go through.
        if (++writes_ == failingWrite_) {
            errno = ENOSPC;
            return -1;
        }
        return FileIo::Write(fd, buffer, count);
    }

  private:
    int failingWrite_;
    int writes_ = 0;
};

TEST_F(BackupTest, FullDiskLeavesThePreviousBackupIntact) {
    const Bytes previous(std::size_t{124} * 3, 'p');
    test::WriteFileBytes(Target("backup.kwc"), previous);
    FullDiskIo io(1);
    // The copy writes through the FileIo of the catalogue's file, so replacing it here makes the
    // first write fail.
    catalogue.SetFile(CatalogueFile(catalogue.File().Path(), io));
    try {
        CopyCatalogue(catalogue, Target("backup.kwc"));
        FAIL() << "the copy went through a full disk";
    } catch (const CatalogueError& e) {
        EXPECT_STREQ(e.what(), "Disk full");
    }
    EXPECT_EQ(test::ReadFileBytes(Target("backup.kwc")), previous);
    // No partly written file may remain beside the old backup.
    EXPECT_EQ(Files(), (std::vector<std::string>{"backup.kwc", "catalog.kwc"}));
}

TEST_F(BackupTest, MissingCatalogueTouchesNoTarget) {
    std::filesystem::remove(File());
    try {
        CopyCatalogue(catalogue, Target("backup.kwc"));
        FAIL() << "copied a missing catalogue";
    } catch (const CatalogueError& e) {
        EXPECT_STREQ(e.what(), "File not found");
    }
    // The catalogue was removed above, so an empty folder means that neither the target nor a
    // working file was created.
    EXPECT_TRUE(Files().empty());
}

}  // namespace
}  // namespace kwo

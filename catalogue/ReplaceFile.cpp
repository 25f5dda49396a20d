/*
 * Fills a hidden sibling of the target and moves it into place. ReplaceFile takes the permission
 * bits first, gives them to the sibling, lets the callback write, then syncs, closes and renames,
 * and last syncs the folder. A failed step throws, and until Keep() is called the TemporaryFile
 * destructor unlinks the sibling.
 */
#include "catalogue/ReplaceFile.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <optional>

#include "catalogue/CatalogueError.h"

namespace kwo {
namespace {

// The permission bits the target has, or, when it does not exist yet, those a new file gets.
mode_t ModeFor(const std::string& target) {
    struct stat info {};
    if (::stat(target.c_str(), &info) == 0) {
        return info.st_mode & 07777;
    }
    // The mask can be read only by setting it, so it is put back at once. A mask of 022 gives a
    // new file 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// Makes a rename in the folder last through a power failure.
void SyncFolder(FileIo& io, const std::string& folder) {
    const int fd = io.Open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (fd < 0) {
        ThrowForErrno(errno);
    }
    const int synced = io.Sync(fd);
    // Saved before Close, which may overwrite errno.
    const int error = errno;
    io.Close(fd);
    if (synced != 0) {
        ThrowForErrno(error);
    }
}

// A new file of a unique name; removed again unless Keep() is called.
class TemporaryFile {
  public:
    TemporaryFile(FileIo& io, const std::string& pattern) : io_(io), path_(pattern) {
        const int fd = io.OpenUnique(path_.data());
        if (fd < 0) {
            // A throwing constructor runs no destructor, so no unlink is tried for a name that was
            // not made.
            ThrowForErrno(errno);
        }
        file_.emplace(RecordFile::Adopt(io, fd));
    }
    ~TemporaryFile() {
        if (!kept_) {
            file_.reset();
            io_.Unlink(path_.c_str());
        }
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    RecordFile& file() { return *file_; }
    const std::string& path() const { return path_; }
    void Keep() { kept_ = true; }

  private:
    FileIo& io_;
    std::string path_;
    std::optional<RecordFile> file_;
    bool kept_ = false;
};

}  // namespace

void ReplaceFile(FileIo& io, const std::string& target,
                 const std::function<void(RecordFile&)>& write) {
    const std::filesystem::path path(target);
    // A bare "a.dat" has no parent path and gives the pattern "./.a.dat.XXXXXX".
    const std::string folder = path.has_parent_path() ? path.parent_path().string() : ".";
    const mode_t mode = ModeFor(target);

    TemporaryFile replacement(io, folder + "/." + path.filename().string() + ".XXXXXX");
    if (io.ChangeMode(replacement.file().Descriptor(), mode) != 0) {
        ThrowForErrno(errno);
    }
    write(replacement.file());
    replacement.file().Sync();
    replacement.file().Close();
    if (io.Rename(replacement.path().c_str(), target.c_str()) != 0) {
        ThrowForErrno(errno);
    }
    // The rename has used up the temporary name, so nothing is left to unlink even if SyncFolder
    // throws.
    replacement.Keep();
    SyncFolder(io, folder);
}

}  // namespace kwo

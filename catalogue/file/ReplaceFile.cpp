#include "catalogue/file/ReplaceFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <filesystem>
#include <optional>
#include <random>
#include <string_view>

#include "catalogue/file/CatalogueError.h"

namespace kwo {
namespace {

constexpr std::string_view UniqueLetters = "XXXXXX";
constexpr int MostLinksFollowed = 40;  // as the kernel's own limit

std::string FolderOf(const std::filesystem::path& path) {
    return path.has_parent_path() ? path.parent_path().string() : ".";
}

// The file that `target` names once its symbolic links are followed; a target that is no link
// (or does not exist yet) is itself. A loop of links is refused as the system refuses it.
std::string FollowedTarget(const std::string& target) {
    std::string path = target;
    for (int followed = 0;; ++followed) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            return path;
        }
        if (followed == MostLinksFollowed) {
            ThrowForErrno(ELOOP);
        }
        char link[PATH_MAX];
        const ssize_t length = ::readlink(path.c_str(), link, sizeof link);
        if (length < 0) {
            ThrowForErrno(errno);
        }
        const std::filesystem::path pointed(std::string(link, static_cast<std::size_t>(length)));
        path = pointed.is_absolute() ? pointed.string()
                                     : (std::filesystem::path(FolderOf(path)) / pointed).string();
    }
}

// What the file being replaced passes on to its successor.
struct Inheritance {
    mode_t mode;
    std::optional<std::pair<uid_t, gid_t>> owner;
};

Inheritance InheritanceFrom(const std::string& target) {
    struct stat info {};
    if (::stat(target.c_str(), &info) == 0) {
        return {static_cast<mode_t>(info.st_mode & 07777), std::pair(info.st_uid, info.st_gid)};
    }
    return {NewFileMode(), std::nullopt};
}

void FillUniqueLetters(std::string& pattern) {
    static constexpr std::string_view Letters =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::mt19937 generator{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, Letters.size() - 1);
    for (std::size_t i = pattern.size() - UniqueLetters.size(); i < pattern.size(); ++i) {
        pattern[i] = Letters[pick(generator)];
    }
}

// Makes a rename in the folder last through a power failure. A folder the user may write but
// not read cannot be opened for it; the renamed file is in place all the same, so this never
// fails the command.
void SyncFolder(FileIo& io, const std::string& folder) noexcept {
    const int fd = io.Open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (fd >= 0) {
        io.Sync(fd);
        io.Close(fd);
    }
}

// The new version of a file, written beside it. It has no name while it is written where the
// file system allows, else a hidden one of its own; unless it is committed, it is removed.
class NewVersion {
  public:
    NewVersion(FileIo& io, const std::string& folder, std::string pattern, mode_t mode)
        : io_(io), path_(std::move(pattern)) {
        int fd = io.OpenUnnamed(folder.c_str(), mode);
        if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
            fd = io.OpenUnique(path_.data());  // a file system without unnamed files
            named_ = fd >= 0;
        }
        if (fd < 0) {
            ThrowForErrno(errno);
        }
        file_.emplace(RecordFile::Adopt(io, fd));
    }
    ~NewVersion() {
        if (!committed_) {
            file_.reset();
            if (named_) {
                io_.Unlink(path_.c_str());
            }
        }
    }
    NewVersion(const NewVersion&) = delete;
    NewVersion& operator=(const NewVersion&) = delete;

    RecordFile& file() { return *file_; }

    // Puts the whole, synced file in the target's place in one step.
    void CommitOver(const std::string& target) {
        if (!named_) {
            GiveName();
        }
        file_->Close();
        if (io_.Rename(path_.c_str(), target.c_str()) != 0) {
            ThrowForErrno(errno);
        }
        committed_ = true;
    }

  private:
    // rename needs a name; the file is whole by now, so the name shows only a finished file.
    void GiveName() {
        for (int attempt = 0;; ++attempt) {
            FillUniqueLetters(path_);
            if (io_.Link(file_->Descriptor(), path_.c_str()) == 0) {
                named_ = true;
                return;
            }
            if (errno != EEXIST || attempt == 100) {
                ThrowForErrno(errno);
            }
        }
    }

    FileIo& io_;
    std::string path_;
    std::optional<RecordFile> file_;
    bool named_ = false;
    bool committed_ = false;
};

// A device or a pipe is written into, never replaced: a file renamed over /dev/null would be a
// file, not the device. Anything else that is not a file is refused.
void WriteInPlace(FileIo& io, const std::string& path, const struct stat& existing,
                  const std::function<void(RecordFile&)>& write) {
    if (S_ISDIR(existing.st_mode)) {
        ThrowForErrno(EISDIR);
    }
    if (!S_ISCHR(existing.st_mode) && !S_ISFIFO(existing.st_mode)) {
        throw CatalogueError("Not a regular file");
    }
    const int fd = io.Open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC, 0);
    if (fd < 0) {
        ThrowForErrno(errno);
    }
    RecordFile device = RecordFile::Adopt(io, fd);
    write(device);
    device.Close();
}

}  // namespace

mode_t NewFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

std::string TemporaryPatternFor(const std::string& fileName) {
    // "." before the name and "." with the six letters after it.
    const std::size_t room = NAME_MAX - 2 - UniqueLetters.size();
    std::string pattern = ".";
    pattern.append(fileName, 0, std::min(fileName.size(), room));
    pattern += '.';
    pattern += UniqueLetters;
    return pattern;
}

void ReplaceFile(FileIo& io, const std::string& target,
                 const std::function<void(RecordFile&)>& write) {
    const std::filesystem::path path(FollowedTarget(target));
    struct stat existing {};
    if (::stat(path.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode)) {
        WriteInPlace(io, path.string(), existing, write);
        return;
    }
    const std::string folder = FolderOf(path);
    const Inheritance inherited = InheritanceFrom(path.string());

    NewVersion replacement(io, folder, folder + "/" + TemporaryPatternFor(path.filename().string()),
                           inherited.mode);
    const int fd = replacement.file().Descriptor();
    if (inherited.owner) {
        // Only root may give a file away: anyone else's new file stays their own.
        io.ChangeOwner(fd, inherited.owner->first, inherited.owner->second);
    }
    if (io.ChangeMode(fd, inherited.mode) != 0) {
        ThrowForErrno(errno);
    }
    write(replacement.file());
    replacement.file().Sync();
    replacement.CommitOver(path.string());
    SyncFolder(io, folder);
}

void RemoveLeftTemporaries(const std::string& path) {
    const std::filesystem::path file(path);
    std::string prefix = TemporaryPatternFor(file.filename().string());
    prefix.resize(prefix.size() - UniqueLetters.size());
    std::error_code error;
    std::filesystem::directory_iterator entries(FolderOf(file), error);
    for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
        const std::string name = entries->path().filename().string();
        const bool ours =
            name.size() == prefix.size() + UniqueLetters.size() && name.starts_with(prefix) &&
            entries->symlink_status(error).type() == std::filesystem::file_type::regular;
        if (ours) {
            std::error_code ignored;
            std::filesystem::remove(entries->path(), ignored);
        }
    }
}

}  // namespace kwo

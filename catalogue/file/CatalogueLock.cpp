#include "catalogue/file/CatalogueLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string_view>
#include <thread>

#include "catalogue/file/CatalogueError.h"
#include "catalogue/file/ReplaceFile.h"
#include "catalogue/text/Windows1252.h"

namespace kwo {
namespace {

// A call whose failure changes nothing that matters: its result is let go on purpose (a cast to
// void does not quiet the warning of a result the C library marks as one to use).
void BestEffort(int /*result*/) {}

constexpr std::string_view WindowMark = "window\n";
constexpr std::string_view CommandLineMark = "command line\n";
constexpr auto RetryPause = std::chrono::milliseconds(50);

// Each class of user that may write the catalogue may read and write its lock; no one else may
// open it, so no one else can hold it. The lock's owner always may.
mode_t LockModeFor(mode_t catalogueMode) {
    mode_t mode = S_IRUSR | S_IWUSR;
    if ((catalogueMode & S_IWGRP) != 0) {
        mode |= S_IRGRP | S_IWGRP;
    }
    if ((catalogueMode & S_IWOTH) != 0) {
        mode |= S_IROTH | S_IWOTH;
    }
    return mode;
}

// Could the maker of the lock file write the catalogue? A writer's lock is owned by the
// catalogue's owner or root, or (made by a member of the catalogue's group) carries that group,
// which only a member can give it. Anyone else's file is no lock of the catalogue's writers.
bool MadeByAWriter(const struct stat& lock, const struct stat& catalogue) {
    return lock.st_uid == catalogue.st_uid || lock.st_uid == 0 ||
           (catalogue.st_mode & S_IWOTH) != 0 ||
           ((catalogue.st_mode & S_IWGRP) != 0 && lock.st_gid == catalogue.st_gid);
}

std::string KindOfFile(mode_t mode) {
    if (S_ISDIR(mode)) {
        return "a folder";
    }
    if (S_ISFIFO(mode)) {
        return "a named pipe";
    }
    if (S_ISSOCK(mode)) {
        return "a socket";
    }
    if (S_ISLNK(mode)) {
        return "a symbolic link";
    }
    return "a device";
}

bool HolderIsWindow(int fd) {
    char mark[16] = {};
    const ssize_t got = ::pread(fd, mark, sizeof mark, 0);
    return got >= 0 && std::string_view(mark, static_cast<std::size_t>(got)) == WindowMark;
}

void MarkHolder(int fd, CatalogueLock::Holder self) {
    const std::string_view mark =
        self == CatalogueLock::Holder::Window ? WindowMark : CommandLineMark;
    // Only a hint for a refused writer: a failure here changes nothing that matters.
    if (::pwrite(fd, mark.data(), mark.size(), 0) == static_cast<ssize_t>(mark.size())) {
        BestEffort(::ftruncate(fd, static_cast<off_t>(mark.size())));
    }
}

// Is the open file still the one its path names? A lock file removed (see the destructor) and
// made again is another file, whose lock is the one that counts.
bool StillNamed(int fd, const std::string& path) {
    struct stat opened {};
    struct stat named {};
    return ::fstat(fd, &opened) == 0 && ::lstat(path.c_str(), &named) == 0 &&
           opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

bool Exists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

}  // namespace

std::string CatalogueLockPath(const std::string& cataloguePath) {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::path path = fs::weakly_canonical(cataloguePath, error);
    if (error) {
        path = cataloguePath;
    }
    const fs::path folder = path.has_parent_path() ? path.parent_path() : ".";
    std::string name = ".";
    name += path.filename().string();
    name += ".lock";
    return (folder / name).string();
}

int CatalogueLock::Open(const std::string& path, bool& made) {
    const int flags = O_RDWR | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    int fd = ::open(path.c_str(), flags | O_CREAT | O_EXCL, 0600);
    made = fd >= 0;
    if (!made && errno == EEXIST) {
        fd = ::open(path.c_str(), flags, 0);
    }
    struct stat info {};
    if (fd < 0) {
        errorCode_ = errno;
        if (::lstat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
            errorCode_ = EINVAL;  // a link or a folder where the lock file belongs
        }
        return -1;
    }
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        errorCode_ = EINVAL;
        return -1;
    }
    struct stat catalogue {};
    if (::stat(cataloguePath_.c_str(), &catalogue) == 0) {
        if (!made && !MadeByAWriter(info, catalogue)) {
            ::close(fd);
            errorCode_ = 0;
            return -1;
        }
        if (made) {
            // Only root may give a file away, and only to a group of one's own: best effort.
            if (::fchown(fd, catalogue.st_uid, catalogue.st_gid) != 0) {
                BestEffort(::fchown(fd, static_cast<uid_t>(-1), catalogue.st_gid));
            }
        }
        if (made || info.st_uid == ::geteuid()) {
            BestEffort(::fchmod(fd, LockModeFor(catalogue.st_mode)));
        }
    } else if (made) {
        // The catalogue this writer is about to make will have the mode a new file gets here
        // (a shared folder's umask 002 lets the group write it): so may its writers the lock.
        BestEffort(::fchmod(fd, LockModeFor(NewFileMode())));
    }
    return fd;
}

CatalogueLock::Outcome CatalogueLock::Take(int fd, std::chrono::steady_clock::time_point deadline) {
    int windowSeen = 0;
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) {
            continue;
        }
        if (errno != EWOULDBLOCK) {
            errorCode_ = errno;
            return Outcome::Failed;
        }
        // A window holds it for a whole session: no use waiting. Seen twice, so that a writer
        // that has just taken it and not yet said what it is is not taken for one.
        if (HolderIsWindow(fd)) {
            if (++windowSeen == 2) {
                return Outcome::HeldByWindow;
            }
        } else if (std::chrono::steady_clock::now() >= deadline) {
            return Outcome::HeldByAnother;
        }
        std::this_thread::sleep_for(RetryPause);
    }
    return Outcome::Held;
}

CatalogueLock::CatalogueLock(const std::string& cataloguePath, Holder self,
                             std::chrono::milliseconds wait)
    : cataloguePath_(cataloguePath), path_(CatalogueLockPath(cataloguePath)) {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    struct stat catalogue {};
    const std::string spare =
        path_ + "." +
        std::to_string(::stat(cataloguePath.c_str(), &catalogue) == 0 ? catalogue.st_uid
                                                                      : ::geteuid());
    for (;;) {
        fd_ = Open(path_, madeFile_);
        if (fd_ < 0 && errorCode_ == 0 && path_ != spare) {
            path_ = spare;  // someone else's file where the lock belongs
            fd_ = Open(path_, madeFile_);
        } else if (fd_ >= 0 && path_ != spare && Exists(spare)) {
            // A writer may be holding the spare of a file since removed: it holds the catalogue.
            bool madeSpare = false;
            spareFd_ = Open(spare, madeSpare);
        }
        if (fd_ < 0) {
            if (errorCode_ == 0) {
                errorCode_ = EPERM;  // the spare too is someone else's
            }
            return;
        }
        outcome_ = Take(fd_, deadline);
        if (outcome_ == Outcome::Held && spareFd_ >= 0) {
            outcome_ = Take(spareFd_, deadline);
        }
        if (outcome_ != Outcome::Held) {
            return;
        }
        if (StillNamed(fd_, path_)) {
            break;
        }
        // The file was removed while this process waited for it: take the one there now.
        ::close(fd_);
        fd_ = -1;
        if (spareFd_ >= 0) {
            ::close(spareFd_);
            spareFd_ = -1;
        }
    }
    MarkHolder(fd_, self);
    if (spareFd_ >= 0) {
        MarkHolder(spareFd_, self);
    }
}

std::string CatalogueLock::Failure() const {
    struct stat info {};
    if (errorCode_ == EINVAL && ::lstat(path_.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        return path_ + " is " + KindOfFile(info.st_mode) + ", not a lock file (remove it)";
    }
    if (errorCode_ == EPERM && ::lstat(path_.c_str(), &info) == 0 && info.st_uid != ::geteuid()) {
        return path_ + " belongs to a user who may not write the catalogue (remove it)";
    }
    return path_ + ": " + MessageForErrno(errorCode_);
}

CatalogueLock::~CatalogueLock() {
    if (fd_ < 0) {
        return;
    }
    if (outcome_ == Outcome::Held) {
        // A lock made for a catalogue that is still missing (a command that failed) goes; a
        // writer waiting for it sees that and takes the one made after it.
        struct stat catalogue {};
        if (madeFile_ && ::stat(cataloguePath_.c_str(), &catalogue) != 0 && errno == ENOENT) {
            BestEffort(::unlink(path_.c_str()));
        } else {
            BestEffort(::ftruncate(fd_, 0));  // no one holds it now: the mark goes
            // The catalogue may have been made or changed meanwhile: its writers, as it stands
            // now, may open the lock the next time.
            struct stat lock {};
            if (::fstat(fd_, &lock) == 0 && lock.st_uid == ::geteuid() &&
                ::stat(cataloguePath_.c_str(), &catalogue) == 0) {
                BestEffort(::fchmod(fd_, LockModeFor(catalogue.st_mode)));
            }
        }
        if (spareFd_ >= 0) {
            BestEffort(::ftruncate(spareFd_, 0));
        }
    }
    if (spareFd_ >= 0) {
        ::close(spareFd_);
    }
    ::close(fd_);
}

std::string ReadOnlyBecause(const CatalogueLock& lock) {
    return CatalogueFromUtf8("The catalogue is open read-only, as its lock cannot be taken: " +
                             lock.Failure() + ". Nothing was changed.");
}

bool CatalogueIsHeld(const std::string& path) {
    struct stat file {};
    if (::stat(path.c_str(), &file) != 0 || !S_ISREG(file.st_mode)) {
        return false;
    }
    const std::string lockPath = CatalogueLockPath(path);
    for (const std::string& candidate : {lockPath, lockPath + "." + std::to_string(file.st_uid)}) {
        const int fd = ::open(candidate.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) {
            continue;
        }
        struct stat info {};
        const bool held = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
                          MadeByAWriter(info, file) && ::flock(fd, LOCK_SH | LOCK_NB) != 0 &&
                          errno == EWOULDBLOCK;
        ::close(fd);
        if (held) {
            return true;
        }
    }
    return false;
}

}  // namespace kwo

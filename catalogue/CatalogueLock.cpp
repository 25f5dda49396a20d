#include "catalogue/CatalogueLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string_view>
#include <thread>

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

// Opens the lock file, making it when there is none: owned like the catalogue where the system
// lets it, and open to the catalogue's writers as the catalogue's permissions stand now.
// -1 and errno on failure.
int OpenLockFile(const std::string& path, const std::string& cataloguePath) {
    const int flags = O_RDWR | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY;
    int fd = ::open(path.c_str(), flags | O_CREAT | O_EXCL, 0600);
    const bool made = fd >= 0;
    if (!made && errno == EEXIST) {
        fd = ::open(path.c_str(), flags, 0);
    }
    if (fd < 0) {
        return -1;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        errno = EINVAL;
        return -1;
    }
    struct stat catalogue {};
    if (::stat(cataloguePath.c_str(), &catalogue) == 0) {
        if (made) {
            // Only root may give a file away, and only to a group of one's own: best effort.
            if (::fchown(fd, catalogue.st_uid, catalogue.st_gid) != 0) {
                BestEffort(::fchown(fd, static_cast<uid_t>(-1), catalogue.st_gid));
            }
        }
        if (made || info.st_uid == ::geteuid()) {
            (void)::fchmod(fd, LockModeFor(catalogue.st_mode));
        }
    }
    return fd;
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

}  // namespace

std::string CatalogueLockPath(const std::string& cataloguePath) {
    const std::filesystem::path path(cataloguePath);
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
    std::string name = ".";
    name += path.filename().string();
    name += ".lock";
    return (folder / name).string();
}

CatalogueLock::CatalogueLock(const std::string& cataloguePath, Holder self,
                             std::chrono::milliseconds wait)
    : path_(CatalogueLockPath(cataloguePath)) {
    fd_ = OpenLockFile(path_, cataloguePath);
    if (fd_ < 0) {
        errorCode_ = errno;
        return;
    }
    const auto deadline = std::chrono::steady_clock::now() + wait;
    int windowSeen = 0;
    while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) {
            continue;
        }
        if (errno != EWOULDBLOCK) {
            errorCode_ = errno;
            return;
        }
        // A window holds it for a whole session: no use waiting. Seen twice, so that a writer
        // that has just taken it and not yet said what it is is not taken for one.
        if (HolderIsWindow(fd_)) {
            if (++windowSeen == 2) {
                outcome_ = Outcome::HeldByWindow;
                return;
            }
            std::this_thread::sleep_for(RetryPause);
            continue;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            outcome_ = Outcome::HeldByAnother;
            return;
        }
        std::this_thread::sleep_for(RetryPause);
    }
    MarkHolder(fd_, self);
    outcome_ = Outcome::Held;
}

CatalogueLock::~CatalogueLock() {
    if (fd_ >= 0) {
        if (outcome_ == Outcome::Held) {
            BestEffort(::ftruncate(fd_, 0));  // no one holds it now: the mark goes
        }
        ::close(fd_);
    }
}

}  // namespace kwo

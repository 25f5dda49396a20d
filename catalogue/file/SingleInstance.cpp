#include "catalogue/file/SingleInstance.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace kwo {
namespace {

// A folder that this user alone can change: no link, owned by the user, writable by no other.
bool IsPrivateFolder(const std::string& folder) {
    struct stat info {};
    return ::lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == ::getuid() && (info.st_mode & 022) == 0;
}

std::string HomeFolder() {
    if (const char* home = std::getenv("HOME"); home != nullptr && *home == '/') {
        return home;
    }
    const passwd* user = ::getpwuid(::getuid());
    return user != nullptr && user->pw_dir != nullptr ? user->pw_dir : "";
}

// The user's own folder for the program's lock: $XDG_RUNTIME_DIR where it is private, as the
// desktop makes it; else "voroduve" in the user's state folder, made private. No other user
// can then take, hold or redirect the lock. Empty, with errno set and `tried` naming the folder
// that could not be used, when there is none.
std::string PrivateLockFolder(std::string& tried) {
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        runtime != nullptr && *runtime == '/' && IsPrivateFolder(runtime)) {
        return runtime;
    }
    const std::string state = UserStateFolder();
    if (state.empty()) {
        errno = ENOENT;
        return {};
    }
    std::error_code error;
    std::filesystem::create_directories(state, error);
    std::string folder = state + "/voroduve";
    tried = folder;
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        return {};
    }
    if (!IsPrivateFolder(folder)) {
        errno = EACCES;
        return {};
    }
    return folder;
}

}  // namespace

std::string UserStateFolder() {
    if (const char* state = std::getenv("XDG_STATE_HOME"); state != nullptr && *state == '/') {
        return state;
    }
    const std::string home = HomeFolder();
    return home.empty() ? home : home + "/.local/state";
}

SingleInstanceGuard::SingleInstanceGuard(const std::string& folder)
    : folder_(folder.empty() ? PrivateLockFolder(triedFolder_) : folder) {
    if (folder_.empty()) {
        errorCode_ = errno;
        return;
    }
    triedFolder_ = folder_;
    path_ = folder_ + "/" + SingleInstanceName + ".lock";
    fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd_ < 0) {
        errorCode_ = errno;
        return;
    }
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
        outcome_ = Outcome::First;
    } else if (errno == EWOULDBLOCK) {
        outcome_ = Outcome::AlreadyRunning;
    } else {
        errorCode_ = errno;
    }
}

// The lock stays held until the process ends; closing here only happens at the very end.
SingleInstanceGuard::~SingleInstanceGuard() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

std::string SingleInstanceGuard::ErrorText() const {
    return std::strerror(errorCode_);
}

}  // namespace kwo

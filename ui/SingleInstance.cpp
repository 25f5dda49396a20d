/*
 * Lets one copy of the program claim a lock file through flock. The constructor opens the file,
 * tries the lock once without waiting and records the result in outcome_, or the errno in
 * errorCode_ for errorText.
 */
#include "ui/SingleInstance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace kwo {
namespace {

std::string DefaultLockPath() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && *runtime != '\0' && std::filesystem::is_directory(runtime)) {
        return std::string(runtime) + "/" + SingleInstanceName + ".lock";
    }
    std::error_code unusable;
    std::filesystem::path folder = std::filesystem::temp_directory_path(unusable);
    if (unusable) {
        folder = "/tmp";
    }
    // The temporary folder may be shared, so the user id keeps users apart: user 1000 gets a name
    // ending in "-1000.lock".
    return (folder / (std::string(SingleInstanceName) + "-" + std::to_string(::getuid()) + ".lock")).string();
}

}  // namespace

SingleInstanceGuard::SingleInstanceGuard(const std::string& folder)
    : path_(folder.empty() ? DefaultLockPath() : folder + "/" + SingleInstanceName + ".lock") {
    // O_CLOEXEC keeps programs started from this one from inheriting the descriptor and holding
    // the lock after it ends.
    fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0) {
        errorCode_ = errno;
        return;
    }
    // The lock counts, not the file: a file left behind does not block the next start.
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

std::string SingleInstanceGuard::errorText() const {
    return std::strerror(errorCode_);
}

}  // namespace kwo

#include "tests/support/FaultyIo.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <csignal>

namespace kwo::test {

bool FaultyIo::Strikes(Call call) {
    if (call != call_ || ++seen_ != nth_) {
        return false;
    }
    if (error_ == Kill) {
        ::raise(SIGKILL);
    }
    errno = error_;
    return true;
}

int FaultyIo::Open(const char* path, int flags, mode_t mode) {
    if ((flags & O_DIRECTORY) != 0 && Strikes(Call::FolderOpen)) {
        return -1;
    }
    return FileIo::Open(path, flags, mode);
}

// A disk fills in the middle of a write: half of it reaches the file before the failure. (A
// kill ends the process between two calls: one write call is never cut short by it.)
ssize_t FaultyIo::Write(int fd, const void* buffer, std::size_t count) {
    if (call_ == Call::Write && error_ != Kill && seen_ + 1 == nth_ && !halfWritten_ && count > 1) {
        halfWritten_ = true;
        return FileIo::Write(fd, buffer, count / 2);
    }
    return Strikes(Call::Write) ? -1 : FileIo::Write(fd, buffer, count);
}

int FaultyIo::Sync(int fd) {
    struct stat info {};
    const bool folder = ::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode);
    return !folder && Strikes(Call::FileSync) ? -1 : FileIo::Sync(fd);
}

int FaultyIo::Rename(const char* from, const char* to) {
    return Strikes(Call::Rename) ? -1 : FileIo::Rename(from, to);
}

}  // namespace kwo::test

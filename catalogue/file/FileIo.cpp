/*
 * Passes the catalogue's file operations on to the system and adds one loop that writes a whole
 * buffer. The FileIo methods keep no state and return the system's result with errno untouched, so
 * retrying and throwing are left to callers. WriteFully is such a caller: it works through the
 * virtual Write, so a substituted layer meets the same loop.
 */
#include "catalogue/file/FileIo.h"

#include "catalogue/file/CatalogueError.h"

#include <fcntl.h>
#include <unistd.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace kwo {

int FileIo::Open(const char* path, int flags, mode_t mode) {
    return ::open(path, flags, mode);
}
int FileIo::OpenUnique(char* pathTemplate) {
    return ::mkostemp(pathTemplate, O_CLOEXEC);
}
int FileIo::OpenUnnamed(const char* folder, mode_t mode) {
    return ::open(folder, O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
}
int FileIo::Link(int fd, const char* path) {
    // An unnamed file has no path to link from, so its descriptor's entry under /proc stands in.
    // That entry is a symbolic link: without AT_SYMLINK_FOLLOW the call would try to link the
    // entry itself, not the open file.
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path, AT_SYMLINK_FOLLOW);
}
ssize_t FileIo::Read(int fd, void* buffer, std::size_t count) {
    return ::read(fd, buffer, count);
}
ssize_t FileIo::ReadAt(int fd, void* buffer, std::size_t count, off_t offset) {
    return ::pread(fd, buffer, count, offset);
}
ssize_t FileIo::Write(int fd, const void* buffer, std::size_t count) {
    return ::write(fd, buffer, count);
}
off_t FileIo::Seek(int fd, off_t offset, int whence) {
    return ::lseek(fd, offset, whence);
}
int FileIo::Stat(int fd, struct stat* info) {
    return ::fstat(fd, info);
}
int FileIo::ChangeMode(int fd, mode_t mode) {
    return ::fchmod(fd, mode);
}
int FileIo::ChangeOwner(int fd, uid_t owner, gid_t group) {
    return ::fchown(fd, owner, group);
}
int FileIo::Truncate(int fd, off_t size) {
    return ::ftruncate(fd, size);
}
int FileIo::Sync(int fd) {
    return ::fsync(fd);
}
int FileIo::Close(int fd) {
    return ::close(fd);
}
int FileIo::Rename(const char* from, const char* to) {
    return std::rename(from, to);
}
int FileIo::Unlink(const char* path) {
    return ::unlink(path);
}

void WriteFully(FileIo& io, int fd, const void* buffer, std::size_t count) {
    const auto* in = static_cast<const char*>(buffer);
    while (count > 0) {
        const ssize_t put = io.Write(fd, in, count);
        if (put < 0) {
            // A signal arrived before any byte was written, so the same range is tried again.
            if (errno == EINTR) {
                continue;
            }
            ThrowForErrno(errno);
        }
        // Without this, a write that keeps returning 0 would loop forever.
        if (put == 0) {
            ThrowForErrno(ENOSPC);
        }
        in += put;
        // After 300 of 1000 bytes, the next turn writes the remaining 700 from where this one
        // stopped.
        count -= static_cast<std::size_t>(put);
    }
}

FileIo& SystemFileIo() {
    // Made at the first call, so other static objects may use it while they are being initialised.
    static FileIo system;
    return system;
}

}  // namespace kwo

#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>

namespace kwo {

// The operating system's file calls that the catalogue makes. Every call goes through this
// layer so that a test can make one of them fail where nothing else could (a read error in the
// middle of a file, a full disk at a chosen write). Same contract as the POSIX calls: -1 and
// errno on failure.
class FileIo {
  public:
    virtual ~FileIo() = default;
    virtual int Open(const char* path, int flags, mode_t mode);
    // Creates and opens a new file of a unique name, read and write, as mkostemp: the trailing
    // XXXXXX of pathTemplate become the name's own letters.
    virtual int OpenUnique(char* pathTemplate);
    // Opens a new file without a name in `folder`, read and write, as open with O_TMPFILE: it
    // disappears unless Link gives it one.
    virtual int OpenUnnamed(const char* folder, mode_t mode);
    // Gives a file opened by OpenUnnamed the name `path`, which must not exist yet.
    virtual int Link(int fd, const char* path);
    virtual ssize_t Read(int fd, void* buffer, std::size_t count);
    // Reads at an offset without moving the file position; safe from several threads at once.
    virtual ssize_t ReadAt(int fd, void* buffer, std::size_t count, off_t offset);
    virtual ssize_t Write(int fd, const void* buffer, std::size_t count);
    virtual off_t Seek(int fd, off_t offset, int whence);
    virtual int Stat(int fd, struct stat* info);
    virtual int ChangeMode(int fd, mode_t mode);
    virtual int ChangeOwner(int fd, uid_t owner, gid_t group);
    virtual int Truncate(int fd, off_t size);
    virtual int Sync(int fd);
    virtual int Close(int fd);
    virtual int Rename(const char* from, const char* to);
    virtual int Unlink(const char* path);
};

// Writes all `count` bytes through io, retrying interrupted and short writes; a failure throws
// a CatalogueError with the user's message (a write that makes no progress is a full disk).
void WriteFully(FileIo& io, int fd, const void* buffer, std::size_t count);

// The plain operating-system calls, shared by every catalogue that is not given another layer.
FileIo& SystemFileIo();

}  // namespace kwo

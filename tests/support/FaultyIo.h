#pragma once

#include "catalogue/file/FileIo.h"

namespace kwo::test {

// The file layer with one fault: the n-th call of one kind fails with a chosen error number,
// or ends the process at once, as a crash or a power cut would, just before it is made.
class FaultyIo : public FileIo {
  public:
    enum class Call {
        Write,       // a write to any file: half of it is written, then it fails
        FileSync,    // the flush of a file to the disk
        FolderOpen,  // the opening of a folder to flush a rename in it
        Rename,
    };
    static constexpr int Kill = 0;  // as the error: end the process instead

    FaultyIo(Call call, int nth, int error) : call_(call), nth_(nth), error_(error) {}

    int Open(const char* path, int flags, mode_t mode) override;
    ssize_t Write(int fd, const void* buffer, std::size_t count) override;
    int Sync(int fd) override;
    int Rename(const char* from, const char* to) override;

  private:
    // True when this call is the one to fail; errno is then set.
    bool Strikes(Call call);

    Call call_;
    int nth_;
    int error_;
    int seen_ = 0;
    bool halfWritten_ = false;
};

}  // namespace kwo::test

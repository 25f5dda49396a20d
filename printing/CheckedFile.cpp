#include "printing/CheckedFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "catalogue/file/CatalogueError.h"

namespace kwo::printing {
namespace {

constexpr qsizetype GatheredMost = qsizetype{256} * 1024;

}  // namespace

CheckedFile::CheckedFile(int fd)
    : fd_(fd), sequential_(::lseek(fd, 0, SEEK_CUR) < 0 && errno == ESPIPE) {
    gathered_.reserve(GatheredMost);
    QIODevice::open(QIODevice::ReadWrite | QIODevice::Unbuffered);
}

CheckedFile::~CheckedFile() = default;

bool CheckedFile::isSequential() const {
    return sequential_;
}

qint64 CheckedFile::size() const {
    if (sequential_) {
        return 0;
    }
    struct stat info {};
    const qint64 onDisk = ::fstat(fd_, &info) == 0 ? static_cast<qint64>(info.st_size) : 0;
    return std::max(onDisk, gatheredAt_ + gathered_.size());
}

bool CheckedFile::seek(qint64 position) {
    if (sequential_ || !WriteGathered()) {
        return false;
    }
    return QIODevice::seek(position);
}

void CheckedFile::Finish() {
    WriteGathered();
    if (failure_ != 0) {
        ThrowForErrno(failure_);
    }
}

qint64 CheckedFile::readData(char* data, qint64 most) {
    if (sequential_ || !WriteGathered()) {
        return -1;
    }
    for (;;) {
        const ssize_t got = ::pread(fd_, data, static_cast<std::size_t>(most), pos());
        if (got >= 0 || errno != EINTR) {
            return got;
        }
    }
}

qint64 CheckedFile::writeData(const char* data, qint64 length) {
    if (failure_ != 0) {
        return -1;
    }
    const qint64 at = sequential_ ? 0 : pos();
    if (!gathered_.isEmpty() && at != gatheredAt_ + gathered_.size() && !WriteGathered()) {
        return -1;
    }
    if (gathered_.isEmpty()) {
        gatheredAt_ = at;
    }
    gathered_.append(data, static_cast<qsizetype>(length));
    if (gathered_.size() >= GatheredMost && !WriteGathered()) {
        return -1;
    }
    return length;
}

// Every byte gathered reaches the file, or the failure is kept.
bool CheckedFile::WriteGathered() {
    qsizetype done = 0;
    while (failure_ == 0 && done < gathered_.size()) {
        const char* from = gathered_.constData() + done;
        const auto left = static_cast<std::size_t>(gathered_.size() - done);
        const ssize_t put =
            sequential_ ? ::write(fd_, from, left) : ::pwrite(fd_, from, left, gatheredAt_ + done);
        if (put > 0) {
            done += put;
        } else if (put == 0) {
            failure_ = ENOSPC;  // a write that makes no progress: nothing more fits
        } else if (errno != EINTR) {
            failure_ = errno;
        }
    }
    gatheredAt_ += done;
    gathered_.resize(0);  // keeps its room for the next piece
    return failure_ == 0;
}

}  // namespace kwo::printing

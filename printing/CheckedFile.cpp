#include "printing/CheckedFile.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "catalogue/file/CatalogueError.h"
#include "catalogue/file/FileIo.h"

namespace kwo::printing {
namespace {

constexpr qsizetype GatheredMost = qsizetype{256} * 1024;

}  // namespace

CheckedFile::CheckedFile(int fd) : fd_(fd) {
    gathered_.reserve(GatheredMost);
    QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

CheckedFile::~CheckedFile() = default;

qint64 CheckedFile::size() const {
    return std::max(written_, gatheredAt_ + gathered_.size());
}

bool CheckedFile::seek(qint64 position) {
    return WriteGathered() && QIODevice::seek(position);
}

void CheckedFile::Finish() {
    WriteGathered();
    if (failure_ != 0) {
        ThrowForErrno(failure_);
    }
}

qint64 CheckedFile::readData(char* /*data*/, qint64 /*most*/) {
    return -1;  // opened for writing only
}

qint64 CheckedFile::writeData(const char* data, qint64 length) {
    if (failure_ != 0) {
        return -1;
    }
    if (!gathered_.isEmpty() && pos() != gatheredAt_ + gathered_.size() && !WriteGathered()) {
        return -1;
    }
    if (gathered_.isEmpty()) {
        gatheredAt_ = pos();
    }
    gathered_.append(data, static_cast<qsizetype>(length));
    if (gathered_.size() >= GatheredMost && !WriteGathered()) {
        return -1;
    }
    return length;
}

// Every byte gathered reaches the file at its place, or the failure is kept: it is not thrown
// through Qt's writer, which could not pass it on.
bool CheckedFile::WriteGathered() {
    if (failure_ == 0 && !gathered_.isEmpty()) {
        try {
            if (::lseek(fd_, gatheredAt_, SEEK_SET) < 0) {
                ThrowForErrno(errno);
            }
            WriteFully(SystemFileIo(), fd_, gathered_.constData(),
                       static_cast<std::size_t>(gathered_.size()));
            written_ = std::max(written_, gatheredAt_ + gathered_.size());
        } catch (const FileError& failure) {
            failure_ = failure.ErrorNumber();
        }
    }
    gathered_.resize(0);  // keeps its room for the next piece
    return failure_ == 0;
}

}  // namespace kwo::printing

/*
 * Moves fixed-size records between memory and a descriptor reached through FileIo, turning failed
 * calls into exceptions. Sequential reads and writes advance the descriptor's own offset and
 * position_ together, while ReadManyAt works from explicit offsets and touches neither. The copy
 * functions combine the two: they read the source by offset and write sequentially from wherever
 * the target stands, so the target has to be positioned before the call.
 */
#include "catalogue/file/RecordFile.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "catalogue/file/CatalogueError.h"

namespace kwo {
namespace {

constexpr mode_t NewFileMode = 0666;  // narrowed by the user's umask

// Reads exactly `bytes` bytes through read(out, left, done), retrying interrupted and short
// reads; the end of the file before that is an error.
template <typename ReadCall>
void ReadFully(char* out, std::size_t bytes, ReadCall read) {
    // Counts the bytes read so far; a positional reader adds it to its start offset, a sequential
    // one ignores it because the descriptor advances by itself.
    off_t done = 0;
    while (bytes > 0) {
        const ssize_t got = read(out, bytes, done);
        if (got < 0) {
            // A signal arrived before any byte was read, so the same request is repeated with
            // nothing advanced.
            if (errno == EINTR) {
                continue;
            }
            ThrowForErrno(errno);
        }
        if (got == 0) {
            throw CatalogueError("Read beyond end of file");
        }
        out += got;
        done += got;
        bytes -= static_cast<std::size_t>(got);
    }
}

}  // namespace

RecordFile RecordFile::OpenExisting(FileIo& io, const std::string& path) {
    const int fd = io.Open(path.c_str(), O_RDWR | O_CLOEXEC, 0);
    if (fd < 0) {
        ThrowForErrno(errno);
    }
    return RecordFile(io, fd);
}

RecordFile RecordFile::OpenForReading(FileIo& io, const std::string& path) {
    const int fd = io.Open(path.c_str(), O_RDONLY | O_CLOEXEC, 0);
    if (fd < 0) {
        ThrowForErrno(errno);
    }
    return RecordFile(io, fd);
}

RecordFile RecordFile::Create(FileIo& io, const std::string& path) {
    const int fd = io.Open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, NewFileMode);
    if (fd < 0) {
        ThrowForErrno(errno);
    }
    return RecordFile(io, fd);
}

RecordFile::RecordFile(RecordFile&& other) noexcept
    : io_(other.io_), fd_(other.fd_), position_(other.position_) {
    // Leaves one owner of the descriptor: the moved-from object's destructor sees -1 and closes
    // nothing.
    other.fd_ = -1;
}

RecordFile::~RecordFile() {
    if (fd_ >= 0) {
        io_->Close(fd_);
    }
}

std::int64_t RecordFile::SizeInRecords() {
    struct stat info {};
    if (io_->Stat(fd_, &info) != 0) {
        ThrowForErrno(errno);
    }
    // Integer division drops an incomplete tail: 300 bytes give 300 / 124 = 2 records.
    return static_cast<std::int64_t>(info.st_size) / static_cast<std::int64_t>(RecordSize);
}

void RecordFile::Seek(std::int64_t position) {
    // Record numbers become byte offsets here: record 3 starts at byte 372.
    const auto offset = static_cast<off_t>(position * static_cast<std::int64_t>(RecordSize));
    if (io_->Seek(fd_, offset, SEEK_SET) < 0) {
        ThrowForErrno(errno);
    }
    // Updated only once the seek has succeeded, so a failed seek leaves the old record number.
    position_ = position;
}

bool RecordFile::AtEnd() {
    // The size is asked of the system at each call, so records written since the last call count
    // too.
    return position_ >= SizeInRecords();
}

void RecordFile::ReadExactly(void* buffer, std::size_t bytes) {
    ReadFully(static_cast<char*>(buffer), bytes,
              [this](char* out, std::size_t left, off_t) { return io_->Read(fd_, out, left); });
}

void RecordFile::ReadExactlyAt(void* buffer, std::size_t bytes, off_t offset) const {
    ReadFully(static_cast<char*>(buffer), bytes,
              [this, offset](char* out, std::size_t left, off_t done) {
                  return io_->ReadAt(fd_, out, left, offset + done);
              });
}

void RecordFile::Read(ArticleRecord& record) {
    ReadExactly(&record, RecordSize);
    ++position_;
}

void RecordFile::ReadManyAt(std::int64_t position, std::span<ArticleRecord> records) const {
    ReadExactlyAt(records.data(), records.size() * RecordSize,
                  static_cast<off_t>(position * static_cast<std::int64_t>(RecordSize)));
}

void RecordFile::Write(const ArticleRecord& record) {
    WriteFully(*io_, fd_, &record, RecordSize);
    ++position_;
}

void RecordFile::WriteMany(std::span<const ArticleRecord> records) {
    WriteFully(*io_, fd_, records.data(), records.size() * RecordSize);
    position_ += static_cast<std::int64_t>(records.size());
}

void RecordFile::Sync() {
    if (io_->Sync(fd_) != 0) {
        ThrowForErrno(errno);
    }
}

void RecordFile::Close() {
    const int fd = fd_;
    // Cleared before the result is checked: if Close throws, the destructor must not close the
    // same number again, which could by then belong to another file.
    fd_ = -1;
    if (io_->Close(fd) != 0) {
        ThrowForErrno(errno);
    }
}

bool HoldsRecord(const RecordFile& file, std::int64_t count, std::int64_t position,
                 const ArticleRecord& expected) {
    // Tested first because reading outside the file would throw, whereas a position that no longer
    // exists is simply a "no" here.
    if (position < 0 || position >= count) {
        return false;
    }
    ArticleRecord record;
    file.ReadManyAt(position, {&record, 1});
    // Compares all the bytes of the record, so even a difference in the unused filler of a text
    // field makes the records unequal.
    return std::memcmp(&record, &expected, RecordSize) == 0;
}

void CopyRecordRange(const RecordFile& source, std::int64_t first, std::int64_t count,
                     RecordFile& target) {
    // The lower bound of 1 keeps a zero or negative count from becoming a bad vector size; the
    // loop then copies nothing. A count of 20000 gets a block of 8192 and goes over in chunks of
    // 8192, 8192 and 3616.
    std::vector<ArticleRecord> block(static_cast<std::size_t>(
        std::clamp<std::int64_t>(count, 1, static_cast<std::int64_t>(RecordsPerBlock))));
    for (std::int64_t done = 0; done < count;) {
        const auto chunk = static_cast<std::size_t>(
            std::min<std::int64_t>(static_cast<std::int64_t>(block.size()), count - done));
        source.ReadManyAt(first + done, {block.data(), chunk});
        target.WriteMany({block.data(), chunk});
        done += static_cast<std::int64_t>(chunk);
    }
}

void CopyRecords(const RecordFile& source, std::int64_t count, RecordFile& target,
                 std::int64_t skipped) {
    std::vector<ArticleRecord> block(static_cast<std::size_t>(
        std::clamp<std::int64_t>(count, 1, static_cast<std::int64_t>(RecordsPerBlock))));
    for (std::int64_t at = 0; at < count;) {
        const auto chunk = static_cast<std::size_t>(
            std::min<std::int64_t>(static_cast<std::int64_t>(block.size()), count - at));
        source.ReadManyAt(at, {block.data(), chunk});
        const std::span<const ArticleRecord> read(block.data(), chunk);
        // With count 10000 and skipped 9000, the second chunk starts at 8192 and holds 1808
        // records: 808 are written before the gap and 999 after it. A skipped of -1 is below every
        // chunk, so nothing is left out.
        if (skipped >= at && skipped < at + static_cast<std::int64_t>(chunk)) {
            const auto before = static_cast<std::size_t>(skipped - at);
            target.WriteMany(read.first(before));
            target.WriteMany(read.subspan(before + 1));
        } else {
            target.WriteMany(read);
        }
        at += static_cast<std::int64_t>(chunk);
    }
}

void CopyRecordsReplacing(const RecordFile& source, std::int64_t count, RecordFile& target,
                          std::span<const std::int64_t> positions,
                          std::span<const ArticleRecord> replacements,
                          std::span<const ArticleRecord> expected) {
    std::vector<ArticleRecord> block(static_cast<std::size_t>(
        std::clamp<std::int64_t>(count, 1, static_cast<std::int64_t>(RecordsPerBlock))));
    // Runs on across the blocks, so positions are walked once in total. This relies on their
    // ascending order: one lying before the current block would give an index outside it.
    std::size_t next = 0;
    for (std::int64_t at = 0; at < count;) {
        const auto chunk = static_cast<std::size_t>(
            std::min<std::int64_t>(static_cast<std::int64_t>(block.size()), count - at));
        source.ReadManyAt(at, {block.data(), chunk});
        const std::int64_t end = at + static_cast<std::int64_t>(chunk);
        for (; next < positions.size() && positions[next] < end; ++next) {
            // Position 9000 in the block that starts at 8192 is block[808].
            ArticleRecord& record = block[static_cast<std::size_t>(positions[next] - at)];
            if (!expected.empty() &&
                std::memcmp(&record, &expected[next], sizeof(ArticleRecord)) != 0) {
                // Thrown before this block is written, but earlier blocks are already in the
                // target, which is then incomplete.
                throw CatalogueChanged();
            }
            record = replacements[next];
        }
        target.WriteMany({block.data(), chunk});
        at = end;
    }
}

}  // namespace kwo

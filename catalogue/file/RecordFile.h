#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "catalogue/file/ArticleRecord.h"
#include "catalogue/file/FileIo.h"

namespace kwo {

// Records moved per call by the loads and copies: large blocks keep the system calls few.
inline constexpr std::size_t RecordsPerBlock = 8192;

// A file of 124-byte records, open for one command. Every operation is checked as it returns
// and throws a CatalogueError with the user's message on failure. A remnant of fewer than 124
// bytes at the end is not a record: it is neither counted nor read.
class RecordFile {
  public:
    // Opens an existing file for reading and writing at record 0.
    static RecordFile OpenExisting(FileIo& io, const std::string& path);
    // Opens an existing file for reading only at record 0: reading needs no right to write.
    static RecordFile OpenForReading(FileIo& io, const std::string& path);
    // Creates the file, or empties an existing one, for reading and writing.
    static RecordFile Create(FileIo& io, const std::string& path);

    // Takes over a file already open for reading and writing.
    static RecordFile Adopt(FileIo& io, int fd) { return RecordFile(io, fd); }

    RecordFile(RecordFile&& other) noexcept;
    RecordFile& operator=(RecordFile&&) = delete;
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;
    ~RecordFile();  // closes a file still open, unchecked: only reached when a command failed

    std::int64_t SizeInRecords();
    void Seek(std::int64_t position);
    std::int64_t Position() const { return position_; }
    int Descriptor() const { return fd_; }
    bool AtEnd();
    void Read(ArticleRecord& record);
    // Reads records.size() records from the given position, leaving the current position as it
    // is; several threads may read different parts of one file at once.
    void ReadManyAt(std::int64_t position, std::span<ArticleRecord> records) const;
    void Write(const ArticleRecord& record);
    void WriteMany(std::span<const ArticleRecord> records);
    // Flushes what was written to the disk.
    void Sync();
    void Close();

  private:
    RecordFile(FileIo& io, int fd) : io_(&io), fd_(fd) {}
    void ReadExactly(void* buffer, std::size_t bytes);
    void ReadExactlyAt(void* buffer, std::size_t bytes, off_t offset) const;

    FileIo* io_;
    int fd_;
    std::int64_t position_ = 0;
};

// Whether the file, of `count` records, has one at `position` that holds exactly `expected`:
// the check before a record picked from the list is overwritten, removed or put back.
bool HoldsRecord(const RecordFile& file, std::int64_t count, std::int64_t position,
                 const ArticleRecord& expected);

// Copies the records first to first + count - 1 of `source` to the end of `target` in large
// blocks.
void CopyRecordRange(const RecordFile& source, std::int64_t first, std::int64_t count,
                     RecordFile& target);

// Copies the records 0 to count - 1 of `source` to the end of `target` in large blocks,
// leaving out the one at `skipped` (none when it is negative).
void CopyRecords(const RecordFile& source, std::int64_t count, RecordFile& target,
                 std::int64_t skipped = -1);

// Copies the records 0 to count - 1 of `source` to the end of `target` in large blocks, the one
// at positions[k] (ascending) replaced by replacements[k]. Where `expected` is given, each record
// replaced must hold expected[k] first, else CatalogueChanged is thrown.
void CopyRecordsReplacing(const RecordFile& source, std::int64_t count, RecordFile& target,
                          std::span<const std::int64_t> positions,
                          std::span<const ArticleRecord> replacements,
                          std::span<const ArticleRecord> expected = {});

// Calls seen(record, position) for the records 0 to count - 1 of `file` in file order, read in
// large blocks.
template <typename Seen>
void ForEachRecord(const RecordFile& file, std::int64_t count, Seen&& seen) {
    std::vector<ArticleRecord> block(RecordsPerBlock);
    for (std::int64_t first = 0; first < count;) {
        const auto taken = static_cast<std::size_t>(
            std::min<std::int64_t>(count - first, static_cast<std::int64_t>(RecordsPerBlock)));
        file.ReadManyAt(first, {block.data(), taken});
        for (std::size_t k = 0; k < taken; ++k) {
            seen(block[k], first + static_cast<std::int64_t>(k));
        }
        first += static_cast<std::int64_t>(taken);
    }
}

}  // namespace kwo

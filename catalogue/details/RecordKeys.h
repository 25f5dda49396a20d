#pragma once

// An article's details are bound to its record's bytes and to its place among the records of the
// same bytes, not to its position: a delete before it, a reordered file or a restored backup
// moves nothing onto another article.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "catalogue/file/ArticleRecord.h"
#include "catalogue/file/ArticleTables.h"
#include "catalogue/file/RecordFile.h"

namespace kwo {

// Where a record lies among the records of its bytes.
struct RecordKey {
    ArticleRecord record{};
    std::int64_t occurrence = 0;  // from 1, in file order
    std::int64_t copies = 0;      // how many records have these bytes
};

// The bytes of a record as a value to look up.
inline std::string_view BytesOf(const ArticleRecord& record) {
    return {reinterpret_cast<const char*>(&record), RecordSize};
}
ArticleRecord RecordOfBytes(std::span<const char> bytes);

// The positions (from 0, in file order) of the records holding each of the values asked for.
class ValuePositions {
  public:
    explicit ValuePositions(std::span<const ArticleRecord> values);
    // Reads them from the file's records 0 to count - 1, in large blocks.
    void Find(const RecordFile& file, std::int64_t count);
    // Reads them from the loaded tables: record n lies at position n - 1.
    void Find(const ArticleTables& tables);
    // Takes them from records given with their positions, in ascending order.
    void Take(std::span<const std::pair<std::int64_t, ArticleRecord>> records);

    const std::vector<std::int64_t>& Of(const ArticleRecord& value) const;
    // The key of the record at `position`, which holds `value`.
    RecordKey KeyAt(const ArticleRecord& value, std::int64_t position) const;
    // The position of the record the key names, or -1 where there is no such record or the
    // count of records with its bytes changed: then which of them it was is not known.
    std::int64_t PositionOf(const RecordKey& key) const;

  private:
    void Note(const ArticleRecord& record, std::int64_t position);
    // The number of the value among values_, or NotAsked.
    std::size_t IndexOf(std::string_view bytes) const;
    static constexpr std::size_t NotAsked = SIZE_MAX;

    // Few values are compared with each record in turn; many are looked up by hash.
    std::vector<std::string> values_;
    std::vector<std::vector<std::int64_t>> positions_;
    std::unordered_map<std::string_view, std::size_t> byValue_;
};

// Every record of the loaded tables found by its bytes, for binding every row of a store at
// once: a hash of each record with its position, in order, so that a million records cost 16
// bytes each and no copy of their bytes.
class RecordPositions {
  public:
    explicit RecordPositions(const ArticleTables& tables);
    // As ValuePositions::PositionOf.
    std::int64_t PositionOf(const RecordKey& key) const;

  private:
    const ArticleTables& tables_;
    std::vector<std::pair<std::uint64_t, std::uint32_t>> byHash_;  // (hash, position)
};

}  // namespace kwo

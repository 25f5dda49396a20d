/*
 * Finds records by their bytes and turns a position into a key that still names the record after
 * others have moved, and back again. ValuePositions serves a chosen set of values: it is built
 * from them, filled by Find or Take, and then asked. RecordPositions indexes all records of the
 * loaded tables by hash and compares the bytes only where hashes agree. Both give -1 when the
 * number of equal records is no longer the one in the key.
 */
#include "catalogue/details/RecordKeys.h"

#include <algorithm>
#include <cstring>

namespace kwo {
namespace {

// Lets Of return a reference even for a value that was not asked for.
const std::vector<std::int64_t> None;

// Up to this many values, each record is compared with each: most differ in their first bytes.
constexpr std::size_t FewValues = 16;

}  // namespace

// Fewer bytes than a record leave the rest as BlankRecord made it; bytes beyond a record are cut
// off.
ArticleRecord RecordOfBytes(std::span<const char> bytes) {
    ArticleRecord record;
    BlankRecord(record);
    std::memcpy(&record, bytes.data(), std::min(bytes.size(), RecordSize));
    return record;
}

ValuePositions::ValuePositions(std::span<const ArticleRecord> values) {
    values_.reserve(values.size());
    for (const ArticleRecord& value : values) {
        values_.emplace_back(BytesOf(value));
    }
    std::sort(values_.begin(), values_.end());
    // Each value keeps one index, so all its positions gather in one list even if it was asked for
    // twice.
    values_.erase(std::unique(values_.begin(), values_.end()), values_.end());
    positions_.resize(values_.size());
    // The map's keys are views into the strings of values_, so it is built only once they are
    // sorted and final. A later change to values_ would leave the keys dangling.
    if (values_.size() > FewValues) {
        byValue_.reserve(values_.size());
        for (std::size_t v = 0; v < values_.size(); ++v) {
            byValue_.emplace(values_[v], v);
        }
    }
}

std::size_t ValuePositions::IndexOf(std::string_view bytes) const {
    if (values_.size() > FewValues) {
        const auto found = byValue_.find(bytes);
        return found != byValue_.end() ? found->second : NotAsked;
    }
    for (std::size_t v = 0; v < values_.size(); ++v) {
        if (std::memcmp(values_[v].data(), bytes.data(), RecordSize) == 0) {
            return v;
        }
    }
    return NotAsked;
}

// Appends without sorting. KeyAt searches the list by halves and PositionOf counts along it, so
// positions have to arrive in ascending order.
void ValuePositions::Note(const ArticleRecord& record, std::int64_t position) {
    if (const std::size_t v = IndexOf(BytesOf(record)); v != NotAsked) {
        positions_[v].push_back(position);
    }
}

void ValuePositions::Find(const RecordFile& file, std::int64_t count) {
    ForEachRecord(file, count, [this](const ArticleRecord& record, std::int64_t position) {
        Note(record, position);
    });
}

void ValuePositions::Find(const ArticleTables& tables) {
    for (std::int32_t n = 1; n <= tables.ArticleCount; ++n) {
        Note(tables.Records[static_cast<std::size_t>(n)], n - 1);
    }
}

void ValuePositions::Take(std::span<const std::pair<std::int64_t, ArticleRecord>> records) {
    for (const auto& [position, record] : records) {
        Note(record, position);
    }
}

const std::vector<std::int64_t>& ValuePositions::Of(const ArticleRecord& value) const {
    const std::size_t v = IndexOf(BytesOf(value));
    return v != NotAsked ? positions_[v] : None;
}

namespace {

std::uint64_t HashOf(const ArticleRecord& record) {
    return std::hash<std::string_view>{}(BytesOf(record));
}

}  // namespace

RecordPositions::RecordPositions(const ArticleTables& tables) : tables_(tables) {
    byHash_.reserve(static_cast<std::size_t>(tables.ArticleCount));
    for (std::int32_t n = 1; n <= tables.ArticleCount; ++n) {
        byHash_.emplace_back(HashOf(tables.Records[static_cast<std::size_t>(n)]),
                             static_cast<std::uint32_t>(n - 1));
    }
    // Sorted by hash and then by position, so equal records follow one another in file order, as
    // counting occurrences requires.
    std::sort(byHash_.begin(), byHash_.end());
}

std::int64_t RecordPositions::PositionOf(const RecordKey& key) const {
    const std::uint64_t hash = HashOf(key.record);
    // Position 0 is the lowest there is, so the search lands on the first entry of this hash.
    const auto first = std::lower_bound(byHash_.begin(), byHash_.end(), std::pair(hash, 0U));
    // The records of these bytes, in file order: those of the same hash whose bytes are equal.
    std::int64_t copies = 0;
    std::int64_t found = -1;
    for (auto at = first; at != byHash_.end() && at->first == hash; ++at) {
        const ArticleRecord& record = tables_.Records[at->second + std::size_t{1}];
        // The count goes on after the match, because the total is needed below. Records that share
        // only the hash are not counted.
        if (std::memcmp(&record, &key.record, RecordSize) == 0 && ++copies == key.occurrence) {
            found = at->second;
        }
    }
    // For occurrence 2 of 3, a third copy that has gone gives -1 although a second one was found.
    return copies == key.copies ? found : -1;
}

// The position must be among those noted for the value. With positions 4, 9 and 20, position 9
// gives occurrence 2 of 3.
RecordKey ValuePositions::KeyAt(const ArticleRecord& value, std::int64_t position) const {
    const std::vector<std::int64_t>& at = Of(value);
    const auto place = std::lower_bound(at.begin(), at.end(), position);
    return {value, (place - at.begin()) + 1, static_cast<std::int64_t>(at.size())};
}

// Undoes KeyAt: occurrence 2 of 3 among 4, 9 and 20 gives 9. The range check also keeps an
// occurrence of 0 from reaching the index below.
std::int64_t ValuePositions::PositionOf(const RecordKey& key) const {
    const std::vector<std::int64_t>& at = Of(key.record);
    if (static_cast<std::int64_t>(at.size()) != key.copies || key.occurrence < 1 ||
        key.occurrence > key.copies) {
        return -1;
    }
    return at[static_cast<std::size_t>(key.occurrence - 1)];
}

}  // namespace kwo

#include "catalogue/KeyRanks.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <tuple>

#include "catalogue/AsciiCase.h"

namespace kwo {
namespace {

constexpr std::uint32_t EmptySlot = 0xFFFFFFFFU;

// AsciiUpper of every byte, looked up rather than tested in the hottest loop of a sort.
constexpr auto UpperTable = [] {
    std::array<char, 256> table{};
    for (int byte = 0; byte < 256; ++byte) {
        table[static_cast<std::size_t>(byte)] = AsciiUpper(static_cast<char>(byte));
    }
    return table;
}();
constexpr std::size_t LongestKey = 255;

// Eight bytes at a time: keys are short, and this is the hot loop of every sort.
std::uint64_t Hash(std::string_view text) {
    constexpr std::uint64_t Multiplier = 0x9E3779B97F4A7C15ULL;
    std::uint64_t hash = text.size() * Multiplier;
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, text.data() + i, 8);
        hash = (hash ^ word) * Multiplier;
        hash ^= hash >> 32;
    }
    std::uint64_t tail = 0;
    std::memcpy(&tail, text.data() + i, text.size() - i);
    hash = (hash ^ tail) * Multiplier;
    return hash ^ (hash >> 29);
}

}  // namespace

DistinctKeys::DistinctKeys() : slots_(1024, Slot{EmptySlot, 0, {0, 0}}) {}

std::string_view DistinctKeys::Key(std::uint32_t id) const {
    return {bytes_.data() + places_[id].start, places_[id].size};
}

void DistinctKeys::Intern(std::span<const std::string_view> keys, std::uint32_t* ids) {
    char folded[Batch][LongestKey];
    std::uint64_t hashes[Batch];
    std::size_t sizes[Batch];
    const std::size_t count = std::min(keys.size(), Batch);
    for (std::size_t i = 0; i < count; ++i) {
        sizes[i] = std::min(keys[i].size(), LongestKey);
        for (std::size_t c = 0; c < sizes[i]; ++c) {
            folded[i][c] = UpperTable[static_cast<unsigned char>(keys[i][c])];
        }
        hashes[i] = Hash({folded[i], sizes[i]});
        __builtin_prefetch(&slots_[hashes[i] & (slots_.size() - 1)]);
    }
    for (std::size_t i = 0; i < count; ++i) {
        ids[i] = Probe({folded[i], sizes[i]}, hashes[i]);
    }
}

std::uint32_t DistinctKeys::Probe(std::string_view folded, std::uint64_t hash) {
    const auto tag = static_cast<std::uint32_t>(hash >> 32);
    const std::size_t mask = slots_.size() - 1;
    std::size_t at = hash & mask;
    for (; slots_[at].id != EmptySlot; at = (at + 1) & mask) {
        const Slot& slot = slots_[at];
        if (slot.tag == tag && slot.place.size == folded.size() &&
            std::string_view(bytes_.data() + slot.place.start, slot.place.size) == folded) {
            return slot.id;
        }
    }
    const auto id = static_cast<std::uint32_t>(places_.size());
    const Place place{static_cast<std::uint32_t>(bytes_.size()),
                      static_cast<std::uint32_t>(folded.size())};
    places_.push_back(place);
    bytes_.append(folded);
    slots_[at] = {id, tag, place};
    if (places_.size() * 2 > slots_.size()) {
        Grow();
    }
    return id;
}

void DistinctKeys::Grow() {
    std::vector<Slot> larger(slots_.size() * 2, Slot{EmptySlot, 0, {0, 0}});
    const std::size_t mask = larger.size() - 1;
    for (const Slot& slot : slots_) {
        if (slot.id == EmptySlot) {
            continue;
        }
        std::size_t at = Hash(Key(slot.id)) & mask;
        while (larger[at].id != EmptySlot) {
            at = (at + 1) & mask;
        }
        larger[at] = slot;
    }
    slots_ = std::move(larger);
}

std::vector<std::vector<std::uint32_t>> RankDistinctKeys(const std::vector<DistinctKeys>& parts) {
    struct Entry {
        std::string_view key;
        std::uint32_t part;
        std::uint32_t id;
    };
    // string_view compares bytes as unsigned values, the shorter text first.
    const auto before = [](const Entry& a, const Entry& b) { return a.key < b.key; };
    std::vector<Entry> entries;
    std::vector<std::size_t> starts;  // where each part's keys begin in entries
    std::vector<std::vector<std::uint32_t>> rank(parts.size());
    for (std::uint32_t part = 0; part < parts.size(); ++part) {
        starts.push_back(entries.size());
        rank[part].resize(parts[part].size());
        for (std::uint32_t id = 0; id < parts[part].size(); ++id) {
            entries.push_back({parts[part].Key(id), part, id});
        }
    }
    starts.push_back(entries.size());
    // Each part's keys are sorted at once, then the sorted runs are merged.
    RunInParts(parts.size(), 1, [&](std::size_t, std::size_t first, std::size_t last) {
        for (std::size_t part = first; part < last; ++part) {
            std::sort(entries.begin() + static_cast<long>(starts[part]),
                      entries.begin() + static_cast<long>(starts[part + 1]), before);
        }
    });
    for (std::size_t part = 1; part < parts.size(); ++part) {
        std::inplace_merge(entries.begin(), entries.begin() + static_cast<long>(starts[part]),
                           entries.begin() + static_cast<long>(starts[part + 1]), before);
    }
    std::uint32_t place = 0;
    for (std::size_t e = 0; e < entries.size(); ++e) {
        if (e > 0 && entries[e].key != entries[e - 1].key) {
            ++place;
        }
        rank[entries[e].part][entries[e].id] = place;
    }
    return rank;
}

}  // namespace kwo

#include "catalogue/KeyRanks.h"

#include <algorithm>
#include <cstring>
#include <tuple>

#include "catalogue/AsciiCase.h"

namespace kwo {
namespace {

constexpr std::uint32_t EmptySlot = 0xFFFFFFFFU;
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

DistinctKeys::DistinctKeys() : slots_(1024, EmptySlot) {}

std::string_view DistinctKeys::Key(std::uint32_t id) const {
    return {bytes_.data() + places_[id].start, places_[id].size};
}

std::uint32_t DistinctKeys::Intern(std::string_view key) {
    char upper[LongestKey];
    const std::size_t size = std::min(key.size(), LongestKey);
    std::transform(key.begin(), key.begin() + static_cast<long>(size), upper, AsciiUpper);
    const std::string_view folded(upper, size);

    const std::size_t mask = slots_.size() - 1;
    std::size_t slot = Hash(folded) & mask;
    while (slots_[slot] != EmptySlot) {
        if (Key(slots_[slot]) == folded) {
            return slots_[slot];
        }
        slot = (slot + 1) & mask;
    }
    const auto id = static_cast<std::uint32_t>(places_.size());
    places_.push_back(
        {static_cast<std::uint32_t>(bytes_.size()), static_cast<std::uint32_t>(size)});
    bytes_.append(folded);
    slots_[slot] = id;
    if (places_.size() * 2 > slots_.size()) {
        Grow();
    }
    return id;
}

void DistinctKeys::Grow() {
    std::vector<std::uint32_t> larger(slots_.size() * 2, EmptySlot);
    const std::size_t mask = larger.size() - 1;
    for (std::uint32_t id = 0; id < places_.size(); ++id) {
        std::size_t slot = Hash(Key(id)) & mask;
        while (larger[slot] != EmptySlot) {
            slot = (slot + 1) & mask;
        }
        larger[slot] = id;
    }
    slots_ = std::move(larger);
}

std::vector<std::vector<std::uint32_t>> RankDistinctKeys(const std::vector<DistinctKeys>& parts) {
    struct Entry {
        std::string_view key;
        std::uint32_t part;
        std::uint32_t id;
    };
    std::vector<Entry> entries;
    std::vector<std::vector<std::uint32_t>> rank(parts.size());
    for (std::uint32_t part = 0; part < parts.size(); ++part) {
        rank[part].resize(parts[part].size());
        for (std::uint32_t id = 0; id < parts[part].size(); ++id) {
            entries.push_back({parts[part].Key(id), part, id});
        }
    }
    // string_view compares bytes as unsigned values, the shorter text first.
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.key < b.key; });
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

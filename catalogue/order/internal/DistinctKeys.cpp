// The distinct keys are found again through an open-addressing hash table with linear probing
// and hash tags: a slot holds where its key lies and the upper half of the key's hash, so that
// most slots that are not the key's are passed over without reading a key.
#include "catalogue/order/internal/DistinctKeys.h"

#include <algorithm>
#include <bit>
#include <utility>

#include "catalogue/machine/TableAllocator.h"

namespace kwo {
namespace {

constexpr std::uint32_t EmptySlot = 0xFFFFFFFFU;

// Written out: a call of memcmp for a few words costs more than the comparison.
bool SameWords(const KeyWord* a, const KeyWord* b, std::size_t count) {
    for (std::size_t w = 0; w < count; ++w) {
        if (a[w] != b[w]) {
            return false;
        }
    }
    return true;
}

// A word at a time: keys are short, and every key of a sort by distinct keys is hashed.
std::uint64_t Hash(const KeyWord* words, std::size_t size) {
    constexpr std::uint64_t Multiplier = 0x9E3779B97F4A7C15ULL;
    std::uint64_t hash = size * Multiplier;
    for (std::size_t w = 0; w < WordsFor(size); ++w) {
        hash = (hash ^ words[w]) * Multiplier;
        hash ^= hash >> 32;
    }
    hash *= Multiplier;
    return hash ^ (hash >> 29);
}

}  // namespace

DistinctKeys::DistinctKeys(std::size_t expected)
    : slots_(std::bit_ceil(std::max<std::size_t>(1024, 2 * expected + 1)), Slot{EmptySlot, 0}) {}

std::uint64_t DistinctKeys::HashOf(std::string_view key) {
    KeyWord folded[WordsPerKey];
    const std::size_t size = std::min(key.size(), LongestKey);
    for (std::size_t w = 0; w < WordsFor(size); ++w) {
        folded[w] = UpperWord(WordAt(key.data(), w * sizeof(KeyWord), size));
    }
    return Hash(folded, size);
}

void DistinctKeys::Intern(std::span<const std::string_view> keys, std::uint32_t* ids) {
    KeyWord folded[Batch][WordsPerKey];
    std::uint64_t hashes[Batch];
    std::uint32_t sizes[Batch];
    const std::size_t count = std::min(keys.size(), Batch);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t size = std::min(keys[i].size(), LongestKey);
        const char* text = keys[i].data();
        for (std::size_t w = 0; w < WordsFor(size); ++w) {
            folded[i][w] = UpperWord(WordAt(text, w * sizeof(KeyWord), size));
        }
        sizes[i] = static_cast<std::uint32_t>(size);
        hashes[i] = Hash(folded[i], size);
        __builtin_prefetch(&slots_[(hashes[i] >> 32) & (slots_.size() - 1)]);
    }
    for (std::size_t i = 0; i < count; ++i) {
        ids[i] = Probe(folded[i], sizes[i], hashes[i]);
    }
}

std::uint32_t DistinctKeys::Probe(const KeyWord* folded, std::uint32_t size, std::uint64_t hash) {
    const auto tag = static_cast<std::uint32_t>(hash >> 32);
    const std::size_t mask = slots_.size() - 1;
    const std::size_t words = WordsFor(size);
    std::size_t at = tag & mask;
    for (; slots_[at].header != EmptySlot; at = (at + 1) & mask) {
        const Slot& slot = slots_[at];
        if (slot.tag == tag) {
            const KeyWord header = words_[slot.header];
            if (header >> 32 == size && SameWords(folded, &words_[slot.header + 1], words)) {
                return static_cast<std::uint32_t>(header);
            }
        }
    }
    const auto id = static_cast<std::uint32_t>(headers_.size());
    const auto header = static_cast<std::uint32_t>(words_.size());
    headers_.push_back(header);
    words_.push_back(KeyWord{size} << 32 | id);
    words_.insert(words_.end(), folded, folded + words);
    slots_[at] = {header, tag};
    if (headers_.size() * 2 > slots_.size()) {
        Grow();
    }
    return id;
}

void DistinctKeys::ForgetLookups() {
    ReleaseTable(slots_);
}

void DistinctKeys::Grow() {
    std::vector<Slot> larger(slots_.size() * 2, Slot{EmptySlot, 0});
    const std::size_t mask = larger.size() - 1;
    for (const Slot& slot : slots_) {
        if (slot.header == EmptySlot) {
            continue;
        }
        std::size_t at = slot.tag & mask;
        while (larger[at].header != EmptySlot) {
            at = (at + 1) & mask;
        }
        larger[at] = slot;
    }
    slots_ = std::move(larger);
}

}  // namespace kwo

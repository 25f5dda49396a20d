#include "catalogue/KeyRanks.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace kwo {
namespace {

constexpr std::uint32_t EmptySlot = 0xFFFFFFFFU;

using Word = std::uint64_t;
constexpr Word EveryByte = 0x0101010101010101ULL;
constexpr Word HighBits = 0x8080808080808080ULL;

// Upper-cases the ASCII letters among eight bytes at once; bytes of 128 and above stay.
constexpr Word UpperWord(Word word) {
    const Word low = word & ~HighBits;                   // each byte's lower seven bits
    const Word afterZ = low + EveryByte * (0x7F - 'z');  // high bit set from '{' on
    const Word fromA = low + EveryByte * (0x80 - 'a');   // high bit set from 'a' on
    const Word lowerCase = fromA & ~afterZ & ~word & HighBits;
    return word ^ (lowerCase >> 2);  // 0x80 >> 2 is the case bit 0x20
}
static_assert(UpperWord(0x7B7A61604020E161ULL) == 0x7B5A41604020E141ULL);

constexpr std::size_t WordsFor(std::size_t bytes) {
    return (bytes + sizeof(Word) - 1) / sizeof(Word);
}

// The `size` bytes of text from `at` on (1 to 7 of them) as a word, zero after them. Where
// the text is long enough, the word is read ending at its end and shifted, which saves a
// copy byte by byte.
Word TailWord(const char* text, std::size_t at, std::size_t size) {
    Word word = 0;
    if constexpr (std::endian::native == std::endian::little) {
        if (at >= sizeof(Word) - size) {
            std::memcpy(&word, text + at + size - sizeof(Word), sizeof(Word));
            return word >> (8 * (sizeof(Word) - size));
        }
    }
    std::memcpy(&word, text + at, size);
    return word;
}

// Written out: a call of memcmp for a few words costs more than the comparison.
bool SameWords(const Word* a, const Word* b, std::size_t count) {
    for (std::size_t w = 0; w < count; ++w) {
        if (a[w] != b[w]) {
            return false;
        }
    }
    return true;
}

// A word at a time: keys are short, and this is the hot loop of every sort.
std::uint64_t Hash(const Word* words, std::size_t size) {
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

DistinctKeys::DistinctKeys() : slots_(1024, Slot{EmptySlot, 0, {0, 0}}) {}

std::string_view DistinctKeys::Key(std::uint32_t id) const {
    return {reinterpret_cast<const char*>(words_.data() + places_[id].start), places_[id].size};
}

void DistinctKeys::Intern(std::span<const std::string_view> keys, std::uint32_t* ids) {
    Word folded[Batch][WordsPerKey];
    std::uint64_t hashes[Batch];
    std::uint32_t sizes[Batch];
    const std::size_t count = std::min(keys.size(), Batch);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t size = std::min(keys[i].size(), LongestKey);
        const char* text = keys[i].data();
        std::size_t w = 0;
        for (; (w + 1) * sizeof(Word) <= size; ++w) {
            Word word;
            std::memcpy(&word, text + w * sizeof(Word), sizeof(Word));
            folded[i][w] = UpperWord(word);
        }
        if (w * sizeof(Word) < size) {
            folded[i][w] = UpperWord(TailWord(text, w * sizeof(Word), size - w * sizeof(Word)));
        }
        sizes[i] = static_cast<std::uint32_t>(size);
        hashes[i] = Hash(folded[i], size);
        __builtin_prefetch(&slots_[hashes[i] & (slots_.size() - 1)]);
    }
    for (std::size_t i = 0; i < count; ++i) {
        ids[i] = Probe(folded[i], sizes[i], hashes[i]);
    }
}

std::uint32_t DistinctKeys::Probe(const Word* folded, std::uint32_t size, std::uint64_t hash) {
    const auto tag = static_cast<std::uint32_t>(hash >> 32);
    const std::size_t mask = slots_.size() - 1;
    const std::size_t words = WordsFor(size);
    std::size_t at = hash & mask;
    for (; slots_[at].id != EmptySlot; at = (at + 1) & mask) {
        const Slot& slot = slots_[at];
        if (slot.tag == tag && slot.place.size == size &&
            SameWords(folded, &words_[slot.place.start], words)) {
            return slot.id;
        }
    }
    const auto id = static_cast<std::uint32_t>(places_.size());
    const Place place{static_cast<std::uint32_t>(words_.size()), size};
    places_.push_back(place);
    words_.insert(words_.end(), folded, folded + words);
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
        std::size_t at = Hash(words_.data() + slot.place.start, slot.place.size) & mask;
        while (larger[at].id != EmptySlot) {
            at = (at + 1) & mask;
        }
        larger[at] = slot;
    }
    slots_ = std::move(larger);
}

std::vector<std::vector<std::uint32_t>> RankDistinctKeys(const std::vector<DistinctKeys>& parts) {
    // The key's first eight bytes as a number, zero after its end, decide most comparisons.
    struct Entry {
        std::uint64_t beginning;
        std::string_view key;
        std::uint32_t part;
        std::uint32_t id;
    };
    const auto beginningOf = [](std::string_view key) {
        std::uint64_t beginning = 0;
        for (std::size_t i = 0; i < sizeof beginning; ++i) {
            beginning = beginning << 8 | (i < key.size() ? static_cast<unsigned char>(key[i]) : 0U);
        }
        return beginning;
    };
    // string_view compares bytes as unsigned values, the shorter text first; the beginnings
    // compare the same way as far as they go.
    const auto before = [](const Entry& a, const Entry& b) {
        return a.beginning != b.beginning ? a.beginning < b.beginning : a.key < b.key;
    };
    std::vector<Entry> entries;
    std::vector<std::size_t> starts;  // where each part's keys begin in entries
    std::vector<std::vector<std::uint32_t>> rank(parts.size());
    for (std::uint32_t part = 0; part < parts.size(); ++part) {
        starts.push_back(entries.size());
        rank[part].resize(parts[part].size());
        for (std::uint32_t id = 0; id < parts[part].size(); ++id) {
            const std::string_view key = parts[part].Key(id);
            entries.push_back({beginningOf(key), key, part, id});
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

// Ranks of sort keys, so that the quicksort compares numbers: the keys are upper-cased eight
// bytes at a time (SWAR, SIMD within a register) and interned in an open-addressing hash table
// with linear probing and hash tags; the distinct keys are then put in byte order by an MSD
// (most significant digit first) radix sort whose digit is a whole eight-byte word. Invariant:
// rank(a) < rank(b) exactly when key a upper-cased sorts before key b, equal keys equal ranks.
#include "catalogue/KeyRanks.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace kwo {
namespace {

constexpr std::uint32_t EmptySlot = 0xFFFFFFFFU;

using Word = DistinctKeys::Word;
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

DistinctKeys::DistinctKeys() : slots_(1024, Slot{EmptySlot, 0}) {}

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
        __builtin_prefetch(&slots_[(hashes[i] >> 32) & (slots_.size() - 1)]);
    }
    for (std::size_t i = 0; i < count; ++i) {
        ids[i] = Probe(folded[i], sizes[i], hashes[i]);
    }
}

std::uint32_t DistinctKeys::Probe(const Word* folded, std::uint32_t size, std::uint64_t hash) {
    const auto tag = static_cast<std::uint32_t>(hash >> 32);
    const std::size_t mask = slots_.size() - 1;
    const std::size_t words = WordsFor(size);
    std::size_t at = tag & mask;
    for (; slots_[at].id != EmptySlot; at = (at + 1) & mask) {
        const Slot& slot = slots_[at];
        if (slot.tag == tag && places_[slot.id].size == size &&
            SameWords(folded, &words_[places_[slot.id].start], words)) {
            return slot.id;
        }
    }
    const auto id = static_cast<std::uint32_t>(places_.size());
    const Place place{static_cast<std::uint32_t>(words_.size()), size};
    places_.push_back(place);
    words_.insert(words_.end(), folded, folded + words);
    slots_[at] = {id, tag};
    if (places_.size() * 2 > slots_.size()) {
        Grow();
    }
    return id;
}

void DistinctKeys::ForgetLookups() {
    slots_ = {};
}

void DistinctKeys::Grow() {
    std::vector<Slot> larger(slots_.size() * 2, Slot{EmptySlot, 0});
    const std::size_t mask = larger.size() - 1;
    for (const Slot& slot : slots_) {
        if (slot.id == EmptySlot) {
            continue;
        }
        std::size_t at = slot.tag & mask;
        while (larger[at].id != EmptySlot) {
            at = (at + 1) & mask;
        }
        larger[at] = slot;
    }
    slots_ = std::move(larger);
}

namespace {

// A distinct key while the keys are put in order: the word of it that is being compared, read
// as a number that compares as its bytes do, and how many of its bytes are left from that
// word on (9 standing for more than eight).
struct KeyInOrder {
    Word word;
    std::uint32_t id;  // in its part
    std::uint8_t part;
    std::uint8_t left;
};

// The word as a number that compares as its bytes do in memory, first byte first.
constexpr Word InByteOrder(Word word) {
    if constexpr (std::endian::native == std::endian::little) {
        return __builtin_bswap64(word);
    }
    return word;
}

// Ranges of keys worth sorting on two processors.
constexpr std::size_t KeysWorthAThread = 65536;

// Puts distinct keys of several parts in byte order, a word at a time: by the first word of
// every key, then each run of keys with the same first word by the next, and so on. Keys are
// equal when they end in the same run; a key that begins another comes first.
class KeyOrder {
  public:
    explicit KeyOrder(const std::vector<DistinctKeys>& parts) : parts_(parts) {}

    // Sorts keys[first..last), which agree in their first `depth` words. sameAsPrevious[k]
    // becomes 1 where keys[k] ends up equal to keys[k - 1].
    void Sort(std::vector<KeyInOrder>& keys, std::vector<std::uint8_t>& sameAsPrevious,
              std::size_t first, std::size_t last, std::size_t depth) const {
        SortByWord(keys, first, last, depth);
        SortRuns(keys, sameAsPrevious, first, last, depth);
    }

  private:
    // Goes on with each run of keys[first..last) that share the word at `depth`: a large
    // range in two halves at once, split between two runs.
    void SortRuns(std::vector<KeyInOrder>& keys, std::vector<std::uint8_t>& sameAsPrevious,
                  std::size_t first, std::size_t last, std::size_t depth) const {
        const auto sameWord = [&keys](std::size_t a, std::size_t b) {
            return keys[a].word == keys[b].word && keys[a].left == keys[b].left;
        };
        if (last - first >= KeysWorthAThread) {
            std::size_t split = first + (last - first) / 2;
            while (split < last && sameWord(split, split - 1)) {
                ++split;
            }
            if (split < last) {
                RunSideBySide([&] { SortRuns(keys, sameAsPrevious, first, split, depth); },
                              [&] { SortRuns(keys, sameAsPrevious, split, last, depth); });
                return;
            }
        }
        for (std::size_t run = first; run < last;) {
            std::size_t end = run + 1;
            while (end < last && sameWord(end, run)) {
                ++end;
            }
            if (end - run > 1) {
                if (keys[run].left > sizeof(Word)) {
                    Sort(keys, sameAsPrevious, run, end, depth + 1);
                } else {
                    std::fill(sameAsPrevious.begin() + static_cast<long>(run) + 1,
                              sameAsPrevious.begin() + static_cast<long>(end), 1);
                }
            }
            run = end;
        }
    }

    static bool ByWord(const KeyInOrder& a, const KeyInOrder& b) {
        return a.word != b.word ? a.word < b.word : a.left < b.left;
    }

    // Looks up the word at `depth` of keys[first..last) and sorts them by it; a large range
    // in two halves at once, then merged.
    void SortByWord(std::vector<KeyInOrder>& keys, std::size_t first, std::size_t last,
                    std::size_t depth) const {
        const auto begin = keys.begin() + static_cast<long>(first);
        const auto end = keys.begin() + static_cast<long>(last);
        if (last - first < KeysWorthAThread) {
            bool sorted = true;
            for (auto key = begin; key != end; ++key) {
                Look(*key, depth);
                sorted = sorted && (key == begin || !ByWord(*key, key[-1]));
            }
            if (!sorted) {
                std::sort(begin, end, ByWord);
            }
            return;
        }
        const std::size_t middle = first + (last - first) / 2;
        RunSideBySide([&] { SortByWord(keys, first, middle, depth); },
                      [&] { SortByWord(keys, middle, last, depth); });
        std::inplace_merge(begin, keys.begin() + static_cast<long>(middle), end, ByWord);
    }

    void Look(KeyInOrder& key, std::size_t depth) const {
        const DistinctKeys& part = parts_[key.part];
        const std::size_t size = part.Size(key.id);
        const std::size_t done = depth * sizeof(Word);
        key.word = size > done ? InByteOrder(part.Words(key.id)[depth]) : 0;
        key.left =
            static_cast<std::uint8_t>(std::min(size - std::min(size, done), sizeof(Word) + 1));
    }

    const std::vector<DistinctKeys>& parts_;
};

}  // namespace

std::vector<std::vector<std::uint32_t>> RankDistinctKeys(const std::vector<DistinctKeys>& parts) {
    std::vector<KeyInOrder> keys;
    std::vector<std::vector<std::uint32_t>> rank(parts.size());
    for (std::size_t part = 0; part < parts.size(); ++part) {
        rank[part].resize(parts[part].size());
        for (std::uint32_t id = 0; id < parts[part].size(); ++id) {
            keys.push_back({0, id, static_cast<std::uint8_t>(part), 0});
        }
    }
    std::vector<std::uint8_t> sameAsPrevious(keys.size(), 0);
    KeyOrder(parts).Sort(keys, sameAsPrevious, 0, keys.size(), 0);
    std::uint32_t place = 0;
    for (std::size_t k = 0; k < keys.size(); ++k) {
        if (k > 0 && sameAsPrevious[k] == 0) {
            ++place;
        }
        rank[keys[k].part][keys[k].id] = place;
    }
    return rank;
}

}  // namespace kwo

// Ranks of sort keys, so that the quicksort compares numbers. The keys are put in byte order by
// an MSD (most significant digit first) radix sort: each key is read eight bytes at a time
// straight from where it is held, upper-cased a word at a time (SWAR, SIMD within a register);
// a large range of keys is split by one byte of the word with an in-place counting pass
// (American flag sort); a range that fits the processor's cache is put in order of its whole
// words by an LSD (least significant digit first) radix sort, one stable counting pass for each
// byte in which its keys differ, through a room of its size; small ranges are sorted by
// comparing whole words. Each run of keys that share a word goes on with the next, and the keys
// of the coming runs are fetched from memory while one run is looked at. Invariant: keys end in
// the same run exactly when they are equal upper-cased.
//
// Where keys repeat (surnames, issues, the titles of regular columns), each part of them is
// first cut down to its distinct keys, copied upper-cased into whole words and found again
// through an open-addressing hash table with linear probing and hash tags; only those are put
// in order. Where nearly every key is distinct, that would copy them all for nothing.
#include "catalogue/KeyRanks.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cstring>
#include <memory>
#include <numeric>

namespace kwo {
namespace {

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

// The word as a number that compares as its bytes do in memory, first byte first.
constexpr Word InByteOrder(Word word) {
    if constexpr (std::endian::native == std::endian::little) {
        return __builtin_bswap64(word);
    }
    return word;
}

// The `size` bytes of text from `at` on (1 to 7 of them) as a word, zero after them, put
// together in registers: a copy of so few bytes into memory, read back as a whole word, would
// wait for the bytes to be stored. Where the text is long enough, the word is read ending at
// its end and shifted; a shorter one is read in two overlapping halves, or byte by byte.
Word TailWord(const char* text, std::size_t at, std::size_t size) {
    if constexpr (std::endian::native == std::endian::little) {
        const char* const first = text + at;
        if (at >= sizeof(Word) - size) {
            Word word;
            std::memcpy(&word, first + size - sizeof(Word), sizeof(Word));
            return word >> (8 * (sizeof(Word) - size));
        }
        if (size >= 4) {
            std::uint32_t low;
            std::uint32_t high;
            std::memcpy(&low, first, sizeof low);
            std::memcpy(&high, first + size - sizeof high, sizeof high);
            return Word{low} | Word{high} << (8 * (size - sizeof high));
        }
        const auto byteAt = [first](std::size_t k) {
            return Word{static_cast<unsigned char>(first[k])} << (8 * k);
        };
        return byteAt(0) | byteAt(size / 2) | byteAt(size - 1);
    }
    Word word = 0;
    std::memcpy(&word, text + at, size);
    return word;
}

constexpr std::uint32_t EmptySlot = 0xFFFFFFFFU;

constexpr std::size_t WordsFor(std::size_t bytes) {
    return (bytes + sizeof(Word) - 1) / sizeof(Word);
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

// A function object, so that std::sort inlines it.
constexpr auto ByWord = [](const KeyInOrder& a, const KeyInOrder& b) {
    return a.word != b.word ? a.word < b.word : a.left < b.left;
};

bool SameWord(const KeyInOrder& a, const KeyInOrder& b) {
    return a.word == b.word && a.left == b.left;
}

// How many keys ahead of their look the keys are fetched: enough for the fetches to overlap,
// few enough that the fetched bytes are still in the cache when they are looked at.
constexpr std::size_t FetchedAhead = 16;

// Ranges smaller than this are sorted by comparing words: a counting pass costs more there.
constexpr std::size_t SmallRange = 64;
// Ranges up to this size are sorted by their whole words through a room of their size, which
// fits the processor's cache; larger ones are split in place, a byte at a time.
constexpr std::size_t CachedRange = 65536;

// Keys, or room for them while they are sorted.
using KeyRoomOf = std::span<KeyInOrder>;

// Room for `count` keys, left unwritten and in ordinary pages: only what a sort uses of it
// comes to take memory.
std::unique_ptr<KeyInOrder[]> RoomFor(std::size_t count) {
    return std::unique_ptr<KeyInOrder[]>(new KeyInOrder[count]);
}

// Sorts keys whose words agree in the bytes before `byte` by word, then by what is left: a
// stable counting pass for what is left and for each later byte, from the last, skipping those
// in which all keys agree. `room` holds at least as many keys.
void SortByWholeWords(std::span<KeyInOrder> keys, int byte, KeyRoomOf room) {
    constexpr int Left = sizeof(Word);  // the digit after the word's bytes
    std::array<std::array<std::uint32_t, 256>, sizeof(Word) + 1> counts{};
    for (const KeyInOrder& key : keys) {
        for (int b = byte; b < Left; ++b) {
            ++counts[b][(key.word >> (8 * (Left - 1 - b))) & 0xFF];
        }
        ++counts[Left][key.left];
    }
    KeyInOrder* from = keys.data();
    KeyInOrder* to = room.data();
    const auto pass = [&](int d, const auto& digit) {
        std::uint32_t placed = 0;
        for (std::uint32_t& count : counts[d]) {
            if (count == keys.size()) {
                return;  // every key has the same digit here: the order stays
            }
            placed += std::exchange(count, placed);
        }
        for (std::size_t k = 0; k < keys.size(); ++k) {
            to[counts[d][digit(from[k])]++] = from[k];
        }
        std::swap(from, to);
    };
    pass(Left, [](const KeyInOrder& key) { return key.left; });
    for (int b = Left - 1; b >= byte; --b) {
        const int shift = 8 * (Left - 1 - b);
        pass(b, [shift](const KeyInOrder& key) { return (key.word >> shift) & 0xFF; });
    }
    if (from != keys.data()) {
        std::copy_n(from, keys.size(), keys.data());
    }
}

// The first byte from `byte` on in which the keys' words differ: the word's size where they are
// all equal.
int FirstDifferingByte(std::span<const KeyInOrder> keys, int byte) {
    Word differing = 0;
    for (const KeyInOrder& key : keys) {
        differing |= key.word ^ keys.front().word;
    }
    if (differing == 0) {
        return sizeof(Word);
    }
    return std::max(byte, std::countl_zero(differing) / 8);
}

bool SameLeft(std::span<const KeyInOrder> keys) {
    return std::all_of(keys.begin(), keys.end(),
                       [&keys](const KeyInOrder& key) { return key.left == keys.front().left; });
}

// Sorts keys a range at a time. A range larger than CachedRange is split in place; the first
// such split may share its buckets out between two processors, each of which then sorts its
// share alone, with a room of its own for the cached sorts. Where one bucket holds most keys,
// the split is shared out inside it instead.
class KeyOrder {
  public:
    explicit KeyOrder(const KeyReader& reader) : reader_(reader) {}

    // Sorts keys whose words at `depth` are looked up and agree in the bytes before `byte`,
    // with `room` for as many keys, up to CachedRange.
    void Sort(std::span<KeyInOrder> keys, std::size_t depth, int byte, KeyRoomOf room,
              bool sideBySide) const {
        if (keys.size() > CachedRange) {
            // Bytes that every key shares need no pass of their own.
            byte = FirstDifferingByte(keys, byte);
            if (byte < static_cast<int>(sizeof(Word))) {
                SplitAndSort(keys, depth, byte, room, sideBySide);
                return;
            }
            if (!SameLeft(keys)) {  // equal words that differ in what is left
                std::sort(keys.begin(), keys.end(), ByWord);
            }
        } else if (keys.size() < SmallRange) {
            std::sort(keys.begin(), keys.end(), ByWord);
        } else {
            SortByWholeWords(keys, byte, room);
        }
        GoOnWithRuns(keys, depth, room, sideBySide);
    }

  private:
    void SplitAndSort(std::span<KeyInOrder> keys, std::size_t depth, int byte, KeyRoomOf room,
                      bool sideBySide) const {
        const std::array<std::size_t, 257> starts = SplitByByte(keys, byte);
        const auto bucketSize = [&starts](std::size_t b) { return starts[b + 1] - starts[b]; };
        const auto sortBuckets = [&](std::size_t first, std::size_t last, KeyRoomOf bucketRoom) {
            for (std::size_t b = first; b < last; ++b) {
                if (bucketSize(b) > 1) {
                    Sort(keys.subspan(starts[b], bucketSize(b)), depth, byte + 1, bucketRoom,
                         false);
                }
            }
        };
        if (!sideBySide) {
            sortBuckets(0, 256, room);
            return;
        }
        std::size_t largest = 0;
        for (std::size_t b = 1; b < 256; ++b) {
            largest = bucketSize(b) > bucketSize(largest) ? b : largest;
        }
        if (bucketSize(largest) > keys.size() / 2) {
            // One bucket holds most keys (they begin alike): it keeps both processors.
            sortBuckets(0, largest, room);
            sortBuckets(largest + 1, 256, room);
            Sort(keys.subspan(starts[largest], bucketSize(largest)), depth, byte + 1, room, true);
            return;
        }
        // Both processors take the buckets in turn, the largest first, until none is left. A
        // bucket's work does not follow its size (its keys may share many bytes or few), so
        // halving the keys between them would leave one waiting for the other.
        std::array<std::uint8_t, 256> bySize{};
        std::iota(bySize.begin(), bySize.end(), 0);
        std::sort(bySize.begin(), bySize.end(),
                  [&](std::uint8_t a, std::uint8_t b) { return bucketSize(a) > bucketSize(b); });
        std::atomic<std::size_t> taken{0};
        const auto sortTakenBuckets = [&](KeyRoomOf bucketRoom) {
            for (std::size_t t = taken++; t < bySize.size() && bucketSize(bySize[t]) > 1;
                 t = taken++) {
                sortBuckets(bySize[t], bySize[t] + 1, bucketRoom);
            }
        };
        RunSideBySide(
            [&] {
                const std::unique_ptr<KeyInOrder[]> ownRoom = RoomFor(CachedRange);
                sortTakenBuckets({ownRoom.get(), CachedRange});
            },
            [&] { sortTakenBuckets(room); });
    }

    // Each run of sorted keys that share their word: equal keys when none is left after it,
    // otherwise sorted on by the next word. The keys that are to be looked at next are fetched
    // FetchedAhead keys ahead of their look.
    void GoOnWithRuns(std::span<KeyInOrder> keys, std::size_t depth, KeyRoomOf room,
                      bool sideBySide) const {
        std::size_t fetched = 0;  // the keys before it are fetched where they need to be
        for (std::size_t run = 0; run < keys.size();) {
            std::size_t end = run + 1;
            while (end < keys.size() && SameWord(keys[end], keys[run])) {
                ++end;
            }
            if (end - run > 1) {
                const auto same = keys.subspan(run, end - run);
                if (keys[run].left > sizeof(Word)) {
                    fetched = FetchAhead(keys, std::max(fetched, run),
                                         std::min(keys.size(), end + FetchedAhead), depth);
                    reader_.look(same, depth + 1);
                    Sort(same, depth + 1, 0, room, sideBySide);
                } else {
                    for (std::size_t k = 1; k < same.size(); ++k) {
                        same[k].sameAsPrevious = true;
                    }
                }
            }
            run = end;
        }
    }

    // The bytes of the key's word after the one at `depth`, where the key lies in place; else
    // all of the bytes that hold it.
    std::span<const char> NextWordBytes(const KeyInOrder& key, std::size_t depth) const {
        const std::span<const char> bytes = reader_.bytesOf(key.key);
        if (key.offset == NotInPlace) {
            return bytes;
        }
        const std::size_t next = key.offset + (depth + 1) * sizeof(Word);
        return bytes.subspan(next, std::min(sizeof(Word), bytes.size() - next));
    }

    // Fetches the keys from `from` up to `to` that will be looked at again: those that share
    // their word with a neighbour and go on after it, at `depth`. Says where it stopped.
    std::size_t FetchAhead(std::span<const KeyInOrder> keys, std::size_t from, std::size_t to,
                           std::size_t depth) const {
        for (std::size_t k = from; k < to; ++k) {
            const bool inRun = (k > 0 && SameWord(keys[k - 1], keys[k])) ||
                               (k + 1 < keys.size() && SameWord(keys[k], keys[k + 1]));
            if (inRun && keys[k].left > sizeof(Word)) {
                FetchBytes(NextWordBytes(keys[k], depth));
            }
        }
        return std::max(from, to);
    }

    // Puts the keys in the order of their word's byte number `byte` (0 first), in place, and
    // returns where each byte value's keys begin. A key with no bytes left there has a zero.
    // Sort has skipped the bytes all keys share, so they differ in this one.
    static std::array<std::size_t, 257> SplitByByte(std::span<KeyInOrder> keys, int byte) {
        const int shift = 8 * (static_cast<int>(sizeof(Word)) - 1 - byte);
        const auto digit = [shift](const KeyInOrder& key) {
            return static_cast<std::size_t>((key.word >> shift) & 0xFF);
        };
        std::array<std::size_t, 257> starts{};
        for (const KeyInOrder& key : keys) {
            ++starts[digit(key) + 1];
        }
        for (std::size_t b = 1; b <= 256; ++b) {
            starts[b] += starts[b - 1];
        }
        // Sweeps over the keys not yet placed: each is swapped to where its bucket fills up
        // next, and the key it comes back with waits for the next sweep. Every swap places a
        // key for good, so the sweeps end; and the swaps of a sweep do not wait for each other,
        // as following each key's cycle of swaps would.
        std::array<std::size_t, 256> next{};  // each bucket's keys before it are placed
        std::copy_n(starts.begin(), 256, next.begin());
        for (bool placing = true; placing;) {
            placing = false;
            for (std::size_t b = 0; b < 256; ++b) {
                const std::size_t end = starts[b + 1];
                placing = placing || next[b] < end;
                for (std::size_t at = next[b]; at < end; ++at) {
                    std::swap(keys[at], keys[next[digit(keys[at])]++]);
                }
            }
        }
        return starts;
    }

    const KeyReader& reader_;
};

// A part of the keys worth a thread of its own while their first words are looked up.
constexpr std::size_t KeysPerLookPart = 65536;

}  // namespace

void LookWord(KeyInOrder& key, const char* text, std::size_t size, std::size_t depth) {
    const std::size_t done = depth * sizeof(Word);
    const std::size_t remaining = size > done ? size - done : 0;
    Word word = 0;
    if (remaining >= sizeof(Word)) {
        std::memcpy(&word, text + done, sizeof(Word));
    } else if (remaining > 0) {
        word = TailWord(text, done, remaining);
    }
    key.word = InByteOrder(UpperWord(word));
    key.left = static_cast<std::uint8_t>(std::min(remaining, sizeof(Word) + 1));
}

void PutKeysInOrder(std::span<KeyInOrder> keys, const KeyReader& reader) {
    RunInParts(keys.size(), KeysPerLookPart, [&](std::size_t, std::size_t begin, std::size_t end) {
        for (std::size_t k = begin; k < end; ++k) {
            keys[k].key = static_cast<std::uint32_t>(k);
            keys[k].sameAsPrevious = false;
            keys[k].offset = NotInPlace;  // until the look finds it in place
        }
        reader.look(keys.subspan(begin, end - begin), 0);
    });
    if (keys.size() > 1) {
        const std::size_t roomSize = std::min(keys.size(), CachedRange);
        const std::unique_ptr<KeyInOrder[]> room = RoomFor(roomSize);
        KeyOrder(reader).Sort(keys, 0, 0, {room.get(), roomSize}, true);
    }
}

DistinctKeys::DistinctKeys(std::size_t expected)
    : slots_(std::bit_ceil(std::max<std::size_t>(1024, 2 * expected + 1)), Slot{EmptySlot, 0}) {}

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
    for (; slots_[at].header != EmptySlot; at = (at + 1) & mask) {
        const Slot& slot = slots_[at];
        if (slot.tag == tag) {
            const Word header = words_[slot.header];
            if (header >> 32 == size && SameWords(folded, &words_[slot.header + 1], words)) {
                return static_cast<std::uint32_t>(header);
            }
        }
    }
    const auto id = static_cast<std::uint32_t>(headers_.size());
    const auto header = static_cast<std::uint32_t>(words_.size());
    headers_.push_back(header);
    words_.push_back(Word{size} << 32 | id);
    words_.insert(words_.end(), folded, folded + words);
    slots_[at] = {header, tag};
    if (headers_.size() * 2 > slots_.size()) {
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

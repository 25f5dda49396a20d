// Keys are put in byte order by an MSD (most significant digit first) radix sort: each key is
// read eight bytes at a time straight from where it is held, upper-cased a word at a time; a
// large range of keys is split by one byte of the word with an in-place counting pass (American
// flag sort); a range that fits the processor's cache is put in order of its whole words by an
// LSD (least significant digit first) radix sort, one stable counting pass for each byte in
// which its keys differ, through a room of its size; small ranges are sorted by comparing whole
// words. Each run of keys that share a word goes on with the next, and the keys of the coming
// runs are fetched from memory while one run is looked at. Invariant: keys end in the same run
// exactly when they are equal upper-cased.
#include "catalogue/order/internal/KeyOrder.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <memory>
#include <numeric>
#include <utility>

#include "catalogue/machine/FetchBytes.h"
#include "catalogue/machine/Parallel.h"
#include "catalogue/order/internal/KeyWords.h"

namespace kwo {
namespace {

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
    constexpr int Left = sizeof(KeyWord);  // the digit after the word's bytes
    std::array<std::array<std::uint32_t, 256>, sizeof(KeyWord) + 1> counts{};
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
    KeyWord differing = 0;
    for (const KeyInOrder& key : keys) {
        differing |= key.word ^ keys.front().word;
    }
    if (differing == 0) {
        return sizeof(KeyWord);
    }
    return std::max(byte, std::countl_zero(differing) / 8);
}

bool SameLeft(std::span<const KeyInOrder> keys) {
    return std::all_of(keys.begin(), keys.end(),
                       [&keys](const KeyInOrder& key) { return key.left == keys.front().left; });
}

// Sorts keys a range at a time. A range larger than CachedRange is split in place; the first
// such split shares its buckets out between the processors, each of which then sorts the
// buckets it takes alone, with a room of its own for the cached sorts. Where one bucket holds most
// keys, the split is shared out inside it instead.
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
            if (byte < static_cast<int>(sizeof(KeyWord))) {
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
            // One bucket holds most keys (they begin alike): it keeps the processors.
            sortBuckets(0, largest, room);
            sortBuckets(largest + 1, 256, room);
            Sort(keys.subspan(starts[largest], bucketSize(largest)), depth, byte + 1, room, true);
            return;
        }
        // Every processor takes the buckets in turn, the largest first, until none is left. A
        // bucket's work does not follow its size (its keys may share many bytes or few), so
        // sharing the keys out evenly between them would leave some waiting for the others.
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
        RunInPartsOnEveryProcessor(PartCountOnEveryProcessor(keys.size(), CachedRange), 1,
                                   [&](std::size_t part, std::size_t, std::size_t) {
                                       if (part == 0) {
                                           sortTakenBuckets(room);
                                           return;
                                       }
                                       const std::unique_ptr<KeyInOrder[]> ownRoom =
                                           RoomFor(CachedRange);
                                       sortTakenBuckets({ownRoom.get(), CachedRange});
                                   });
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
                if (keys[run].left > sizeof(KeyWord)) {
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
        const std::size_t next = key.offset + (depth + 1) * sizeof(KeyWord);
        return bytes.subspan(next, std::min(sizeof(KeyWord), bytes.size() - next));
    }

    // Fetches the keys from `from` up to `to` that will be looked at again: those that share
    // their word with a neighbour and go on after it, at `depth`. Says where it stopped.
    std::size_t FetchAhead(std::span<const KeyInOrder> keys, std::size_t from, std::size_t to,
                           std::size_t depth) const {
        for (std::size_t k = from; k < to; ++k) {
            const bool inRun = (k > 0 && SameWord(keys[k - 1], keys[k])) ||
                               (k + 1 < keys.size() && SameWord(keys[k], keys[k + 1]));
            if (inRun && keys[k].left > sizeof(KeyWord)) {
                FetchBytes(NextWordBytes(keys[k], depth));
            }
        }
        return std::max(from, to);
    }

    // Puts the keys in the order of their word's byte number `byte` (0 first), in place, and
    // returns where each byte value's keys begin. A key with no bytes left there has a zero.
    // Sort has skipped the bytes all keys share, so they differ in this one.
    static std::array<std::size_t, 257> SplitByByte(std::span<KeyInOrder> keys, int byte) {
        const int shift = 8 * (static_cast<int>(sizeof(KeyWord)) - 1 - byte);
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
    const std::size_t done = depth * sizeof(KeyWord);
    const std::size_t remaining = size > done ? size - done : 0;
    const KeyWord word = remaining > 0 ? WordAt(text, done, size) : 0;
    key.word = InByteOrder(UpperWord(word));
    key.left = static_cast<std::uint8_t>(std::min(remaining, sizeof(KeyWord) + 1));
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

}  // namespace kwo

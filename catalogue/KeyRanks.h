#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "catalogue/FetchBytes.h"
#include "catalogue/Parallel.h"
#include "catalogue/TableAllocator.h"

namespace kwo {

// A key while the keys are put in order: the word of it that is being compared (eight bytes
// upper-cased, read as a number that compares as the bytes do, zero after the key's end), which
// key it is, and how many of its bytes are left from that word on (9 standing for more than
// eight). Once in order, sameAsPrevious says whether it equals the key before it. Where the key
// lies among the bytes that hold it, `offset` and `size` say where, so that its later words are
// read straight from there, without finding the key in them again.
struct KeyInOrder {
    std::uint64_t word;
    std::uint32_t key;
    std::uint8_t left;
    bool sameAsPrevious;
    std::uint8_t offset;  // NotInPlace where the key is put together elsewhere
    std::uint8_t size;
};
static_assert(sizeof(KeyInOrder) == 16);

inline constexpr std::uint8_t NotInPlace = 255;

// How the keys are read while they are put in order.
struct KeyReader {
    // Fills in word and left of each key from the key's byte depth * 8 on, upper-cased.
    std::function<void(std::span<KeyInOrder> keys, std::size_t depth)> look;
    // The bytes that hold a key, without reading them. Keys are looked at again in sorted
    // order, which is all over memory: their bytes are fetched a few keys ahead of the look, so
    // that the bytes of many keys are on their way at once.
    std::function<std::span<const char>(std::uint32_t key)> bytesOf;
};

// Sets word and left of `key` from the `size` bytes of `text`, from byte depth * 8 on.
void LookWord(KeyInOrder& key, const char* text, std::size_t size, std::size_t depth);

// Puts the keys in byte order of their upper-cased texts, each named by `key` (its number among
// them, set here), and marks each that equals the one before it. Every key is looked at word by
// word through the reader, straight from where it is held: no copy of the texts is made.
void PutKeysInOrder(std::span<KeyInOrder> keys, const KeyReader& reader);

// Room for a key that is put together when it is asked for.
struct KeyRoom {
    char chars[64];
};

// The distinct upper-cased keys met so far, each once, numbered in the order first met. Keys
// longer than 255 bytes count by their first 255.
class DistinctKeys {
  public:
    // Room for about `expected` distinct keys before the table has to grow.
    explicit DistinctKeys(std::size_t expected = 0);

    static constexpr std::size_t Batch = 32;

    // ids[i] becomes the number of keys[i] upper-cased, the same for every key equal to it
    // after upper-casing. Up to Batch keys at a time: their table slots are fetched together.
    void Intern(std::span<const std::string_view> keys, std::uint32_t* ids);
    std::size_t size() const { return headers_.size(); }
    // Gives back the memory of the lookups once every key is in: the keys stay.
    void ForgetLookups();

    // A distinct key, upper-cased.
    std::string_view Key(std::uint32_t id) const {
        const std::uint32_t header = headers_[id];
        return {reinterpret_cast<const char*>(&words_[header + 1]),
                static_cast<std::size_t>(words_[header] >> 32)};
    }

  private:
    // Keys are held upper-cased in whole words of eight bytes, zero after the key's end, so
    // that they are folded, hashed and compared a word at a time. Each key follows a word that
    // holds its size (upper half) and its number: a lookup goes from its slot straight to the
    // key it compares with, without a table of places in between.
    using Word = std::uint64_t;
    static constexpr std::size_t LongestKey = 255;
    static constexpr std::size_t WordsPerKey = (LongestKey + sizeof(Word) - 1) / sizeof(Word);

    struct Slot {
        std::uint32_t header;  // where the key's header word lies in words_
        std::uint32_t tag;     // the hash's upper half, which also places the slot
    };

    std::uint32_t Probe(const Word* folded, std::uint32_t size, std::uint64_t hash);
    void Grow();

    std::vector<Word> words_;             // every distinct key, upper-cased, one after the other
    std::vector<std::uint32_t> headers_;  // where each key's header lies in words_, by number
    std::vector<Slot> slots_;
};

inline constexpr std::size_t KeysPerRankingPart = 32768;

// Whether most keys differ from every other, judged on `sample` keys spread evenly over all of
// them: finding the distinct keys first pays only where they repeat often, and it copies each
// of them. A smaller sample costs less, but finds keys distinct that repeat only now and then.
// bytesAt(k) says where the bytes lie that keyAt(k) reads.
template <typename KeyAt, typename BytesAt>
bool MostlyDistinct(std::size_t count, const KeyAt& keyAt, const BytesAt& bytesAt,
                    std::size_t sample = 32768) {
    const std::size_t taken = std::min(count, sample);
    const auto sampled = [count, taken](std::size_t i) { return i * count / taken; };
    // The sampled keys lie all over memory: each batch's bytes are fetched while the batch
    // before it is taken in.
    const auto fetchBatch = [&](std::size_t first) {
        for (std::size_t i = first; i < std::min(taken, first + DistinctKeys::Batch); ++i) {
            FetchBytes(bytesAt(sampled(i)));
        }
    };
    DistinctKeys seen(taken);
    std::string_view batch[DistinctKeys::Batch];
    KeyRoom rooms[DistinctKeys::Batch];
    std::uint32_t ids[DistinctKeys::Batch];
    fetchBatch(0);
    for (std::size_t i = 0; i < taken; i += DistinctKeys::Batch) {
        const std::size_t some = std::min(DistinctKeys::Batch, taken - i);
        fetchBatch(i + some);
        for (std::size_t j = 0; j < some; ++j) {
            batch[j] = keyAt(sampled(i + j), rooms[j]);
        }
        seen.Intern({batch, some}, ids);
    }
    return seen.size() * 4 >= taken * 3;
}

// The words of the keys asked for, from the key each names: keyAt(k, room) is key k, held in
// the bytes bytesAt(k) or put together in the room. Where a key lies in its bytes, its place is
// noted at its first look, and its later words are read from there.
template <typename KeyAt, typename BytesAt>
void LookWordsOf(std::span<KeyInOrder> some, std::size_t depth, const KeyAt& keyAt,
                 const BytesAt& bytesAt) {
    KeyRoom room;
    for (KeyInOrder& key : some) {
        if (depth > 0 && key.offset != NotInPlace) {
            LookWord(key, bytesAt(key.key).data() + key.offset, key.size, depth);
            continue;
        }
        const std::string_view text = keyAt(key.key, room);
        LookWord(key, text.data(), text.size(), depth);
        if (depth == 0) {
            const std::span<const char> bytes = bytesAt(key.key);
            const auto at = reinterpret_cast<std::uintptr_t>(text.data());
            const auto first = reinterpret_cast<std::uintptr_t>(bytes.data());
            const bool inPlace = at >= first && at - first <= bytes.size() &&
                                 text.size() <= bytes.size() - (at - first) &&
                                 at - first < NotInPlace && text.size() <= 255;
            key.offset = inPlace ? static_cast<std::uint8_t>(at - first) : NotInPlace;
            key.size = static_cast<std::uint8_t>(inPlace ? text.size() : 0);
        }
    }
}

// Ranks every key by putting all of them in order.
template <typename KeyAt, typename RankAt, typename BytesAt>
void RankEveryKey(std::size_t count, const KeyAt& keyAt, const RankAt& rankAt,
                  const BytesAt& bytesAt) {
    TableOf<KeyInOrder> keys(count);
    PutKeysInOrder(keys, {[&](std::span<KeyInOrder> some, std::size_t depth) {
                              LookWordsOf(some, depth, keyAt, bytesAt);
                          },
                          [&](std::uint32_t key) { return bytesAt(key); }});
    // The rank of a key counts the keys before it that differ from the one before them: counted
    // in parts at once, each part then going on from the count of the parts before it.
    std::vector<std::uint32_t> ranksBefore(PartCount(count, KeysPerRankingPart) + 1, 0);
    RunInParts(count, KeysPerRankingPart,
               [&](std::size_t part, std::size_t begin, std::size_t end) {
                   std::uint32_t steps = 0;
                   for (std::size_t p = std::max<std::size_t>(begin, 1); p < end; ++p) {
                       steps += keys[p].sameAsPrevious ? 0 : 1;
                   }
                   ranksBefore[part + 1] = steps;
               });
    for (std::size_t part = 1; part < ranksBefore.size(); ++part) {
        ranksBefore[part] += ranksBefore[part - 1];
    }
    RunInParts(count, KeysPerRankingPart,
               [&](std::size_t part, std::size_t begin, std::size_t end) {
                   // The ranks go all over memory: each is fetched for writing a few keys
                   // ahead.
                   constexpr std::size_t Ahead = 16;
                   std::uint32_t rank = ranksBefore[part];
                   for (std::size_t p = begin; p < end; ++p) {
                       if (p + Ahead < end) {
                           __builtin_prefetch(&rankAt(keys[p + Ahead].key), 1);
                       }
                       rank += (p > 0 && !keys[p].sameAsPrevious) ? 1 : 0;
                       rankAt(keys[p].key) = rank;
                   }
               });
}

// Ranks keys that repeat: each part of the keys first finds its distinct keys and keeps a copy
// of each, so that a key is put in order once however often it comes; the distinct keys of all
// parts are then put in order together.
template <typename KeyAt, typename RankAt>
void RankDistinctKeys(std::size_t count, const KeyAt& keyAt, const RankAt& rankAt) {
    std::vector<DistinctKeys> parts(PartCount(count, KeysPerRankingPart));
    // rankAt(k) holds the number of k's key in its part until the ranks are known.
    RunInParts(count, KeysPerRankingPart,
               [&](std::size_t part, std::size_t begin, std::size_t end) {
                   std::string_view batch[DistinctKeys::Batch];
                   KeyRoom rooms[DistinctKeys::Batch];
                   std::uint32_t ids[DistinctKeys::Batch];
                   for (std::size_t k = begin; k < end; k += DistinctKeys::Batch) {
                       const std::size_t taken = std::min(DistinctKeys::Batch, end - k);
                       for (std::size_t i = 0; i < taken; ++i) {
                           batch[i] = keyAt(k + i, rooms[i]);
                       }
                       parts[part].Intern({batch, taken}, ids);
                       for (std::size_t i = 0; i < taken; ++i) {
                           rankAt(k + i) = ids[i];
                       }
                   }
                   parts[part].ForgetLookups();
               });

    // The distinct keys of all parts, numbered one after the other.
    std::vector<std::uint32_t> firstEntry(parts.size() + 1, 0);
    for (std::size_t part = 0; part < parts.size(); ++part) {
        firstEntry[part + 1] = firstEntry[part] + static_cast<std::uint32_t>(parts[part].size());
    }
    const auto keyOfEntry = [&](std::size_t entry, KeyRoom&) {
        const auto part = static_cast<std::size_t>(
            std::upper_bound(firstEntry.begin(), firstEntry.end(), entry) - firstEntry.begin() - 1);
        return parts[part].Key(static_cast<std::uint32_t>(entry - firstEntry[part]));
    };
    std::vector<std::uint32_t> rankOfEntry(firstEntry.back());
    // The distinct keys lie close together: there is nothing worth fetching ahead.
    RankEveryKey(
        rankOfEntry.size(), keyOfEntry,
        [&](std::size_t entry) -> std::uint32_t& { return rankOfEntry[entry]; },
        [](std::size_t) { return std::span<const char>(); });
    parts = {};
    RunInParts(count, KeysPerRankingPart,
               [&](std::size_t part, std::size_t begin, std::size_t end) {
                   for (std::size_t k = begin; k < end; ++k) {
                       rankAt(k) = rankOfEntry[firstEntry[part] + rankAt(k)];
                   }
               });
}

// rankAt(k) becomes the rank of keyAt(k, room) upper-cased, for k from 0 to count - 1: ranks
// compare as the keys compare, equal keys included, so that a sort by rank takes the same steps
// as a sort by the keys. A key that is not held anywhere is written into the room given and
// returned from there; keyAt is called again whenever a key is looked at. bytesAt(k) says
// where the bytes lie that keyAt(k) reads, without reading them.
template <typename KeyAt, typename RankAt, typename BytesAt>
void RankKeys(std::size_t count, const KeyAt& keyAt, const RankAt& rankAt, const BytesAt& bytesAt) {
    if (MostlyDistinct(count, keyAt, bytesAt)) {
        RankEveryKey(count, keyAt, rankAt, bytesAt);
    } else {
        RankDistinctKeys(count, keyAt, rankAt);
    }
}

}  // namespace kwo

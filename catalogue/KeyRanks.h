#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "catalogue/Parallel.h"

namespace kwo {

// The distinct upper-cased keys met so far, each once, numbered in the order first met. Keys
// longer than 255 bytes count by their first 255.
class DistinctKeys {
  public:
    DistinctKeys();

    static constexpr std::size_t Batch = 32;

    // ids[i] becomes the number of keys[i] upper-cased, the same for every key equal to it
    // after upper-casing. Up to Batch keys at a time: their table slots are fetched together.
    void Intern(std::span<const std::string_view> keys, std::uint32_t* ids);
    std::size_t size() const { return places_.size(); }
    // Gives back the memory of the lookups once every key is in: the keys stay.
    void ForgetLookups();

    // Keys are held upper-cased in whole words of eight bytes, zero after the key's end, so that
    // they are folded, hashed and compared a word at a time.
    using Word = std::uint64_t;
    const Word* Words(std::uint32_t id) const { return &words_[places_[id].start]; }
    std::uint32_t Size(std::uint32_t id) const { return places_[id].size; }  // in bytes

  private:
    static constexpr std::size_t LongestKey = 255;
    static constexpr std::size_t WordsPerKey = (LongestKey + sizeof(Word) - 1) / sizeof(Word);

    struct Place {
        std::uint32_t start;  // in words
        std::uint32_t size;   // in bytes
    };
    struct Slot {
        std::uint32_t id;
        std::uint32_t tag;  // the hash's upper half, which also places the slot
    };

    std::uint32_t Probe(const Word* folded, std::uint32_t size, std::uint64_t hash);
    void Grow();

    std::vector<Word> words_;  // every distinct key, upper-cased, one after the other
    std::vector<Place> places_;
    std::vector<Slot> slots_;
};

// For each part's distinct keys, rank[part][id]: the key's place among all distinct keys of
// every part in byte order. Keys equal across parts get the same rank.
std::vector<std::vector<std::uint32_t>> RankDistinctKeys(const std::vector<DistinctKeys>& parts);

inline constexpr std::size_t KeysPerRankingPart = 32768;

// Room for a key that is put together when it is asked for.
struct KeyRoom {
    char chars[64];
};

// rankAt(k) becomes the rank of keyAt(k, room) upper-cased, for k from 0 to count - 1: ranks
// compare as the keys compare, equal keys included, so that a sort by rank takes the same steps
// as a sort by the keys. A key that is not held anywhere is written into the room given and
// returned from there. The keys are walked in order, in parts at once.
template <typename KeyAt, typename RankAt>
void RankKeys(std::size_t count, const KeyAt& keyAt, const RankAt& rankAt) {
    std::vector<DistinctKeys> distinct(PartCount(count, KeysPerRankingPart));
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
                       distinct[part].Intern({batch, taken}, ids);
                       for (std::size_t i = 0; i < taken; ++i) {
                           rankAt(k + i) = ids[i];
                       }
                   }
                   distinct[part].ForgetLookups();
               });
    const auto rankOfId = RankDistinctKeys(distinct);
    RunInParts(count, KeysPerRankingPart,
               [&](std::size_t part, std::size_t begin, std::size_t end) {
                   for (std::size_t k = begin; k < end; ++k) {
                       rankAt(k) = rankOfId[part][rankAt(k)];
                   }
               });
}

}  // namespace kwo

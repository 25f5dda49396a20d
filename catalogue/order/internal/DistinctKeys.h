#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "catalogue/order/internal/KeyWords.h"

namespace kwo {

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
    // The hash of a key as Intern takes it: the same for every key equal to it upper-cased.
    static std::uint64_t HashOf(std::string_view key);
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
    static constexpr std::size_t LongestKey = 255;
    static constexpr std::size_t WordsPerKey = WordsFor(LongestKey);

    struct Slot {
        std::uint32_t header;  // where the key's header word lies in words_
        std::uint32_t tag;     // the hash's upper half, which also places the slot
    };

    std::uint32_t Probe(const KeyWord* folded, std::uint32_t size, std::uint64_t hash);
    void Grow();

    std::vector<KeyWord> words_;          // every distinct key, upper-cased, one after the other
    std::vector<std::uint32_t> headers_;  // where each key's header lies in words_, by number
    std::vector<Slot> slots_;
};

}  // namespace kwo

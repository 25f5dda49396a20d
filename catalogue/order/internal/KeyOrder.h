#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

#include "catalogue/order/internal/KeyWords.h"

namespace kwo {

// A key while the keys are put in order: the word of it that is being compared (eight bytes
// upper-cased, read as a number that compares as the bytes do, zero after the key's end), which
// key it is, and how many of its bytes are left from that word on (9 standing for more than
// eight). Once in order, sameAsPrevious says whether it equals the key before it. Where the key
// lies among the bytes that hold it, `offset` and `size` say where, so that its later words are
// read straight from there, without finding the key in them again.
struct KeyInOrder {
    KeyWord word;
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

}  // namespace kwo

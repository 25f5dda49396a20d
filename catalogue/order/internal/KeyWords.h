#pragma once

// A key read eight bytes at a time: as a word, upper-cased a word at a time (SWAR, SIMD within
// a register), and read as a number that compares as its bytes do. Both the sort of keys and
// the table of distinct keys read keys this way, in their hot loops.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace kwo {

using KeyWord = std::uint64_t;

// Upper-cases the ASCII letters among eight bytes at once; bytes of 128 and above stay.
constexpr KeyWord UpperWord(KeyWord word) {
    constexpr KeyWord EveryByte = 0x0101010101010101ULL;
    constexpr KeyWord HighBits = 0x8080808080808080ULL;
    const KeyWord low = word & ~HighBits;                   // each byte's lower seven bits
    const KeyWord afterZ = low + EveryByte * (0x7F - 'z');  // high bit set from '{' on
    const KeyWord fromA = low + EveryByte * (0x80 - 'a');   // high bit set from 'a' on
    const KeyWord lowerCase = fromA & ~afterZ & ~word & HighBits;
    return word ^ (lowerCase >> 2);  // 0x80 >> 2 is the case bit 0x20
}
static_assert(UpperWord(0x7B7A61604020E161ULL) == 0x7B5A41604020E141ULL);

// The word as a number that compares as its bytes do in memory, first byte first.
constexpr KeyWord InByteOrder(KeyWord word) {
    if constexpr (std::endian::native == std::endian::little) {
        return __builtin_bswap64(word);
    }
    return word;
}

// How many words hold `bytes` bytes.
constexpr std::size_t WordsFor(std::size_t bytes) {
    return (bytes + sizeof(KeyWord) - 1) / sizeof(KeyWord);
}

// The `size` bytes of text from `at` on (1 to 7 of them) as a word, zero after them, put
// together in registers: a copy of so few bytes into memory, read back as a whole word, would
// wait for the bytes to be stored. Where the text is long enough, the word is read ending at
// its end and shifted; a shorter one is read in two overlapping halves, or byte by byte.
inline KeyWord TailWord(const char* text, std::size_t at, std::size_t size) {
    if constexpr (std::endian::native == std::endian::little) {
        const char* const first = text + at;
        if (at >= sizeof(KeyWord) - size) {
            KeyWord word;
            std::memcpy(&word, first + size - sizeof(KeyWord), sizeof(KeyWord));
            return word >> (8 * (sizeof(KeyWord) - size));
        }
        if (size >= 4) {
            std::uint32_t low;
            std::uint32_t high;
            std::memcpy(&low, first, sizeof low);
            std::memcpy(&high, first + size - sizeof high, sizeof high);
            return KeyWord{low} | KeyWord{high} << (8 * (size - sizeof high));
        }
        const auto byteAt = [first](std::size_t k) {
            return KeyWord{static_cast<unsigned char>(first[k])} << (8 * k);
        };
        return byteAt(0) | byteAt(size / 2) | byteAt(size - 1);
    }
    KeyWord word = 0;
    std::memcpy(&word, text + at, size);
    return word;
}

// The word of a text of `size` bytes that begins at byte `at`, before the text's end: its next
// eight bytes, or those that are left, zero after them.
inline KeyWord WordAt(const char* text, std::size_t at, std::size_t size) {
    if (size - at >= sizeof(KeyWord)) {
        KeyWord word;
        std::memcpy(&word, text + at, sizeof(KeyWord));
        return word;
    }
    return TailWord(text, at, size - at);
}

}  // namespace kwo

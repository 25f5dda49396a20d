#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

namespace kwo {

// A 64-bit hash of a text, eight bytes at a time, every bit of the text reaching every bit of the
// hash (MurmurHash3's finaliser): for tables that place a text by its low bits or its high ones.
// Inline: the word index hashes every word of a million entries.
inline std::uint64_t TextHash(std::string_view text) {
    std::uint64_t hash = 0x9E3779B97F4A7C15ULL ^ text.size();
    std::size_t at = 0;
    for (; at + 8 <= text.size(); at += 8) {
        std::uint64_t chunk = 0;
        std::memcpy(&chunk, text.data() + at, 8);
        hash = (hash ^ chunk) * 0xFF51AFD7ED558CCDULL;
        hash ^= hash >> 32;
    }
    std::uint64_t tail = 0;
    std::memcpy(&tail, text.data() + at, text.size() - at);
    hash ^= tail;
    hash = (hash ^ (hash >> 33)) * 0xFF51AFD7ED558CCDULL;
    hash = (hash ^ (hash >> 33)) * 0xC4CEB9FE1A85EC53ULL;
    return hash ^ (hash >> 33);
}

}  // namespace kwo

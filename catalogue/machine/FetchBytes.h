#pragma once

#include <cstddef>
#include <span>

namespace kwo {

// Asks for the cache lines that hold the bytes to be brought in, without waiting for them: work
// that reads records all over memory asks a few steps ahead, so that many are on their way at
// once.
inline void FetchBytes(std::span<const char> bytes) {
    constexpr std::size_t CacheLine = 64;
    for (std::size_t at = 0; at < bytes.size(); at += CacheLine) {
        __builtin_prefetch(bytes.data() + at);
    }
    if (!bytes.empty()) {
        __builtin_prefetch(&bytes.back());
    }
    // A fetch is no effect that the compiler must keep: without this mark, GCC takes a function
    // that only fetches for one without effects and drops the calls to it.
    asm volatile("");
}

}  // namespace kwo

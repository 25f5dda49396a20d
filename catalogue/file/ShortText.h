#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace kwo {

// A text of at most N bytes held the way the catalogue file holds a field: one length byte and
// N character bytes with no terminator. Bytes past the length are filler that no reader uses.
// A length byte above N (a damaged file) counts as N.
template <std::size_t N>
struct ShortText {
    static_assert(N <= 255, "the length must fit one byte");
    static constexpr std::size_t Capacity = N;

    // No default values: a table of a million texts is made without writing it twice, and
    // `ShortText<N> text{}` still gives an empty text with zero filler.
    std::uint8_t length;
    char chars[N];

    std::size_t size() const { return std::min<std::size_t>(length, N); }
    std::string_view view() const { return {chars, size()}; }
    bool empty() const { return size() == 0; }

    // The field copy rule: the length becomes the smaller of the text's length and the
    // capacity, that many bytes are copied, and the rest of the field is left as it was.
    void assign(std::string_view text) {
        const std::size_t taken = std::min(text.size(), N);
        length = static_cast<std::uint8_t>(taken);
        if (taken != 0) {
            std::memcpy(chars, text.data(), taken);
        }
    }
};

}  // namespace kwo

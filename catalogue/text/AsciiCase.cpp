/*
 * Changes the case of ASCII letters in a copy of the text, and orders two texts as if upper-cased
 * by going from one differing byte to the next.
 */
#include "catalogue/text/AsciiCase.h"

#include <algorithm>

namespace kwo {

std::string UpperCased(std::string_view text) {
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(), AsciiUpper);
    return result;
}

std::string LowerCased(std::string_view text) {
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(), AsciiLower);
    return result;
}

int CompareUpperCased(std::string_view a, std::string_view b) {
    const std::size_t common = std::min(a.size(), b.size());
    // Equal bytes are equal after upper-casing too, so only the bytes that differ are folded.
    std::size_t i = 0;
    while (true) {
        i = static_cast<std::size_t>(std::mismatch(a.begin() + static_cast<long>(i),
                                                   a.begin() + static_cast<long>(common),
                                                   b.begin() + static_cast<long>(i))
                                         .first -
                                     a.begin());
        if (i == common) {
            break;
        }
        // Unsigned, because where char is signed a byte such as 0xE9 would sort before 'A'.
        const auto x = static_cast<unsigned char>(AsciiUpper(a[i]));
        const auto y = static_cast<unsigned char>(AsciiUpper(b[i]));
        if (x != y) {
            return x < y ? -1 : 1;
        }
        // The pair differs only in case, as "abC" and "aBd" do at 1; without this step the search
        // would stop here forever.
        ++i;
    }
    // No difference in the common part: length decides, so "ab" precedes "ABC".
    if (a.size() == b.size()) {
        return 0;
    }
    return a.size() < b.size() ? -1 : 1;
}

}  // namespace kwo

#pragma once

#include <string>
#include <string_view>

namespace kwo {

// Case folding touches only the 26 ASCII letters; every byte of 128 and above keeps its case,
// whatever the locale.
constexpr char AsciiUpper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}
constexpr char AsciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
}

std::string UpperCased(std::string_view text);
std::string LowerCased(std::string_view text);

// Compares the upper-cased texts byte by byte as unsigned values, the shorter text first when
// one begins the other, without making copies. Negative, zero or positive.
int CompareUpperCased(std::string_view a, std::string_view b);

}  // namespace kwo

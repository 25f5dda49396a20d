#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace kwo {

// The whole number an issue text stands for: after any leading blanks an optional sign, then
// decimal digits or, after "$", "x", "X", "0x" or "0X", hexadecimal digits, and nothing else.
// Anything else throws "'<text>' is not a valid integer value."
std::int32_t IssueNumber(std::string_view text);

// The same reading without a failure: none when the text is no such number.
std::optional<std::int32_t> WholeNumberOf(std::string_view text);

}  // namespace kwo

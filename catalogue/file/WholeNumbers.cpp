/*
 * Turns text into a 32-bit signed integer in one left-to-right pass over blanks, sign, base prefix
 * and digits. WholeNumberOf does the parsing and reports failure as an empty optional; IssueNumber
 * wraps it and throws instead.
 */
#include "catalogue/file/WholeNumbers.h"

#include <limits>
#include <string>

#include "catalogue/file/CatalogueError.h"

namespace kwo {
namespace {

[[noreturn]] void NotAnInteger(std::string_view text) {
    throw CatalogueError("'" + std::string(text) + "' is not a valid integer value.");
}

int DigitValue(char c, int base) {
    // 99 lies above both bases, so a character that is no digit fails the same final test as 'a'
    // does in base 10.
    int value = 99;
    if (c >= '0' && c <= '9') {
        value = c - '0';
    } else if (c >= 'a' && c <= 'f') {
        value = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'F') {
        value = c - 'A' + 10;
    }
    return value < base ? value : -1;
}

}  // namespace

std::optional<std::int32_t> WholeNumberOf(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size() && text[at] == ' ') {
        ++at;
    }
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        negative = text[at] == '-';
        ++at;
    }
    int base = 10;
    const std::string_view rest = text.substr(at);
    if (rest.starts_with("0x") || rest.starts_with("0X")) {
        base = 16;
        at += 2;
    } else if (rest.starts_with("$") || rest.starts_with("x") || rest.starts_with("X")) {
        base = 16;
        at += 1;
    }
    // Rejects text with no digits left, such as "", "-" or "$".
    if (at >= text.size()) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    for (; at < text.size(); ++at) {
        const int digit = DigitValue(text[at], base);
        if (digit < 0) {
            return std::nullopt;
        }
        value = value * base + digit;
        // Checked at each digit so that long input cannot overflow the 64-bit value. The limit is
        // 2147483648, one above the largest result, because "-2147483648" is valid.
        if (value > std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1) {
            return std::nullopt;
        }
    }
    value = negative ? -value : value;
    // Without a minus sign 2147483648 passes the loop and is refused here, so "$80000000" gives
    // none rather than a negative number.
    if (value > std::numeric_limits<std::int32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(value);
}

std::int32_t IssueNumber(std::string_view text) {
    const std::optional<std::int32_t> number = WholeNumberOf(text);
    if (!number) {
        NotAnInteger(text);
    }
    return *number;
}

}  // namespace kwo

/*
 * Finds the row by a linear scan that compares bytes; the span overload only wraps its titles in a
 * callback for the counted one.
 */
#include "catalogue/TitlePicker.h"

#include <algorithm>
#include <string>

#include "catalogue/AsciiCase.h"

namespace kwo {

std::int64_t PrefixJumpTarget(std::span<const ShortText<58>> titles, std::string_view typed) {
    return PrefixJumpTarget(
        static_cast<std::int64_t>(titles.size()),
        [titles](std::int64_t i) { return titles[static_cast<std::size_t>(i)].view(); }, typed);
}

std::int64_t PrefixJumpTarget(std::int64_t count,
                              const std::function<std::string_view(std::int64_t)>& titleAt,
                              std::string_view typed) {
    const std::string wanted = LowerCased(typed);
    // Every match would be selected in turn and the last one stays: search from the end.
    for (std::int64_t i = count; i-- > 0;) {
        const std::string_view title = titleAt(i);
        // The size test has to come first, or equal would read past a short title. Empty typed
        // text matches the first title looked at, giving count - 1.
        if (title.size() >= wanted.size() &&
            std::equal(wanted.begin(), wanted.end(), title.begin(),
                       [](char w, char t) { return w == AsciiLower(t); })) {
            return i;
        }
    }
    return -1;
}

}  // namespace kwo

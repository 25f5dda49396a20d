#include "catalogue/TitlePicker.h"

#include <algorithm>
#include <string>

#include "catalogue/AsciiCase.h"

namespace kwo {

std::int64_t PrefixJumpTarget(std::span<const ShortText<58>> titles, std::string_view typed) {
    const std::string wanted = LowerCased(typed);
    // Every match would be selected in turn and the last one stays: search from the end.
    for (std::size_t i = titles.size(); i-- > 0;) {
        const std::string_view title = titles[i].view();
        if (title.size() >= wanted.size() &&
            std::equal(wanted.begin(), wanted.end(), title.begin(),
                       [](char w, char t) { return w == AsciiLower(t); })) {
            return static_cast<std::int64_t>(i);
        }
    }
    return -1;
}

}  // namespace kwo

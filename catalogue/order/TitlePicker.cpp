#include "catalogue/order/TitlePicker.h"

#include <algorithm>
#include <string>

#include "catalogue/text/AsciiCase.h"

namespace kwo {

std::int64_t PrefixJumpTarget(std::span<const ShortText<TitleWidth>> titles,
                              std::string_view typed) {
    return PrefixJumpTarget(
        static_cast<std::int64_t>(titles.size()),
        [titles](std::int64_t i) { return titles[static_cast<std::size_t>(i)].view(); }, typed);
}

namespace {

// How the beginning of a title, as long as the typed text, compares with it, both upper-cased
// as the title sort compares them: zero exactly when the title begins with the text.
int CompareBeginning(std::string_view title, std::string_view typed) {
    return CompareUpperCased(title.substr(0, typed.size()), typed);
}

// The first item in [0, count) for which `before` is false, where it is true for a run at the
// start and false after it. (std::ranges::partition_point over an iota view says the same, but
// the clang 14 of the static checks cannot compile it.)
template <typename Before>
std::int64_t FirstNotBefore(std::int64_t count, Before&& before) {
    std::int64_t first = 0;
    while (count > 0) {
        const std::int64_t half = count / 2;
        if (before(first + half)) {
            first += half + 1;
            count -= half + 1;
        } else {
            count = half;
        }
    }
    return first;
}

}  // namespace

std::int64_t PrefixJumpTarget(std::int64_t count,
                              const std::function<std::string_view(std::int64_t)>& titleAt,
                              std::string_view typed, TitleOrder order) {
    if (order != TitleOrder::Any) {
        // The beginnings compare in the list's order too: the matches are one run, and the
        // last of it is the item before the first that lies past it.
        const int pastSign = order == TitleOrder::Ascending ? 1 : -1;
        const std::int64_t past = FirstNotBefore(count, [&](std::int64_t i) {
            return CompareBeginning(titleAt(i), typed) * pastSign <= 0;
        });
        return past > 0 && CompareBeginning(titleAt(past - 1), typed) == 0 ? past - 1 : -1;
    }
    const std::string wanted = LowerCased(typed);
    // Every match would be selected in turn and the last one stays: search from the end.
    for (std::int64_t i = count; i-- > 0;) {
        const std::string_view title = titleAt(i);
        if (title.size() >= wanted.size() &&
            std::equal(wanted.begin(), wanted.end(), title.begin(),
                       [](char w, char t) { return w == AsciiLower(t); })) {
            return i;
        }
    }
    return -1;
}

}  // namespace kwo

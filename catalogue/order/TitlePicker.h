#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include "catalogue/file/ArticleRecord.h"
#include "catalogue/file/ShortText.h"

namespace kwo {

// The item the pick list jumps to for the text typed so far: the last title whose beginning,
// lower-cased, equals the typed text lower-cased (a text longer than a title never matches it),
// or -1 when none does. The 26 ASCII letters alone are lower-cased.
std::int64_t PrefixJumpTarget(std::span<const ShortText<TitleWidth>> titles,
                              std::string_view typed);

// How the titles of a list are known to lie: as the list's title sort leaves them (upper-cased
// bytes ascending or descending), or in any order.
enum class TitleOrder { Any, Ascending, Descending };

// The same over `count` titles, item i read as titleAt(i): a list that is a view of the
// catalogue's order needs no copy of its titles. In a title order the titles that begin with
// the typed text lie side by side, and the last of them is found by binary search; in any
// other order every title is looked at.
std::int64_t PrefixJumpTarget(std::int64_t count,
                              const std::function<std::string_view(std::int64_t)>& titleAt,
                              std::string_view typed, TitleOrder order = TitleOrder::Any);

}  // namespace kwo

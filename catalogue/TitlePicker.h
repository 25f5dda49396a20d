#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include "catalogue/ShortText.h"

namespace kwo {

// The item the pick list jumps to for the text typed so far: the last title whose beginning,
// lower-cased, equals the typed text lower-cased (a text longer than a title never matches it),
// or -1 when none does. The 26 ASCII letters alone are lower-cased.
std::int64_t PrefixJumpTarget(std::span<const ShortText<58>> titles, std::string_view typed);

// The same over `count` titles, item i read as titleAt(i): a list that is a view of the
// catalogue's order needs no copy of its titles.
std::int64_t PrefixJumpTarget(std::int64_t count,
                              const std::function<std::string_view(std::int64_t)>& titleAt,
                              std::string_view typed);

}  // namespace kwo

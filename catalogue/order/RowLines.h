#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "catalogue/file/ArticleTables.h"

namespace kwo {

// Writes the rows of a list (rows[1] on; rows[0] is the heading's place: a list's rows, or the
// catalogue's whole order as a list of it would show it) as lines of UTF-8 text,
// as the list shows them: running number, title, author, page, issue label, separated by TABs.
// `print` takes each block of lines as it is made and empties it: a million rows never lie in
// one string.
void WriteRowLines(const ArticleTables& tables, std::span<const std::int32_t> rows,
                   const std::function<void(std::string&)>& print);

}  // namespace kwo

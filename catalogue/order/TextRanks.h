#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "catalogue/file/ArticleTables.h"

namespace kwo {

// For each record (from 1), the rank of a field's text upper-cased, ranked as the list's sorts
// rank their keys: ranks compare as the texts compare upper-cased (CompareUpperCased), equal
// texts with equal ranks. What outside the core puts articles in order goes through this.
using TextField = std::string_view (ArticleTables::*)(std::size_t) const;
std::vector<std::uint32_t> UpperCasedRanks(const ArticleTables& tables, TextField field);

}  // namespace kwo

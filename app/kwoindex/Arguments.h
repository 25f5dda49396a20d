#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/kwoindex/Invocation.h"

namespace kwo::cli {

// The whole number given to an option (--issue, --year), as the catalogue reads numbers; none
// when the option was not given. Throws UsageError when it is no number.
std::optional<std::int32_t> NumberOption(const std::string& text, const char* option);

// Sorts out the words after the program's name. Throws UsageError when they make no command.
Invocation ParseArguments(const std::vector<std::string>& words);

}  // namespace kwo::cli

#pragma once

#include "app/kwoindex/Arguments.h"

namespace kwo::cli {

// Runs the command with the catalogue core and returns the program's exit code: 0 done, 1 a
// failure (told on standard error) or, for search and check, nothing found or something found.
int RunCommand(const Invocation& invocation);

}  // namespace kwo::cli

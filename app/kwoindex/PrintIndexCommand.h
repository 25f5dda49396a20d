#pragma once

#include "app/kwoindex/Arguments.h"

namespace kwo::cli {

// Writes the printed index of the years asked for as a PDF file; the program's exit code.
int PrintIndex(const Invocation& invocation);

}  // namespace kwo::cli

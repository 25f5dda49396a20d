#pragma once

#include <filesystem>

namespace kwo::web {

// Writes the search's script (search.js, built into the program) to `path`.
void WriteSearchScript(const std::filesystem::path& path);

}  // namespace kwo::web

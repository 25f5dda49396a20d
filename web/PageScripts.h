#pragma once

#include <filesystem>

namespace kwo::web {

// Write the scripts built into the program to `path`: the search that every page runs
// (search.js), and the references an issue's page gives reference managers (cite.js).
void WriteSearchScript(const std::filesystem::path& path);
void WriteCiteScript(const std::filesystem::path& path);

}  // namespace kwo::web

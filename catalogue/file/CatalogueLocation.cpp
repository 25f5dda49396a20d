/*
 * Finds the catalogue's argument on the command line and turns it into a folder or a refusal.
 * CatalogueArgument picks the word by its form alone; LocateCatalogue tests such a word against
 * the disk and creates nothing.
 */
#include "catalogue/file/CatalogueLocation.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <string_view>

#include "catalogue/file/LoadCatalogue.h"

namespace kwo {
namespace {

// The toolkit's options that take a value in the next word.
constexpr std::array<std::string_view, 14> OptionsWithValues = {
    "-platform",    "-platformpluginpath", "-platformtheme", "-plugin", "-qwindowgeometry",
    "-qwindowicon", "-qwindowtitle",       "-session",       "-style",  "-stylesheet",
    "-display",     "-geometry",           "-title",         "-name"};

}  // namespace

CatalogueLocation LocateCatalogue(const std::string& argument) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path path(argument);
    // With an error_code, a path that cannot be examined counts as no folder instead of throwing.
    if (fs::is_directory(path, error)) {
        return {argument, {}};
    }
    if (path.filename() == CatalogueFileName) {
        // A bare catalog.kwc has no parent path and means the current folder; data/catalog.kwc
        // gives data. The file itself need not exist.
        const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
        if (fs::is_directory(folder, error)) {
            return {folder.string(), {}};
        }
        return {{}, "There is no folder " + folder.string() + " for the catalogue."};
    }
    if (fs::exists(path, error)) {
        return {{},
                argument + " is not a catalogue: the index is kept in a file named " +
                    std::string(CatalogueFileName) + ". Give the folder that holds it."};
    }
    return {{}, "There is no folder " + argument + "."};
}

std::optional<std::string> CatalogueArgument(const std::vector<std::string>& arguments) {
    std::optional<std::string> found;
    for (std::size_t at = 0; at < arguments.size(); ++at) {
        const std::string& word = arguments[at];
        if (std::find(OptionsWithValues.begin(), OptionsWithValues.end(), word) !=
            OptionsWithValues.end()) {
            // For "-style fusion data" this passes over fusion, so that data is found.
            ++at;  // the option's value
        } else if (!word.empty() && word[0] != '-') {
            found = word;
        }
    }
    return found;
}

}  // namespace kwo

#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kwo {

// Where the program is told its catalogue lies: the folder that holds (or is to hold)
// catalog.kwc, or why the argument names none.
struct CatalogueLocation {
    std::string folder;   // empty when refused
    std::string refusal;  // the user's message, naming the argument
};

// The program's one optional argument: a folder, or the path of a catalog.kwc (which may not
// exist yet) whose folder exists.
CatalogueLocation LocateCatalogue(const std::string& argument);

// The argument among the program's own (argv without the program's name): the one word that is
// no option and no option's value (the toolkit's own options, such as -platform NAME, stay the
// toolkit's). None when there is none.
std::optional<std::string> CatalogueArgument(const std::vector<std::string>& arguments);

}  // namespace kwo

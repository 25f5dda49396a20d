#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "catalogue/ShortText.h"

namespace kwo {

// The loaded catalogue: parallel tables indexed by record number 1 to ArticleCount (record n
// lies at file position n - 1). Entry 0 stays empty; every load sizes the tables to
// ArticleCount + 30 entries, and entries above ArticleCount carry no meaning.
struct ArticleTables {
    std::int32_t ArticleCount = 0;
    std::vector<ShortText<58>> Titles;      // trimmed
    std::vector<ShortText<25>> Forenames;   // trimmed
    std::vector<ShortText<25>> Surnames;    // trimmed
    std::vector<ShortText<50>> AuthorNames; // forename, blank, surname; surname alone without forename
    std::vector<ShortText<3>> Pages;        // as stored
    std::vector<ShortText<4>> Years;        // as stored
    std::vector<ShortText<3>> Issues;       // as stored
    std::vector<ShortText<6>> IssuePageKeys;

    // Sizes every table to `entries` entries, all empty.
    void Resize(std::size_t entries);
};

}  // namespace kwo

#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "catalogue/ShortText.h"
#include "catalogue/TableAllocator.h"

namespace kwo {

template <std::size_t N>
using TextTable = std::vector<ShortText<N>, TableAllocator<ShortText<N>>>;

// The loaded catalogue: parallel tables indexed by record number 1 to ArticleCount (record n
// lies at file position n - 1). Entry 0 stays empty; every load sizes the tables to
// ArticleCount + 30 entries, and entries above ArticleCount carry no meaning.
struct ArticleTables {
    std::int32_t ArticleCount = 0;
    TextTable<58> Titles;       // trimmed
    TextTable<25> Forenames;    // trimmed
    TextTable<25> Surnames;     // trimmed
    TextTable<50> AuthorNames;  // forename, blank, surname; the surname alone without forename
    TextTable<3> Pages;         // as stored
    TextTable<4> Years;         // as stored
    TextTable<3> Issues;        // as stored
    TextTable<6> IssuePageKeys;

    // Sizes every table to ArticleCount + 30 entries. Entry 0 and the entries above
    // ArticleCount are empty; entries 1 to ArticleCount are left for the load to fill.
    void SizeFor(std::int32_t articleCount);
};

}  // namespace kwo

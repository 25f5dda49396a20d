#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "catalogue/Catalogue.h"

namespace kwo {

// A field of a record that is not a whole number, as an export or the issue range would read it.
struct NumberProblem {
    std::int32_t record;  // from 1
    std::string title;    // catalogue bytes
    std::string field;    // "page", "year" or "issue"
    std::string text;     // catalogue bytes, as stored
};

struct CatalogueReport {
    std::int64_t records = 0;
    std::int64_t remnantBytes = 0;  // after the last whole record
    std::vector<NumberProblem> problems;
};

// Reads the file at CataloguePath and reports its records, any remnant and every page, year or
// issue that is not a whole number.
CatalogueReport CheckCatalogue(Catalogue& catalogue);

}  // namespace kwo

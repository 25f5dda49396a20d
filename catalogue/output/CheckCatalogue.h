#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "catalogue/file/Catalogue.h"

namespace kwo {

// A field of a record that is not a whole number, as an export or the issue range would read it,
// or a year that is not one of four digits, which the printed index's years leave out.
struct NumberProblem {
    std::int64_t record;       // from 1
    std::string title;         // catalogue bytes
    std::string field;         // "page", "year" or "issue"
    std::string text;          // catalogue bytes, as stored
    bool wholeNumber = false;  // a year's number, not of four digits ("224")
};

struct CatalogueReport {
    std::int64_t records = 0;
    std::int64_t remnantBytes = 0;  // after the last whole record
    std::int64_t problems = 0;
};

// Reads the catalogue's file a block at a time, so that memory stays small whatever its
// size: tells `sized` the number of records and any remnant first, then hands every page, year
// or issue that is not a whole number, and every year not of four digits, to `found` as it meets
// it. Returns the whole report.
// Reading needs no right to write.
CatalogueReport CheckCatalogue(const Catalogue& catalogue,
                               const std::function<void(const CatalogueReport&)>& sized,
                               const std::function<void(const NumberProblem&)>& found);

}  // namespace kwo

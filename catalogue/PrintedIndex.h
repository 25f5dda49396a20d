#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "catalogue/ArticleTables.h"

namespace kwo {

// The years an index covers: from one to another, both included; none given, every year.
struct IndexYears {
    std::optional<std::int32_t> from;
    std::optional<std::int32_t> to;
    bool Covers(std::optional<std::int32_t> year) const;
};

// The printed index of the articles of some years, in the order it is printed: the authors, each
// with their articles oldest first, and the titles, each filed by the filing rule. Records only:
// the texts are read from the tables as they are printed.
struct PrintedIndex {
    struct Author {
        std::int32_t record;                // one article's, for the name
        std::vector<std::int32_t> records;  // every article of the author's, oldest first
    };
    std::vector<Author> authors;       // by the filing key of the name
    std::vector<std::int32_t> titles;  // by the filing key of the title
};

// The index of the articles whose year the years cover. An article with no author is filed by its
// title alone.
PrintedIndex BuildPrintedIndex(const ArticleTables& tables, const IndexYears& years);

// The years of the articles, lowest and highest; none in an empty catalogue.
std::optional<std::pair<std::int32_t, std::int32_t>> YearsOf(const ArticleTables& tables);

// The heading of an index, in UTF-8: "KWO Quarterly: Index 2016", or of the years from one to
// another ("2014–2016"); where the years are not given, those the catalogue holds.
std::string IndexHeading(std::string_view magazine, const IndexYears& years,
                         const std::optional<std::pair<std::int32_t, std::int32_t>>& present);

}  // namespace kwo

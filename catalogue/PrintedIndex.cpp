/*
 * Builds the contents of a printed index from the article tables: authors with their records,
 * titles in filing order, and a heading with the years covered. BuildPrintedIndex goes through the
 * records once, keeps those whose year is covered, and gathers authors in a map whose order
 * becomes the order of the index. YearsOf finds the span of years in the tables, in the form
 * IndexHeading takes to fill in a bound that was left open.
 */
#include "catalogue/PrintedIndex.h"

#include <algorithm>
#include <map>
#include <tuple>

#include "catalogue/Filing.h"
#include "catalogue/IssueExport.h"

namespace kwo {
namespace {

std::optional<std::int32_t> YearOf(const ArticleTables& tables, std::int32_t record) {
    return WholeNumberOf(tables.Years(static_cast<std::size_t>(record)));
}

// Oldest first: by year, issue and page as numbers, then as the file holds them.
auto AgeOf(const ArticleTables& tables, std::int32_t record) {
    const auto n = static_cast<std::size_t>(record);
    return std::tuple(WholeNumberOf(tables.Years(n)).value_or(INT32_MAX),
                      WholeNumberOf(tables.Issues(n)).value_or(INT32_MAX),
                      WholeNumberOf(tables.Pages(n)).value_or(INT32_MAX), record);
}

}  // namespace

// Without bounds a record with no readable year is covered too; one bound is enough to shut it
// out. With `from` 1990 alone, 1995 is in, 1989 and no year are out.
bool IndexYears::Covers(std::optional<std::int32_t> year) const {
    if (!from && !to) {
        return true;
    }
    return year && (!from || *year >= *from) && (!to || *year <= *to);
}

PrintedIndex BuildPrintedIndex(const ArticleTables& tables, const IndexYears& years) {
    PrintedIndex index;
    // Authors are one where the filing key and the name as it stands are the same.
    std::map<std::pair<std::string, std::string>, std::size_t> authorOf;
    std::vector<std::pair<std::string, std::int32_t>> titles;
    for (std::int32_t record = 1; record <= tables.ArticleCount; ++record) {
        if (!years.Covers(YearOf(tables, record))) {
            continue;
        }
        const auto n = static_cast<std::size_t>(record);
        titles.emplace_back(TitleFilingKey(tables.Titles(n)), record);
        // A record without a name is still listed by its title, which was added above.
        if (tables.Surnames(n).empty() && tables.Forenames(n).empty()) {
            continue;
        }
        std::string key = NameFilingKey(tables.Forenames(n), tables.Surnames(n));
        std::string shown = InvertedName(tables.Forenames(n), tables.Surnames(n));
        // The size taken here is the position the new author gets from the push_back below. For an
        // author already met, the entry keeps its earlier position.
        const auto [entry, added] =
            authorOf.try_emplace({std::move(key), std::move(shown)}, index.authors.size());
        if (added) {
            index.authors.push_back({record, {}});
        }
        index.authors[entry->second].records.push_back(record);
    }
    // The map is in filing order already: keys, then the names as they stand.
    std::vector<PrintedIndex::Author> filed;
    filed.reserve(index.authors.size());
    for (auto& [key, at] : authorOf) {
        PrintedIndex::Author& author = index.authors[at];
        std::sort(
            author.records.begin(), author.records.end(),
            [&](std::int32_t a, std::int32_t b) { return AgeOf(tables, a) < AgeOf(tables, b); });
        // Each position stands in the map once, so no author is moved from twice.
        filed.push_back(std::move(author));
    }
    index.authors = std::move(filed);
    // Titles with the same filing key stay in record order.
    std::sort(titles.begin(), titles.end(), [&](const auto& a, const auto& b) {
        return std::tie(a.first, a.second) < std::tie(b.first, b.second);
    });
    index.titles.reserve(titles.size());
    for (const auto& [key, record] : titles) {
        index.titles.push_back(record);
    }
    return index;
}

// Looks at all records, whatever years are chosen for the index; empty where none has a readable
// year.
std::optional<std::pair<std::int32_t, std::int32_t>> YearsOf(const ArticleTables& tables) {
    std::optional<std::pair<std::int32_t, std::int32_t>> range;
    for (std::int32_t record = 1; record <= tables.ArticleCount; ++record) {
        if (const std::optional<std::int32_t> year = YearOf(tables, record)) {
            range = range ? std::pair(std::min(range->first, *year), std::max(range->second, *year))
                          : std::pair(*year, *year);
        }
    }
    return range;
}

// An open bound is taken from `present`: `from` 1990 with 1985 to 2001 present gives 1990–2001.
// Equal years are written once, and where either end stays unknown the heading names no years.
std::string IndexHeading(std::string_view magazine, const IndexYears& years,
                         const std::optional<std::pair<std::int32_t, std::int32_t>>& present) {
    std::string heading(magazine);
    heading += ": Index";
    const std::optional<std::int32_t> from = years.from ? years.from
                                             : present  ? std::optional(present->first)
                                                        : std::nullopt;
    const std::optional<std::int32_t> to = years.to  ? years.to
                                           : present ? std::optional(present->second)
                                                     : std::nullopt;
    if (from && to) {
        heading += " " + std::to_string(*from);
        if (*to != *from) {
            heading += "\u2013" + std::to_string(*to);
        }
    }
    return heading;
}

}  // namespace kwo

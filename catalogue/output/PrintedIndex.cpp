#include "catalogue/output/PrintedIndex.h"

#include <algorithm>
#include <tuple>

#include "catalogue/file/WholeNumbers.h"
#include "catalogue/output/Filing.h"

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

bool IndexYears::Covers(std::optional<std::int32_t> year) const {
    if (!from && !to) {
        return true;
    }
    return year && (!from || *year >= *from) && (!to || *year <= *to);
}

PrintedIndex BuildPrintedIndex(const ArticleTables& tables, const IndexYears& years) {
    PrintedIndex index;
    // Filed by key; then the name as it stands, so that each author's articles lie together;
    // then oldest first. The keys are made once and let go once the articles are in order.
    std::vector<std::pair<std::string, std::int32_t>> filed;
    for (std::int32_t record = 1; record <= tables.ArticleCount; ++record) {
        const auto n = static_cast<std::size_t>(record);
        if (years.Covers(YearOf(tables, record)) &&
            !(tables.Surnames(n).empty() && tables.Forenames(n).empty())) {
            filed.emplace_back(NameFilingKey(tables.Forenames(n), tables.Surnames(n)), record);
        }
    }
    const auto name = [&tables](std::int32_t record) {
        const auto n = static_cast<std::size_t>(record);
        return std::pair(tables.Surnames(n), tables.Forenames(n));
    };
    std::sort(filed.begin(), filed.end(), [&](const auto& a, const auto& b) {
        if (a.first != b.first) {
            return a.first < b.first;
        }
        if (name(a.second) != name(b.second)) {
            return name(a.second) < name(b.second);
        }
        return AgeOf(tables, a.second) < AgeOf(tables, b.second);
    });
    index.authorArticles.reserve(filed.size());
    for (std::size_t at = 0; at < filed.size(); ++at) {
        if (at == 0 || filed[at].first != filed[at - 1].first ||
            name(filed[at].second) != name(filed[at - 1].second)) {
            index.authorStarts.push_back(static_cast<std::uint32_t>(at));
        }
        index.authorArticles.push_back(filed[at].second);
    }
    index.authorStarts.push_back(static_cast<std::uint32_t>(filed.size()));
    filed.clear();
    for (std::int32_t record = 1; record <= tables.ArticleCount; ++record) {
        if (years.Covers(YearOf(tables, record))) {
            filed.emplace_back(TitleFilingKey(tables.Titles(static_cast<std::size_t>(record))),
                               record);
        }
    }
    std::sort(filed.begin(), filed.end());
    index.titles.reserve(filed.size());
    for (const auto& [key, record] : filed) {
        index.titles.push_back(record);
    }
    return index;
}

std::optional<std::int32_t> IndexYearOf(std::string_view yearText) {
    const std::optional<std::int32_t> year = WholeNumberOf(yearText);
    return year && *year >= 1000 && *year <= 9999 ? year : std::nullopt;
}

std::optional<std::pair<std::int32_t, std::int32_t>> YearsOf(const ArticleTables& tables) {
    std::optional<std::pair<std::int32_t, std::int32_t>> range;
    for (std::int32_t record = 1; record <= tables.ArticleCount; ++record) {
        if (const std::optional<std::int32_t> year =
                IndexYearOf(tables.Years(static_cast<std::size_t>(record)))) {
            range = range ? std::pair(std::min(range->first, *year), std::max(range->second, *year))
                          : std::pair(*year, *year);
        }
    }
    return range;
}

bool IsEmpty(const PrintedIndex& index) {
    return index.titles.empty();  // every article chosen has its title there
}

std::string NoArticlesIn(const IndexYears& years) {
    if (!years.from && !years.to) {
        return "No articles to index";
    }
    if (years.from && years.to && *years.from == *years.to) {
        return "No articles of " + std::to_string(*years.from);
    }
    return "No articles" + (years.from ? " from " + std::to_string(*years.from) : "") +
           (years.to ? " to " + std::to_string(*years.to) : "");
}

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

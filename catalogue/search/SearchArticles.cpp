/*
 * Searches one field of every article for a phrase in two passes. The first walks the records in
 * number order, in parts, and leaves a byte for each saying whether it matched; the second walks
 * the sorted order and collects the marked records, so the matches need no sorting. The phrase is
 * upper-cased once beforehand, and the texts byte by byte as they are compared. ShowMatches then
 * puts the result in the list.
 */
#include "catalogue/search/SearchArticles.h"

#include <algorithm>
#include <vector>

#include "catalogue/machine/Parallel.h"
#include "catalogue/machine/TableAllocator.h"
#include "catalogue/text/AsciiCase.h"

namespace kwo {
namespace {

constexpr std::size_t RecordsPerSearchPart = 65536;

// The phrase must be upper-cased already, since only the text's bytes are folded here.
bool ContainsUpperCased(std::string_view text, std::string_view upperPhrase) {
    if (upperPhrase.size() > text.size()) {
        return false;
    }
    // An empty phrase occurs in every text, and must be answered before front() is called on it.
    if (upperPhrase.empty()) {
        return true;
    }
    const char first = upperPhrase.front();
    // The size check above keeps this from wrapping below zero. For "Sea Ice" and "ICE" it is 7 -
    // 3 = 4, the start at which the phrase is found.
    const std::size_t lastStart = text.size() - upperPhrase.size();
    for (std::size_t i = 0; i <= lastStart; ++i) {
        if (AsciiUpper(text[i]) != first) {
            continue;
        }
        std::size_t j = 1;
        while (j < upperPhrase.size() && AsciiUpper(text[i + j]) == upperPhrase[j]) {
            ++j;
        }
        if (j == upperPhrase.size()) {
            return true;
        }
    }
    return false;
}

// The sizes are compared first, so std::equal cannot read past the end of the phrase.
bool EqualsUpperCased(std::string_view text, std::string_view upperPhrase) {
    return text.size() == upperPhrase.size() &&
           std::equal(text.begin(), text.end(), upperPhrase.begin(),
                      [](char a, char b) { return AsciiUpper(a) == b; });
}

// Were issues searched like the other fields, the phrase "1" would also find issue 12.
bool MatchesUpperCased(SearchField field, std::string_view text, std::string_view upperPhrase) {
    return field == SearchField::Issue ? EqualsUpperCased(text, upperPhrase)
                                       : ContainsUpperCased(text, upperPhrase);
}

std::string_view TextOf(std::string_view text) {
    return text;
}
// The view points into the text it is given; a temporary passed in by MarkMatches lasts until its
// comparison is done.
template <std::size_t N>
std::string_view TextOf(const ShortText<N>& text) {
    return text.view();
}

// Marks, by record number, the records whose field matches. The records are walked in record
// order, which reads memory in sequence, in parts at once.
template <typename FieldOf>
TableOf<std::uint8_t> MarkMatches(const FieldOf& fieldOf, std::int32_t count, SearchField field,
                                  std::string_view upperPhrase) {
    TableOf<std::uint8_t> marked(static_cast<std::size_t>(count) + 1);
    // The loop begins at record 1, so the unused mark 0 is set here.
    marked[0] = 0;
    // The marks are whole bytes, not bits, so parts running at once never write to the same one.
    RunInParts(static_cast<std::size_t>(count), RecordsPerSearchPart,
               [&](std::size_t, std::size_t begin, std::size_t end) {
                   for (std::size_t n = begin + 1; n <= end; ++n) {
                       marked[n] =
                           MatchesUpperCased(field, TextOf(fieldOf(n)), upperPhrase) ? 1 : 0;
                   }
               });
    return marked;
}

TableOf<std::uint8_t> MarkMatches(const ArticleTables& t, SearchField field,
                                  std::string_view upperPhrase) {
    const std::int32_t count = t.ArticleCount;
    // The field is chosen once, outside the loop over the records; Title comes under the default.
    switch (field) {
        case SearchField::Author:
            return MarkMatches([&t](std::size_t n) { return t.AuthorNames(n); }, count, field,
                               upperPhrase);
        case SearchField::Year:
            return MarkMatches([&t](std::size_t n) { return t.Years(n); }, count, field,
                               upperPhrase);
        case SearchField::Issue:
            return MarkMatches([&t](std::size_t n) { return t.Issues(n); }, count, field,
                               upperPhrase);
        default:
            return MarkMatches([&t](std::size_t n) { return t.Titles(n); }, count, field,
                               upperPhrase);
    }
}

}  // namespace

std::vector<std::int32_t> SearchArticles(const Catalogue& catalogue, OrderSeen order,
                                         SearchField field, std::string_view phrase) {
    const std::int32_t count = catalogue.Articles().ArticleCount;
    const TableOf<std::uint8_t> marked =
        MarkMatches(catalogue.Articles(), field, UpperCased(phrase));
    std::vector<std::int32_t> matches;
    // Reading the marks by place, not by record, is what puts the matches in the list's order.
    for (std::int32_t p = 1; p <= count; ++p) {
        const std::int32_t record = order.records[static_cast<std::size_t>(p)];
        if (marked[static_cast<std::size_t>(record)] != 0) {
            matches.push_back(record);
        }
    }
    return matches;
}

void ShowMatches(ArticleListView& list, std::int32_t articleCount,
                 const std::vector<std::int32_t>& matches) {
    list.ScrollToTop();
    // The rows are written while the list has room for every article, then cut to the matches:
    // with 500 articles and 3 matches, 501 rows and then 4, heading included. There must be no
    // more matches than articles.
    list.SetRowCount(articleCount + 1);
    list.SetRows(1, matches);
    list.SetRowCount(static_cast<std::int32_t>(matches.size()) + 1);
}

}  // namespace kwo

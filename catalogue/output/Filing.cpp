/*
 * Turns names, titles and subjects into byte strings whose plain comparison gives the filing
 * order. AppendWords builds the keys from folded words, and the public functions differ in whether
 * a leading article is passed over and in how they join the parts. SortByTitleFiling orders
 * records by such keys, and FilingLetter needs only a key's first byte to find the heading.
 */
#include "catalogue/output/Filing.h"

#include <algorithm>

#include "catalogue/machine/Parallel.h"
#include "catalogue/text/AsciiCase.h"
#include "catalogue/text/Folding.h"

namespace kwo {
namespace {

// The words folded, one blank between two: a blank sorts before every letter and digit, which
// files word by word.
void AppendWords(std::string& key, std::string_view text, bool passArticle) {
    bool first = true;
    ForEachFoldedWord(text, [&](std::string_view word) {
        if (first && passArticle && (word == "the" || word == "a" || word == "an")) {
            first = false;
            return;
        }
        first = false;
        // No blank goes at the start of a key or right after the mark between surname and
        // forename: Lee and Zoe give "lee", the mark, "zoe".
        if (!key.empty() && key.back() != '\x01') {
            key += ' ';
        }
        key += word;
    });
}

}  // namespace

std::string InvertedName(std::string_view forename, std::string_view surname) {
    std::string name(surname);
    if (!forename.empty()) {
        name += ", ";
        name += forename;
    }
    return name;
}

std::string NameFilingKey(std::string_view forename, std::string_view surname) {
    std::string key;
    AppendWords(key, surname, false);
    // Below a blank: "Lee, Zoe" files before "Lee Smith, Ann".
    key += '\x01';
    AppendWords(key, forename, false);
    return key;
}

std::string TitleFilingKey(std::string_view title) {
    std::string key;
    AppendWords(key, title, true);
    if (key.empty()) {
        AppendWords(key, title, false);  // a title of "The" alone files under T
    }
    return key;
}

std::string TermFilingKey(std::string_view term) {
    std::string key;
    AppendWords(key, term, false);
    return key;
}

void SortByTitleFiling(const ArticleTables& tables, std::vector<std::int32_t>& records) {
    // Indexed by record number, so slot 0 stays unused. The vector has its full size before the
    // parts run, and each record number writes its own slot, so no part touches another's string
    // as long as no number is listed twice.
    std::vector<std::string> keys(static_cast<std::size_t>(tables.ArticleCount) + 1);
    RunInParts(records.size(), 65536,
               [&](std::size_t /*part*/, std::size_t begin, std::size_t end) {
                   for (std::size_t at = begin; at < end; ++at) {
                       const auto record = static_cast<std::size_t>(records[at]);
                       keys[record] = TitleFilingKey(tables.Titles(record));
                   }
               });
    std::sort(records.begin(), records.end(), [&keys](std::int32_t a, std::int32_t b) {
        const std::string& x = keys[static_cast<std::size_t>(a)];
        const std::string& y = keys[static_cast<std::size_t>(b)];
        // std::sort does not keep the order of equal items, so the record number settles ties.
        return x != y ? x < y : a < b;
    });
}

std::string FilingLetter(std::string_view key) {
    // A key that starts with the mark comes from a name whose surname gave no words.
    if (key.empty() || key.front() == '\x01') {
        return "#";
    }
    const char first = key.front();
    if (first >= '0' && first <= '9') {
        return "0-9";
    }
    return std::string(1, AsciiUpper(first));
}

}  // namespace kwo

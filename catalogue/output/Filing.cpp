#include "catalogue/output/Filing.h"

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

std::string FilingLetter(std::string_view key) {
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

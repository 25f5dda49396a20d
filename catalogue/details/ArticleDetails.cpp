/*
 * Tests the details field by field and returns the first objection found, so several faults come
 * to light one at a time. The helpers look at bytes: the characters they test for are ASCII, which
 * in UTF-8 never occur inside a longer character. Only the length limits need whole characters,
 * counted by CharacterCount.
 */
#include "catalogue/details/ArticleDetails.h"

#include <algorithm>

namespace kwo {
namespace {

bool HoldsLineBreakOrControl(std::string_view text) {
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 32; });
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// "10." then a registrant code of digits and dots, "/" and a suffix without blanks.
bool IsDoi(std::string_view doi) {
    if (!doi.starts_with("10.")) {
        return false;
    }
    const std::size_t slash = doi.find('/');
    // A slash at 3 means an empty registrant, whose front() must not be read below. In
    // "10.1234/ab" the slash is at 7 and the registrant is "1234".
    if (slash == std::string_view::npos || slash == 3 || slash + 1 == doi.size()) {
        return false;
    }
    const std::string_view registrant = doi.substr(3, slash - 3);
    if (!IsDigit(registrant.front()) ||
        !std::all_of(registrant.begin(), registrant.end(),
                     [](char c) { return IsDigit(c) || c == '.'; })) {
        return false;
    }
    const std::string_view suffix = doi.substr(slash + 1);
    return std::none_of(suffix.begin(), suffix.end(),
                        [](char c) { return static_cast<unsigned char>(c) <= ' '; });
}

// An absolute http or https address with a host and no blanks.
bool IsWebAddress(std::string_view url) {
    std::string lower(url.substr(0, 8));
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; });
    std::size_t host = 0;
    if (lower.starts_with("https://")) {
        host = 8;
    } else if (lower.starts_with("http://")) {
        host = 7;
    } else {
        return false;
    }
    return url.size() > host && url[host] != '/' &&
           std::none_of(url.begin(), url.end(),
                        [](char c) { return static_cast<unsigned char>(c) <= ' '; });
}

}  // namespace

std::size_t CharacterCount(std::string_view utf8) {
    return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
        // Skips continuation bytes, those of the form 10xxxxxx, so "é", stored as C3 A9, counts
        // once.
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

std::optional<std::string> DetailsRefusal(const ArticleDetails& details) {
    if (CharacterCount(details.title) > LongestWholeTitle) {
        return "The title is longer than 500 characters.";
    }
    if (HoldsLineBreakOrControl(details.title)) {
        return "The title holds a line break or a control character.";
    }
    for (const DetailsAuthor& author : details.authors) {
        // A given name alone is not enough, while an empty given name is accepted, for persons
        // too.
        if (author.family.empty()) {
            return author.organisation ? "An organisation has no name."
                                       : "An author has no family name.";
        }
        if (HoldsLineBreakOrControl(author.given) || HoldsLineBreakOrControl(author.family)) {
            return "An author's name holds a line break or a control character.";
        }
    }
    // An empty last page passes.
    if (HoldsLineBreakOrControl(details.lastPage) ||
        (!details.lastPage.empty() &&
         !std::all_of(details.lastPage.begin(), details.lastPage.end(), IsDigit))) {
        return "The last page must be digits.";
    }
    for (const std::string& subject : details.subjects) {
        if (subject.empty()) {
            return "A subject is empty.";
        }
        if (CharacterCount(subject) > LongestSubject) {
            return "A subject is longer than 100 characters.";
        }
        if (HoldsLineBreakOrControl(subject)) {
            return "A subject holds a line break or a control character.";
        }
    }
    if (!details.doi.empty() && !IsDoi(details.doi)) {
        return "'" + details.doi + "' is not a DOI (10.NNNN/suffix).";
    }
    if (!details.url.empty() && !IsWebAddress(details.url)) {
        return "'" + details.url + "' is not a web address (http:// or https://).";
    }
    // Length is the only test here, so an abstract may hold line breaks.
    if (CharacterCount(details.abstract) > LongestAbstract) {
        return "The abstract is longer than 10,000 characters.";
    }
    return std::nullopt;
}

}  // namespace kwo

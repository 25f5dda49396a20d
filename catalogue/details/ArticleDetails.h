#pragma once

// What an article holds beyond its record: the whole title, every author in order, the last
// page, subjects, identifiers and an abstract, every text in UTF-8 as typed. An empty field
// adds nothing to the record: the whole title is the record's title where it is empty, and the
// authors the record's author where there are none.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kwo {

struct DetailsAuthor {
    std::string given;   // empty for an organisation
    std::string family;  // a person's family name, or the organisation's name
    bool organisation = false;
    bool operator==(const DetailsAuthor&) const = default;
};

struct ArticleDetails {
    std::string title;
    std::vector<DetailsAuthor> authors;  // the first is the record's author
    std::string lastPage;
    std::vector<std::string> subjects;
    std::string doi;
    std::string url;
    std::string abstract;

    bool Empty() const {
        return title.empty() && authors.empty() && lastPage.empty() && subjects.empty() &&
               doi.empty() && url.empty() && abstract.empty();
    }
    bool operator==(const ArticleDetails&) const = default;
};

inline constexpr std::size_t LongestWholeTitle = 500;
inline constexpr std::size_t LongestSubject = 100;
inline constexpr std::size_t LongestAbstract = 10000;

// Why the details cannot be kept as they are, in the user's words (UTF-8), or nothing when
// they can: a title, subject or abstract longer than it may be (counted in characters), a DOI
// that is not "10." registrant "/" suffix, a URL that is not absolute http or https, an author
// without a name, a control character in a one-line text.
std::optional<std::string> DetailsRefusal(const ArticleDetails& details);

// The number of characters of a UTF-8 text.
std::size_t CharacterCount(std::string_view utf8);

}  // namespace kwo

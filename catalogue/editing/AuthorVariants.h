#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "catalogue/editing/AuthorNames.h"
#include "catalogue/file/ArticleTables.h"

namespace kwo {

// One distinct author of the catalogue and their articles. The name is read from the names the
// list was drawn from, as `name` of them, so that a million articles' authors take no copy of
// their names.
struct AuthorEntry {
    std::int32_t name = 0;  // one of the author's names (AuthorNames)
    std::int32_t articles = 0;
    // Records of the article of the lowest and of the highest issue number (an issue that is no
    // number counts only where the author has no other).
    std::int32_t firstRecord = 0;
    std::int32_t lastRecord = 0;
};

// Every distinct author of those names, in the author order of the list: by the name as the
// list shows it, upper-cased. An article counts once for each of its authors.
std::vector<AuthorEntry> ListAuthors(const AuthorNames& names);

// The author's name, as the catalogue holds it.
AuthorName NameOf(const AuthorNames& names, const AuthorEntry& author);

// Two authors the editor has said are not the same, whatever the rule finds.
using AuthorsApart = std::pair<AuthorName, AuthorName>;

// A name that fits more than one author ("J. Doe" beside "Jane Doe" and "John Doe"): it joins
// none of them, and is shown with the names it might be.
struct UnsureAuthor {
    std::size_t author;                // into the list of authors
    std::vector<std::size_t> mightBe;  // one name of each author it fits
};

struct AuthorVariants {
    // Groups of two or more names that are likely one author, each with the most articles
    // first, in the order of the list of authors of their first names. Indices into that list.
    std::vector<std::vector<std::size_t>> groups;
    std::vector<UnsureAuthor> unsure;
};

// Which names are likely one author. Names are compared folded as find folds them (case,
// accents and punctuation aside, "O'Neill" as "ONeill"), a leading "The" passed over, and
// are one author when:
// - they are equal so folded;
// - forename and surname are swapped ("Smith John" for "John Smith");
// - they have one surname, and the forename of one is initials ("J.", "J. R.", "John R.") that
//   fit the words of exactly one full forename of that surname ("John", "John Robert"); initials
//   that fit two or more are unsure.
// Two full forenames that differ are never one author. Two names marked apart are never in one
// group. Found through sorted keys (blocking), never by comparing every pair.
AuthorVariants FindAuthorVariants(const AuthorNames& names, const std::vector<AuthorEntry>& authors,
                                  const std::vector<AuthorsApart>& apart = {});

// The plain rule for one pair of names, without the question of fitting one full forename
// alone: what the grouping finds of every pair where no initials fit two. Tests and the
// benchmark's all-pairs comparison use it.
bool LikelyOneAuthor(const AuthorName& a, const AuthorName& b);

}  // namespace kwo

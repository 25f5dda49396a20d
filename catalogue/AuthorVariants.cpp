/*
 * Finds the distinct author names of a catalogue and groups those that are probably spellings of
 * one author. ListAuthors collects the names with their article counts and first and last records;
 * FindAuthorVariants folds each name, joins equal, swapped and initialled forms in a union-find,
 * and returns the groups along with the initialled names that fit several authors. An author is
 * known throughout by its index in the list from ListAuthors, so that list must not be reordered
 * between the steps. Pairs marked apart are never joined, not even through a third name.
 * LikelyOneAuthor applies the same tests to a single pair.
 */
#include "catalogue/AuthorVariants.h"

#include <algorithm>
#include <numeric>
#include <optional>
#include <string_view>
#include <tuple>

#include "catalogue/AsciiCase.h"
#include "catalogue/Folding.h"
#include "catalogue/IssueExport.h"

namespace kwo {
namespace {

// ---- The distinct authors ----------------------------------------------------------------

std::uint64_t NameHash(std::string_view forename, std::string_view surname) {
    // FNV-1a over both parts, with a byte between them that no trimmed name ends in.
    std::uint64_t hash = 14695981039346656037ULL;
    const auto add = [&hash](unsigned char byte) {
        hash ^= byte;
        hash *= 1099511628211ULL;
    };
    for (const char c : forename) {
        add(static_cast<unsigned char>(c));
    }
    // Without this byte "Ann" + "a" and "An" + "na" would hash alike. A collision costs only
    // another probe, since ListAuthors compares the texts themselves.
    add(0);
    for (const char c : surname) {
        add(static_cast<unsigned char>(c));
    }
    return hash;
}

// The issue's number for the first and last issue; an issue that is no number after all.
std::int64_t IssueOrder(const ArticleTables& tables, std::int32_t record) {
    const std::optional<std::int32_t> number =
        WholeNumberOf(tables.Issues(static_cast<std::size_t>(record)));
    // No 32-bit number reaches INT64_MAX, so such an issue comes after every numbered one.
    return number ? *number : INT64_MAX;
}

// ---- The folded names --------------------------------------------------------------------

// Where a folded text lies in the arena of all of them.
struct Slice {
    // An offset and not a pointer, because the arena may move its characters as it grows.
    std::uint32_t at = 0;
    std::uint32_t size = 0;
};

// An author's name as the rule compares it: the forename's folded words joined by blanks, the
// same without blanks, and the surname's folded words without blanks.
struct FoldedName {
    // The blanks are kept here because matching initials goes word by word; the joined forms below
    // make "Jean Paul" equal to "Jeanpaul".
    Slice words;
    Slice forename;
    Slice surname;
    bool initials = false;  // some word of the forename is a single letter
};

// Holds the folded names in one string, in the order they were added, so that index n here is
// index n in the caller's list. The views it hands out point into that string and are good only
// until the next Add.
class FoldedNames {
  public:
    // Folds one name and appends its three forms to the arena. The two word lists are members so
    // that their storage is reused from name to name.
    void Add(std::string_view forename, std::string_view surname) {
        foreWords_.clear();
        surWords_.clear();
        ForEachFoldedWord(forename, [this](std::string_view w) { foreWords_.emplace_back(w); });
        ForEachFoldedWord(surname, [this](std::string_view w) { surWords_.emplace_back(w); });
        // "The Planetary Society" is the Planetary Society.
        std::vector<std::string>& first = foreWords_.empty() ? surWords_ : foreWords_;
        // The article goes only if another word is left, so a name that is just "The" does not
        // become empty. With forename "The" and surname "Society" the forename ends up empty,
        // which makes the name equal to a plain "Society".
        if (!first.empty() && first.front() == "the" && foreWords_.size() + surWords_.size() > 1) {
            first.erase(first.begin());
        }
        FoldedName name;
        name.words = Append([this] {
            for (std::size_t n = 0; n < foreWords_.size(); ++n) {
                if (n > 0) {
                    arena_ += ' ';
                }
                arena_ += foreWords_[n];
            }
        });
        name.forename = Append([this] {
            for (const std::string& word : foreWords_) {
                arena_ += word;
            }
        });
        name.surname = Append([this] {
            for (const std::string& word : surWords_) {
                arena_ += word;
            }
        });
        // One single letter is enough: "J Robert" counts as a forename with initials, although
        // "Robert" is written out.
        name.initials = std::any_of(foreWords_.begin(), foreWords_.end(),
                                    [](const std::string& word) { return word.size() == 1; });
        names_.push_back(name);
    }

    std::size_t size() const { return names_.size(); }
    const FoldedName& operator[](std::size_t n) const { return names_[n]; }
    std::string_view Text(Slice slice) const { return {arena_.data() + slice.at, slice.size}; }
    std::string_view Words(std::size_t n) const { return Text(names_[n].words); }
    std::string_view Forename(std::size_t n) const { return Text(names_[n].forename); }
    std::string_view Surname(std::size_t n) const { return Text(names_[n].surname); }
    bool HasInitials(std::size_t n) const { return names_[n].initials; }
    bool IsEmpty(std::size_t n) const {
        // Both sizes are zero when folding found no word in either part. Two such names would
        // compare equal, so SortedBy and LikelyOneAuthor leave them out.
        return names_[n].forename.size + names_[n].surname.size == 0;
    }

  private:
    // Runs write, which may only add to the end of the arena, and returns the stretch it added.
    // The stretch has size 0 if nothing was written.
    template <typename Write>
    Slice Append(Write&& write) {
        const auto at = static_cast<std::uint32_t>(arena_.size());
        write();
        return {at, static_cast<std::uint32_t>(arena_.size() - at)};
    }

    std::string arena_;
    std::vector<FoldedName> names_;
    std::vector<std::string> foreWords_;
    std::vector<std::string> surWords_;
};

// Calls word(w) for each word of a text of words joined by blanks.
template <typename Word>
void ForEachWord(std::string_view words, Word&& word) {
    while (!words.empty()) {
        // find gives npos for the last word, which min turns into the end of the text.
        const std::size_t end = std::min(words.find(' '), words.size());
        word(words.substr(0, end));
        // Skips the word and its blank; after the last word there is no blank, and min keeps the
        // step within the text.
        words.remove_prefix(std::min(end + 1, words.size()));
    }
}

std::string InitialsOf(std::string_view words) {
    std::string initials;
    // front() needs a word that is not empty, which holds as long as single blanks separate the
    // words. "john ronald" gives "jr".
    ForEachWord(words, [&initials](std::string_view word) { initials += word.front(); });
    return initials;
}

// Do the forename words `short` (with initials) fit the full forename words `full`: each word
// the same, or an initial that a word of the other begins with, the full one perhaps longer?
bool InitialsFit(std::string_view shortWords, std::string_view fullWords) {
    std::vector<std::string_view> full;
    ForEachWord(fullWords, [&full](std::string_view word) { full.push_back(word); });
    std::size_t at = 0;
    bool fits = true;
    ForEachWord(shortWords, [&](std::string_view word) {
        // More short words than full ones is a misfit: "j r r" does not fit "john ronald". Once
        // fits is false, the remaining words are passed over.
        if (!fits || at == full.size()) {
            fits = false;
            return;
        }
        const std::string_view other = full[at++];
        // The test runs one way: a single letter stands for a full word, but a longer word must
        // match exactly. So "j ronald" fits "john ronald reuel", and "jo ronald" does not.
        fits = word == other || (word.size() == 1 && other.front() == word.front());
    });
    return fits;
}

// ---- Joining names into authors -----------------------------------------------------------

// Union-find over the names, which refuses to join two sets that hold a pair marked apart.
class AuthorSets {
  public:
    AuthorSets(std::size_t count, std::vector<std::pair<std::size_t, std::size_t>> apart)
        : parent_(count), apart_(std::move(apart)) {
        // Each name starts as a set of its own, being its own parent.
        std::iota(parent_.begin(), parent_.end(), std::uint32_t{0});
    }

    // Returns the root that stands for the set of n. It shortens the path on the way, so even a
    // lookup changes parent_.
    std::size_t Find(std::size_t n) {
        while (parent_[n] != n) {
            parent_[n] = parent_[parent_[n]];  // path halving
            n = parent_[n];
        }
        return n;
    }

    void Join(std::size_t a, std::size_t b) {
        const std::size_t rootA = Find(a);
        const std::size_t rootB = Find(b);
        if (rootA == rootB) {
            return;
        }
        // The marked pairs are compared by their present roots, not by a and b themselves, so a
        // refusal also covers indirect links. If 1 and 3 are apart and 1 is already joined with 2,
        // joining 2 with 3 is refused. The order of the calls therefore decides which of two
        // conflicting joins holds.
        for (const auto& [x, y] : apart_) {
            const std::size_t rootX = Find(x);
            const std::size_t rootY = Find(y);
            if ((rootX == rootA && rootY == rootB) || (rootX == rootB && rootY == rootA)) {
                return;
            }
        }
        // The smaller root stays, so a set's root is its lowest index.
        parent_[std::max(rootA, rootB)] = static_cast<std::uint32_t>(std::min(rootA, rootB));
    }

  private:
    std::vector<std::uint32_t> parent_;
    std::vector<std::pair<std::size_t, std::size_t>> apart_;
};

// The names of `authors` that the decisions mark apart, as pairs of their indices.
std::vector<std::pair<std::size_t, std::size_t>> ApartIndices(
    const ArticleTables& tables, const std::vector<AuthorEntry>& authors,
    const std::vector<AuthorsApart>& apart) {
    std::vector<std::pair<std::string_view, std::string_view>> named;
    // Bound by reference on purpose: the views stored in named point into the strings of apart,
    // and would dangle if a and b were copies.
    for (const auto& [a, b] : apart) {
        named.emplace_back(a.forename, a.surname);
        named.emplace_back(b.forename, b.surname);
    }
    std::sort(named.begin(), named.end());
    named.erase(std::unique(named.begin(), named.end()), named.end());
    // authors.size() is no valid index and means that the name has not been found among the
    // authors.
    std::vector<std::size_t> indexOf(named.size(), authors.size());
    for (std::size_t n = 0; n < authors.size() && !named.empty(); ++n) {
        const auto record = static_cast<std::size_t>(authors[n].record);
        const std::pair<std::string_view, std::string_view> name(tables.Forenames(record),
                                                                 tables.Surnames(record));
        const auto found = std::lower_bound(named.begin(), named.end(), name);
        // Compares the names as spelled, not folded, so a decision concerns exactly the spelling
        // it was made for.
        if (found != named.end() && *found == name) {
            indexOf[static_cast<std::size_t>(found - named.begin())] = n;
        }
    }
    const auto index = [&](const AuthorName& name) {
        const std::pair<std::string_view, std::string_view> key(name.forename, name.surname);
        // The key is certain to be in named, since both names of each pair were put there above.
        return indexOf[static_cast<std::size_t>(std::lower_bound(named.begin(), named.end(), key) -
                                                named.begin())];
    };
    std::vector<std::pair<std::size_t, std::size_t>> pairs;
    for (const auto& [a, b] : apart) {
        const std::size_t x = index(a);
        const std::size_t y = index(b);
        // A decision about a name that is not in the list is dropped.
        if (x < authors.size() && y < authors.size()) {
            pairs.emplace_back(x, y);
        }
    }
    return pairs;
}

// The names in the order of a key of theirs, names with no letter or digit left out.
template <typename Key>
std::vector<std::uint32_t> SortedBy(const FoldedNames& names, Key&& key) {
    std::vector<std::uint32_t> order;
    order.reserve(names.size());
    for (std::size_t n = 0; n < names.size(); ++n) {
        if (!names.IsEmpty(n)) {
            order.push_back(static_cast<std::uint32_t>(n));
        }
    }
    // The sort is not stable: names with equal keys come next to each other, but in no particular
    // order.
    std::sort(order.begin(), order.end(),
              [&key](std::uint32_t a, std::uint32_t b) { return key(a) < key(b); });
    return order;
}

// Names equal once folded are one author; so are forename and surname swapped.
void JoinEqualAndSwapped(const FoldedNames& names, AuthorSets& sets) {
    const auto straight = [&names](std::size_t n) {
        return std::pair(names.Forename(n), names.Surname(n));
    };
    const auto swapped = [&names](std::size_t n) {
        return std::pair(names.Surname(n), names.Forename(n));
    };
    const std::vector<std::uint32_t> byName = SortedBy(names, straight);
    // Equal names are neighbours in this order, so comparing each with the one before it is enough
    // to reach a whole run.
    for (std::size_t n = 1; n < byName.size(); ++n) {
        if (straight(byName[n]) == straight(byName[n - 1])) {
            sets.Join(byName[n], byName[n - 1]);
        }
    }
    std::vector<std::uint32_t> bySwapped = SortedBy(names, swapped);
    // A name with one part missing has no real swap. Left in, a surname alone would match the same
    // word standing alone as a forename.
    std::erase_if(bySwapped, [&names](std::uint32_t n) {
        return names.Forename(n).empty() || names.Surname(n).empty();
    });
    // The two orders walked side by side: a name meets the names whose swap it is.
    std::size_t at = 0;
    // With forename "Paul" and surname "Martin", the swapped key is (martin, paul), which finds
    // the names whose forename is Martin and surname Paul.
    for (const std::uint32_t name : bySwapped) {
        while (at < byName.size() && straight(byName[at]) < swapped(name)) {
            ++at;
        }
        // A second index walks the run while at stays at its start, because the next name may have
        // the same swapped key and must meet the same run. A pair met from both sides does no
        // harm, as Join ignores names already in one set.
        for (std::size_t other = at;
             other < byName.size() && straight(byName[other]) == swapped(name); ++other) {
            sets.Join(name, byName[other]);
        }
    }
}

// Within each surname, a forename with initials joins the one full forename it fits; one that
// fits several is unsure. The full forenames of a surname are found by their initials, sorted.
void JoinInitials(const FoldedNames& names, const std::vector<AuthorEntry>& authors,
                  AuthorSets& sets, std::vector<UnsureAuthor>& unsure) {
    // Names with the same folded surname lie together in this order, and each pass of the loop
    // below handles one such run, from first up to end.
    const std::vector<std::uint32_t> bySurname =
        SortedBy(names, [&names](std::size_t n) { return names.Surname(n); });
    struct Full {
        std::string initials;
        std::uint32_t name;
    };
    std::vector<Full> full;
    for (std::size_t first = 0; first < bySurname.size();) {
        const std::string_view surname = names.Surname(bySurname[first]);
        std::size_t end = first;
        while (end < bySurname.size() && names.Surname(bySurname[end]) == surname) {
            ++end;
        }
        full.clear();
        bool anyInitials = false;
        for (std::size_t n = first; n < end; ++n) {
            const std::uint32_t name = bySurname[n];
            if (names.HasInitials(name)) {
                anyInitials = true;
            } else if (!names.Forename(name).empty()) {
                // Only forenames without any single letter are possible targets. A surname without
                // a forename goes in neither class and is left alone here.
                full.push_back({InitialsOf(names.Words(name)), name});
            }
        }
        // An empty surname would bring together names that share nothing but its absence; without
        // both kinds of forename there is nothing to match.
        if (surname.empty() || !anyInitials || full.empty()) {
            first = end;
            continue;
        }
        std::sort(full.begin(), full.end(),
                  [](const Full& a, const Full& b) { return a.initials < b.initials; });
        for (std::size_t n = first; n < end; ++n) {
            const std::uint32_t name = bySurname[n];
            if (!names.HasInitials(name)) {
                continue;
            }
            const std::string initials = InitialsOf(names.Words(name));
            // Every full forename whose initials begin with these.
            auto candidate = std::lower_bound(
                full.begin(), full.end(), initials,
                [](const Full& f, const std::string& i) { return f.initials < i; });
            std::vector<std::uint32_t> fits;  // one name of each full forename it fits
            for (; candidate != full.end() && candidate->initials.starts_with(initials);
                 ++candidate) {
                // Matching initials are not enough: "j robert" and "john ronald" both give "jr",
                // yet the second words differ.
                if (!InitialsFit(names.Words(name), names.Words(candidate->name))) {
                    continue;
                }
                // Spellings with the same folded forename count as one match, so that they do not
                // make the name look unsure. The one with the most articles stands for them.
                const auto same = std::find_if(fits.begin(), fits.end(), [&](std::uint32_t f) {
                    return names.Forename(f) == names.Forename(candidate->name);
                });
                if (same == fits.end()) {
                    fits.push_back(candidate->name);
                } else if (authors[candidate->name].articles > authors[*same].articles) {
                    *same = candidate->name;
                }
            }
            // A single match is joined, unless Join refuses it because of a pair marked apart.
            // With several, say "John" and "James" for "J", nothing is joined and the choice is
            // reported instead.
            if (fits.size() == 1) {
                sets.Join(name, fits.front());
            } else if (fits.size() > 1) {
                std::sort(fits.begin(), fits.end());
                unsure.push_back({name, std::vector<std::size_t>(fits.begin(), fits.end())});
            }
        }
        first = end;
    }
}

// Adds one folded name for each author, in the same order, so that both lists share their indices.
FoldedNames Fold(const ArticleTables& tables, const std::vector<AuthorEntry>& authors) {
    FoldedNames names;
    for (const AuthorEntry& author : authors) {
        const auto record = static_cast<std::size_t>(author.record);
        names.Add(tables.Forenames(record), tables.Surnames(record));
    }
    return names;
}

}  // namespace

// Goes through the records once and gives one entry for each name exactly as spelled, so names
// that differ only in case stay separate. The result is sorted by the name as shown.
std::vector<AuthorEntry> ListAuthors(const ArticleTables& tables) {
    const auto count = static_cast<std::size_t>(tables.ArticleCount);
    // An open-addressing table of the distinct names, each slot an index into `authors` + 1.
    std::size_t capacity = 16;
    // A power of two lets the mask below stand in for a remainder, and a size of at least twice
    // the count leaves free slots, so that probing always ends. 100 records give 256 slots.
    while (capacity < 2 * count) {
        capacity *= 2;
    }
    std::vector<std::uint32_t> slots(capacity, 0);
    std::vector<AuthorEntry> authors;
    for (std::size_t record = 1; record <= count; ++record) {
        const std::string_view forename = tables.Forenames(record);
        const std::string_view surname = tables.Surnames(record);
        std::size_t slot = NameHash(forename, surname) & (capacity - 1);
        // Stops at the slot of this same name or at a free one; a slot taken by another name sends
        // the search on to the next, wrapping round at the end.
        while (slots[slot] != 0) {
            const AuthorEntry& seen = authors[slots[slot] - 1];
            const auto other = static_cast<std::size_t>(seen.record);
            if (tables.Forenames(other) == forename && tables.Surnames(other) == surname) {
                break;
            }
            slot = (slot + 1) & (capacity - 1);
        }
        const auto r = static_cast<std::int32_t>(record);
        if (slots[slot] == 0) {
            // Starts with zero articles because the count is raised below for new and known names
            // alike.
            authors.push_back({r, 0, r, r});
            slots[slot] = static_cast<std::uint32_t>(authors.size());
        }
        // Taken only after the push_back, which may move the entries.
        AuthorEntry& author = authors[slots[slot] - 1];
        ++author.articles;
        const std::int64_t issue = IssueOrder(tables, r);
        // On equal issues the earlier record stays.
        if (issue < IssueOrder(tables, author.firstRecord)) {
            author.firstRecord = r;
        }
        // An issue without a number never becomes the last one while the name has a numbered one.
        // The second test is needed because a first record without a number stands at INT64_MAX,
        // which no number exceeds. With issues "x", 5 and 9 in turn, the last record moves to 5
        // and then to 9.
        if (issue != INT64_MAX && (issue > IssueOrder(tables, author.lastRecord) ||
                                   IssueOrder(tables, author.lastRecord) == INT64_MAX)) {
            author.lastRecord = r;
        }
    }
    // The slots refer to positions before this sort and must not be used after it.
    std::sort(
        authors.begin(), authors.end(), [&tables](const AuthorEntry& a, const AuthorEntry& b) {
            const auto ra = static_cast<std::size_t>(a.record);
            const auto rb = static_cast<std::size_t>(b.record);
            if (const int order =
                    CompareUpperCased(tables.AuthorNames(ra).view(), tables.AuthorNames(rb).view());
                order != 0) {
                return order < 0;
            }
            // Names that differ only in case are equal above. The exact parts decide then, and
            // since no two entries share both, the order is fully determined.
            return std::pair(tables.Forenames(ra), tables.Surnames(ra)) <
                   std::pair(tables.Forenames(rb), tables.Surnames(rb));
        });
    return authors;
}

// Copies the texts, so the result does not depend on the tables staying loaded.
AuthorName NameOf(const ArticleTables& tables, const AuthorEntry& author) {
    const auto record = static_cast<std::size_t>(author.record);
    return {std::string(tables.Forenames(record)), std::string(tables.Surnames(record))};
}

// The authors must be entries of these same tables, since their record numbers are looked up
// there. The groups and the unsure list name authors by their index in that vector.
AuthorVariants FindAuthorVariants(const ArticleTables& tables,
                                  const std::vector<AuthorEntry>& authors,
                                  const std::vector<AuthorsApart>& apart) {
    const FoldedNames names = Fold(tables, authors);
    AuthorSets sets(authors.size(), ApartIndices(tables, authors, apart));
    AuthorVariants found;
    // Equal and swapped names go first, so where a marked pair makes two joins conflict, these win
    // over a join by initials.
    JoinEqualAndSwapped(names, sets);
    JoinInitials(names, authors, sets, found.unsure);

    // Each set of two or more, its names with the most articles first; the sets in the order of
    // their first names.
    std::vector<std::uint32_t> members(authors.size());
    std::iota(members.begin(), members.end(), std::uint32_t{0});
    std::vector<std::uint32_t> rootOf(authors.size());
    for (std::size_t n = 0; n < authors.size(); ++n) {
        // The roots are final now. Copying them gives the sort below fixed keys, without calling
        // Find, which changes the sets, from inside a comparison.
        rootOf[n] = static_cast<std::uint32_t>(sets.Find(n));
    }
    std::sort(members.begin(), members.end(), [&](std::uint32_t a, std::uint32_t b) {
        // The count is negated to put the largest first, and the index settles ties: counts of 3,
        // 12 and 12 at indices 4, 7 and 9 give the order 7, 9, 4.
        return std::tuple(rootOf[a], -authors[a].articles, a) <
               std::tuple(rootOf[b], -authors[b].articles, b);
    });
    for (std::size_t first = 0; first < members.size();) {
        std::size_t end = first + 1;
        while (end < members.size() && rootOf[members[end]] == rootOf[members[first]]) {
            ++end;
        }
        // A name alone in its set has no variants and is left out.
        if (end - first > 1) {
            found.groups.emplace_back(members.begin() + static_cast<std::ptrdiff_t>(first),
                                      members.begin() + static_cast<std::ptrdiff_t>(end));
        }
        first = end;
    }
    // No two groups have the same first name, as each name is in one set only.
    std::sort(found.groups.begin(), found.groups.end(),
              [](const auto& a, const auto& b) { return a.front() < b.front(); });
    // JoinInitials reports a name at most once, so these keys are distinct too.
    std::sort(found.unsure.begin(), found.unsure.end(),
              [](const UnsureAuthor& a, const UnsureAuthor& b) { return a.author < b.author; });
    return found;
}

// Judges two names by themselves, using neither the marked pairs nor the other authors. "J" and
// "John" with the same surname are therefore likely one, even where FindAuthorVariants would call
// "J" unsure because "James" exists as well.
bool LikelyOneAuthor(const AuthorName& a, const AuthorName& b) {
    FoldedNames names;
    names.Add(a.forename, a.surname);
    names.Add(b.forename, b.surname);
    if (names.IsEmpty(0) || names.IsEmpty(1)) {
        return false;
    }
    if (names.Forename(0) == names.Forename(1) && names.Surname(0) == names.Surname(1)) {
        return true;
    }
    const bool swapped = !names.Forename(0).empty() && !names.Surname(0).empty() &&
                         names.Forename(0) == names.Surname(1) &&
                         names.Surname(0) == names.Forename(1);
    if (swapped) {
        return true;
    }
    if (names.Surname(0) != names.Surname(1) || names.Surname(0).empty()) {
        return false;
    }
    // One name must have initials and the other a forename written out in full; two forenames with
    // initials, such as "J" and "J R", do not fit each other.
    const auto fits = [&names](std::size_t shortName, std::size_t fullName) {
        return names.HasInitials(shortName) && !names.HasInitials(fullName) &&
               !names.Forename(fullName).empty() &&
               InitialsFit(names.Words(shortName), names.Words(fullName));
    };
    // Either name may be the shortened one, so both directions are tried.
    return fits(0, 1) || fits(1, 0);
}

}  // namespace kwo

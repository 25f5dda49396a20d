#include "catalogue/editing/AuthorVariants.h"

#include <algorithm>
#include <array>
#include <numeric>
#include <optional>
#include <string_view>
#include <tuple>

#include "catalogue/file/WholeNumbers.h"
#include "catalogue/machine/TableAllocator.h"
#include "catalogue/text/AsciiCase.h"
#include "catalogue/text/Folding.h"

namespace kwo {
namespace {

// ---- The distinct authors ----------------------------------------------------------------

// The issue's number for the first and last issue; an issue that is no number after all.
std::int64_t IssueOrder(const ArticleTables& tables, std::int32_t record) {
    const std::optional<std::int32_t> number =
        WholeNumberOf(tables.Issues(static_cast<std::size_t>(record)));
    return number ? *number : INT64_MAX;
}

// ---- The folded names --------------------------------------------------------------------

// The most bytes a folded forename takes: 25 characters, each folding to two at most.
constexpr std::size_t MostFoldedForename = 2 * NameWidth;
static_assert(MostFoldedForename <= 64, "where each word begins is one bit of a word");

// An author's name as the rule compares it, folded as find folds it: the forename's words one
// after another without blanks, with a bit where each begins, then the surname's the same way.
struct FoldedName {
    std::uint32_t at = 0;  // in the arena of all of them
    std::uint8_t forenameSize = 0;
    std::uint8_t surnameSize = 0;
    bool initials = false;            // some word of the forename is a single letter
    std::uint64_t forenameWords = 0;  // bit n: a word of the forename begins at its byte n
};

// A forename's words, from its folded bytes and the bits where they begin.
struct ForenameWords {
    std::string_view bytes;
    std::uint64_t starts = 0;

    template <typename Word>
    void ForEach(Word&& word) const {
        std::size_t begin = 0;
        while (begin < bytes.size()) {
            std::size_t end = begin + 1;
            while (end < bytes.size() && ((starts >> end) & 1U) == 0) {
                ++end;
            }
            word(bytes.substr(begin, end - begin));
            begin = end;
        }
    }
    std::string Initials() const {
        std::string initials;
        ForEach([&initials](std::string_view w) { initials += w.front(); });
        return initials;
    }
};

class FoldedNames {
  public:
    void Reserve(std::size_t names) {
        names_.reserve(names);
        arena_.reserve(names * 20);
    }

    void Add(std::string_view forename, std::string_view surname) {
        FoldedName name;
        name.at = static_cast<std::uint32_t>(arena_.size());
        std::uint64_t starts = 0;
        std::size_t forenameWords = 0;
        std::size_t firstWordSize = 0;
        ForEachFoldedWord(forename, [&](std::string_view word) {
            const std::size_t at = arena_.size() - name.at;
            if (at + word.size() > MostFoldedForename) {
                return;  // a damaged record's: a field holds no more
            }
            starts |= std::uint64_t{1} << at;
            name.initials = name.initials || word.size() == 1;
            firstWordSize = forenameWords++ == 0 ? word.size() : firstWordSize;
            arena_ += word;
        });
        name.forenameSize = static_cast<std::uint8_t>(arena_.size() - name.at);
        std::size_t surnameWords = 0;
        ForEachFoldedWord(surname, [&](std::string_view word) {
            if (arena_.size() - name.at + word.size() > 255) {
                return;
            }
            if (forenameWords == 0 && surnameWords == 0) {
                firstWordSize = word.size();
            }
            ++surnameWords;
            arena_ += word;
        });
        name.surnameSize = static_cast<std::uint8_t>(arena_.size() - name.at - name.forenameSize);
        // "The Planetary Society" is the Planetary Society.
        if (forenameWords + surnameWords > 1 && firstWordSize == 3 &&
            std::string_view(arena_).substr(name.at, 3) == "the") {
            arena_.erase(name.at, 3);
            if (forenameWords > 0) {
                name.forenameSize = static_cast<std::uint8_t>(name.forenameSize - 3);
                starts >>= 3;
                name.initials = false;
                ForenameWords{Forename(name), starts}.ForEach([&name](std::string_view w) {
                    name.initials = name.initials || w.size() == 1;
                });
            } else {
                name.surnameSize = static_cast<std::uint8_t>(name.surnameSize - 3);
            }
        }
        name.forenameWords = starts;
        names_.push_back(name);
    }

    std::size_t size() const { return names_.size(); }
    std::string_view Forename(std::size_t n) const { return Forename(names_[n]); }
    std::string_view Surname(std::size_t n) const {
        return {arena_.data() + names_[n].at + names_[n].forenameSize, names_[n].surnameSize};
    }
    ForenameWords Words(std::size_t n) const { return {Forename(n), names_[n].forenameWords}; }
    bool HasInitials(std::size_t n) const { return names_[n].initials; }
    bool IsEmpty(std::size_t n) const {
        return names_[n].forenameSize + names_[n].surnameSize == 0;
    }

  private:
    std::string_view Forename(const FoldedName& name) const {
        return {arena_.data() + name.at, name.forenameSize};
    }

    std::string arena_;
    std::vector<FoldedName> names_;
};

// Do the forename words `shortName` (with initials) fit the full forename words `full`: each
// word the same, or an initial that the other's word begins with, the full one perhaps longer?
bool InitialsFit(const ForenameWords& shortName, const ForenameWords& full) {
    std::vector<std::string_view> fullWords;
    full.ForEach([&fullWords](std::string_view word) { fullWords.push_back(word); });
    std::size_t at = 0;
    bool fits = true;
    shortName.ForEach([&](std::string_view word) {
        if (!fits || at == fullWords.size()) {
            fits = false;
            return;
        }
        const std::string_view other = fullWords[at++];
        fits = word == other || (word.size() == 1 && other.front() == word.front());
    });
    return fits;
}

std::uint64_t TextHash(std::string_view text) {
    return std::hash<std::string_view>{}(text);
}

// Two texts as one key, in that order.
std::uint64_t PairHash(std::string_view first, std::string_view second) {
    return TextHash(first) * 0x9E3779B97F4A7C15ULL + TextHash(second);
}

// An open-addressing table of names by a key of theirs: each slot holds a name's index + 1.
class NameTable {
  public:
    explicit NameTable(std::size_t names) {
        std::size_t capacity = 16;
        while (capacity < 2 * names) {
            capacity *= 2;
        }
        slots_.assign(capacity, 0);
    }

    // The first name put in with the key that `equal` compares with; or `name` itself, now put
    // in, when there is none.
    template <typename Equal>
    std::uint32_t FindOrAdd(std::uint64_t hash, std::uint32_t name, Equal&& equal) {
        std::uint32_t* slot = Probe(hash, equal);
        if (*slot == 0) {
            *slot = name + 1;
        }
        return *slot - 1;
    }
    // The first name put in with that key; none when there is none.
    template <typename Equal>
    std::optional<std::uint32_t> Find(std::uint64_t hash, Equal&& equal) {
        const std::uint32_t* slot = Probe(hash, equal);
        return *slot == 0 ? std::nullopt : std::optional<std::uint32_t>(*slot - 1);
    }

  private:
    template <typename Equal>
    std::uint32_t* Probe(std::uint64_t hash, Equal&& equal) {
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
            if (slots_[at] == 0 || equal(slots_[at] - 1)) {
                return &slots_[at];
            }
        }
    }

    std::vector<std::uint32_t> slots_;
};

// ---- Joining names into authors -----------------------------------------------------------

// Union-find over the names, which refuses to join two sets that hold a pair marked apart.
class AuthorSets {
  public:
    AuthorSets(std::size_t count, std::vector<std::pair<std::size_t, std::size_t>> apart)
        : parent_(count), apart_(std::move(apart)) {
        std::iota(parent_.begin(), parent_.end(), std::uint32_t{0});
    }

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
        for (const auto& [x, y] : apart_) {
            const std::size_t rootX = Find(x);
            const std::size_t rootY = Find(y);
            if ((rootX == rootA && rootY == rootB) || (rootX == rootB && rootY == rootA)) {
                return;
            }
        }
        parent_[std::max(rootA, rootB)] = static_cast<std::uint32_t>(std::min(rootA, rootB));
    }

  private:
    std::vector<std::uint32_t> parent_;
    std::vector<std::pair<std::size_t, std::size_t>> apart_;
};

// The names of `authors` that the decisions mark apart, as pairs of their indices.
std::vector<std::pair<std::size_t, std::size_t>> ApartIndices(
    const AuthorNames& authorNames, const std::vector<AuthorEntry>& authors,
    const std::vector<AuthorsApart>& apart) {
    std::vector<std::pair<std::string_view, std::string_view>> named;
    for (const auto& [a, b] : apart) {
        named.emplace_back(a.forename, a.surname);
        named.emplace_back(b.forename, b.surname);
    }
    std::sort(named.begin(), named.end());
    named.erase(std::unique(named.begin(), named.end()), named.end());
    std::vector<std::size_t> indexOf(named.size(), authors.size());
    for (std::size_t n = 0; n < authors.size() && !named.empty(); ++n) {
        const std::pair<std::string_view, std::string_view> name(
            authorNames.Forename(authors[n].name), authorNames.Surname(authors[n].name));
        const auto found = std::lower_bound(named.begin(), named.end(), name);
        if (found != named.end() && *found == name) {
            indexOf[static_cast<std::size_t>(found - named.begin())] = n;
        }
    }
    const auto index = [&](const AuthorName& name) {
        const std::pair<std::string_view, std::string_view> key(name.forename, name.surname);
        return indexOf[static_cast<std::size_t>(std::lower_bound(named.begin(), named.end(), key) -
                                                named.begin())];
    };
    std::vector<std::pair<std::size_t, std::size_t>> pairs;
    for (const auto& [a, b] : apart) {
        const std::size_t x = index(a);
        const std::size_t y = index(b);
        if (x < authors.size() && y < authors.size()) {
            pairs.emplace_back(x, y);
        }
    }
    return pairs;
}

// Names equal once folded are one author; so are forename and surname swapped. Both are found
// in one table of the names by their folded forename and surname.
void JoinEqualAndSwapped(const FoldedNames& names, AuthorSets& sets) {
    NameTable table(names.size());
    const auto count = static_cast<std::uint32_t>(names.size());
    for (std::uint32_t n = 0; n < count; ++n) {
        if (names.IsEmpty(n)) {
            continue;
        }
        const std::uint32_t first =
            table.FindOrAdd(PairHash(names.Forename(n), names.Surname(n)), n, [&](std::uint32_t m) {
                return names.Forename(m) == names.Forename(n) &&
                       names.Surname(m) == names.Surname(n);
            });
        if (first != n) {
            sets.Join(first, n);
        }
    }
    for (std::uint32_t n = 0; n < count; ++n) {
        if (names.Forename(n).empty() || names.Surname(n).empty()) {
            continue;
        }
        const std::optional<std::uint32_t> swapped =
            table.Find(PairHash(names.Surname(n), names.Forename(n)), [&](std::uint32_t m) {
                return names.Forename(m) == names.Surname(n) &&
                       names.Surname(m) == names.Forename(n);
            });
        if (swapped) {
            sets.Join(*swapped, n);
        }
    }
}

// Within each surname, a forename with initials joins the one full forename it fits; one that
// fits several is unsure. Only the surnames that some name with initials has are looked at, and
// the full forenames of each are found by their initials, sorted.
void JoinInitials(const FoldedNames& names, const std::vector<AuthorEntry>& authors,
                  AuthorSets& sets, std::vector<UnsureAuthor>& unsure) {
    const auto count = static_cast<std::uint32_t>(names.size());
    constexpr std::uint32_t NoBlock = UINT32_MAX;
    // A block for each surname that a name with initials has, known by its first such name.
    NameTable surnames(names.size());
    std::vector<std::uint32_t> blockOf(names.size(), NoBlock);
    std::vector<std::vector<std::uint32_t>> withInitials;
    const auto sameSurname = [&names](std::uint32_t n) {
        return [&names, n](std::uint32_t m) { return names.Surname(m) == names.Surname(n); };
    };
    for (std::uint32_t n = 0; n < count; ++n) {
        if (!names.HasInitials(n) || names.Surname(n).empty()) {
            continue;
        }
        const std::uint32_t first =
            surnames.FindOrAdd(TextHash(names.Surname(n)), n, sameSurname(n));
        if (first == n) {
            blockOf[n] = static_cast<std::uint32_t>(withInitials.size());
            withInitials.emplace_back();
        }
        withInitials[blockOf[first]].push_back(n);
    }
    if (withInitials.empty()) {
        return;
    }
    struct Full {
        std::string initials;
        std::uint32_t name;
    };
    std::vector<std::vector<Full>> full(withInitials.size());
    for (std::uint32_t n = 0; n < count; ++n) {
        if (names.HasInitials(n) || names.Forename(n).empty()) {
            continue;
        }
        if (const std::optional<std::uint32_t> first =
                surnames.Find(TextHash(names.Surname(n)), sameSurname(n))) {
            full[blockOf[*first]].push_back({names.Words(n).Initials(), n});
        }
    }
    for (std::size_t block = 0; block < withInitials.size(); ++block) {
        std::vector<Full>& candidates = full[block];
        std::sort(candidates.begin(), candidates.end(), [](const Full& x, const Full& y) {
            return std::tie(x.initials, x.name) < std::tie(y.initials, y.name);
        });
        for (const std::uint32_t name : withInitials[block]) {
            const std::string initials = names.Words(name).Initials();
            // Every full forename whose initials begin with these.
            auto candidate = std::lower_bound(
                candidates.begin(), candidates.end(), initials,
                [](const Full& f, const std::string& i) { return f.initials < i; });
            std::vector<std::uint32_t> fits;  // one name of each full forename it fits
            for (; candidate != candidates.end() && candidate->initials.starts_with(initials);
                 ++candidate) {
                if (!InitialsFit(names.Words(name), names.Words(candidate->name))) {
                    continue;
                }
                const auto same = std::find_if(fits.begin(), fits.end(), [&](std::uint32_t f) {
                    return names.Forename(f) == names.Forename(candidate->name);
                });
                if (same == fits.end()) {
                    fits.push_back(candidate->name);
                } else if (authors[candidate->name].articles > authors[*same].articles) {
                    *same = candidate->name;
                }
            }
            if (fits.size() == 1) {
                sets.Join(name, fits.front());
            } else if (fits.size() > 1) {
                std::sort(fits.begin(), fits.end());
                unsure.push_back({name, std::vector<std::size_t>(fits.begin(), fits.end())});
            }
        }
    }
}

FoldedNames Fold(const AuthorNames& authorNames, const std::vector<AuthorEntry>& authors) {
    FoldedNames names;
    names.Reserve(authors.size());
    for (const AuthorEntry& author : authors) {
        names.Add(authorNames.Forename(author.name), authorNames.Surname(author.name));
    }
    return names;
}

// The first sixteen bytes of the name as the list shows it, upper-cased, as two numbers that
// compare as they do: most names are put in order by them alone.
struct ShownNamePrefix {
    std::uint64_t first = 0;
    std::uint64_t second = 0;
    bool operator==(const ShownNamePrefix& other) const {
        return first == other.first && second == other.second;
    }
    bool operator<(const ShownNamePrefix& other) const {
        return std::tie(first, second) < std::tie(other.first, other.second);
    }
};

ShownNamePrefix ShownNamePrefixOf(const AuthorNames& authorNames, std::int32_t name) {
    std::array<unsigned char, 16> bytes{};
    std::size_t taken = 0;
    const auto take = [&](std::string_view text) {
        for (std::size_t n = 0; n < text.size() && taken < bytes.size(); ++n) {
            bytes[taken++] = static_cast<unsigned char>(AsciiUpper(text[n]));
        }
    };
    const std::string_view forename = authorNames.Forename(name);
    if (!forename.empty()) {
        take(forename);
        take(" ");
    }
    take(authorNames.Surname(name));
    ShownNamePrefix prefix;
    for (std::size_t n = 0; n < 8; ++n) {
        prefix.first = (prefix.first << 8) | bytes[n];
        prefix.second = (prefix.second << 8) | bytes[8 + n];
    }
    return prefix;
}

}  // namespace

std::vector<AuthorEntry> ListAuthors(const AuthorNames& authorNames) {
    const ArticleTables& tables = authorNames.Tables();
    const std::int32_t count = authorNames.Count();
    std::vector<AuthorEntry> authors;
    // At most one author a name, and no copy as the list grows.
    authors.reserve(static_cast<std::size_t>(count));
    {
        // The distinct names, found by their forename and surname.
        NameTable distinct(static_cast<std::size_t>(count));
        for (std::int32_t name = 1; name <= count; ++name) {
            const std::string_view forename = authorNames.Forename(name);
            const std::string_view surname = authorNames.Surname(name);
            const std::int32_t r = authorNames.ArticleOf(name);
            const auto next = static_cast<std::uint32_t>(authors.size());
            const std::uint32_t at =
                distinct.FindOrAdd(PairHash(forename, surname), next, [&](std::uint32_t seen) {
                    const std::int32_t other = authors[seen].name;
                    return authorNames.Forename(other) == forename &&
                           authorNames.Surname(other) == surname;
                });
            if (at == next) {
                authors.push_back({name, 0, r, r});
            }
            AuthorEntry& author = authors[at];
            ++author.articles;
            const std::int64_t issue = IssueOrder(tables, r);
            if (issue < IssueOrder(tables, author.firstRecord)) {
                author.firstRecord = r;
            }
            if (issue != INT64_MAX && (issue > IssueOrder(tables, author.lastRecord) ||
                                       IssueOrder(tables, author.lastRecord) == INT64_MAX)) {
                author.lastRecord = r;
            }
        }
    }
    // The table is done with, and the list holds no room to grow: their memory goes before the
    // sort needs its own.
    authors.shrink_to_fit();
    // In the list's author order: by the shown name upper-cased, then by the parts' bytes.
    std::vector<std::pair<ShownNamePrefix, std::uint32_t>> order;
    order.reserve(authors.size());
    for (std::uint32_t n = 0; n < authors.size(); ++n) {
        order.emplace_back(ShownNamePrefixOf(authorNames, authors[n].name), n);
    }
    std::sort(order.begin(), order.end(), [&](const auto& a, const auto& b) {
        if (a.first != b.first) {
            return a.first < b.first;
        }
        const std::int32_t na = authors[a.second].name;
        const std::int32_t nb = authors[b.second].name;
        if (const int compared =
                CompareUpperCased(authorNames.Shown(na).view(), authorNames.Shown(nb).view());
            compared != 0) {
            return compared < 0;
        }
        return std::pair(authorNames.Forename(na), authorNames.Surname(na)) <
               std::pair(authorNames.Forename(nb), authorNames.Surname(nb));
    });
    // The list put in that order where it lies, cycle by cycle of the permutation.
    std::vector<std::uint32_t> from(order.size());
    for (std::size_t n = 0; n < order.size(); ++n) {
        from[n] = order[n].second;
    }
    ReleaseTable(order);
    for (std::size_t start = 0; start < from.size(); ++start) {
        if (from[start] == start) {
            continue;
        }
        const AuthorEntry first = authors[start];
        std::size_t at = start;
        while (from[at] != start) {
            authors[at] = authors[from[at]];
            const std::size_t next = from[at];
            from[at] = static_cast<std::uint32_t>(at);
            at = next;
        }
        authors[at] = first;
        from[at] = static_cast<std::uint32_t>(at);
    }
    return authors;
}

AuthorName NameOf(const AuthorNames& names, const AuthorEntry& author) {
    return {std::string(names.Forename(author.name)), std::string(names.Surname(author.name))};
}

AuthorVariants FindAuthorVariants(const AuthorNames& authorNames,
                                  const std::vector<AuthorEntry>& authors,
                                  const std::vector<AuthorsApart>& apart) {
    AuthorSets sets(authors.size(), ApartIndices(authorNames, authors, apart));
    AuthorVariants found;
    {
        const FoldedNames names = Fold(authorNames, authors);
        JoinEqualAndSwapped(names, sets);
        JoinInitials(names, authors, sets, found.unsure);
    }
    // The names of each set of two or more, the most articles first; the sets in the order of
    // their first names.
    std::vector<std::uint32_t> setSize(authors.size(), 0);
    for (std::size_t n = 0; n < authors.size(); ++n) {
        ++setSize[sets.Find(n)];
    }
    std::vector<std::pair<std::uint32_t, std::uint32_t>> members;  // (set, name)
    for (std::size_t n = 0; n < authors.size(); ++n) {
        const std::size_t root = sets.Find(n);
        if (setSize[root] > 1) {
            members.emplace_back(static_cast<std::uint32_t>(root), static_cast<std::uint32_t>(n));
        }
    }
    std::sort(members.begin(), members.end(), [&](const auto& a, const auto& b) {
        return std::tuple(a.first, -authors[a.second].articles, a.second) <
               std::tuple(b.first, -authors[b.second].articles, b.second);
    });
    for (std::size_t first = 0; first < members.size();) {
        std::vector<std::size_t>& group = found.groups.emplace_back();
        std::size_t end = first;
        for (; end < members.size() && members[end].first == members[first].first; ++end) {
            group.push_back(members[end].second);
        }
        first = end;
    }
    std::sort(found.groups.begin(), found.groups.end(),
              [](const auto& a, const auto& b) { return a.front() < b.front(); });
    std::sort(found.unsure.begin(), found.unsure.end(),
              [](const UnsureAuthor& a, const UnsureAuthor& b) { return a.author < b.author; });
    return found;
}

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
    const auto fits = [&names](std::size_t shortName, std::size_t fullName) {
        return names.HasInitials(shortName) && !names.HasInitials(fullName) &&
               !names.Forename(fullName).empty() &&
               InitialsFit(names.Words(shortName), names.Words(fullName));
    };
    return fits(0, 1) || fits(1, 0);
}

}  // namespace kwo

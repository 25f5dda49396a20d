#include "web/BrowsePages.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "catalogue/machine/Parallel.h"
#include "catalogue/order/TextRanks.h"
#include "catalogue/output/Filing.h"
#include "catalogue/text/AsciiCase.h"
#include "catalogue/text/Folding.h"
#include "catalogue/text/Windows1252.h"
#include "web/HtmlText.h"
#include "web/PublishFolder.h"
#include "web/ScriptData.h"

namespace kwo::web {
namespace {

namespace fs = std::filesystem;

// The letters a to z, then digits, then everything else (and texts without a word).
constexpr std::size_t LetterCount = 28;
// Also the bound of the plain letters: an index below it is an offset from 'a'.
constexpr std::size_t Digits = 26;
constexpr std::size_t OtherLetters = 27;

// Links and file names both come from here, so they agree: 2 gives "c", 26 gives "0-9", 27 gives
// "other".
std::string LetterPageName(std::size_t letter) {
    if (letter < Digits) {
        return std::string(1, static_cast<char>('a' + letter));
    }
    return letter == Digits ? "0-9" : "other";
}

// A letter page's one-character code, as an author's entry names it.
std::string LetterCode(std::size_t letter) {
    return letter < Digits ? LetterPageName(letter) : letter == Digits ? "0" : "_";
}

std::string LetterCaption(std::size_t letter) {
    if (letter < Digits) {
        return std::string(1, static_cast<char>('A' + letter));
    }
    // The escape takes exactly four hex digits, so this is "0", an en dash and "9".
    return letter == Digits ? "0\u20139" : "Other";
}

// The letter page of an entry, from its filing key: the heading it files under in the printed
// index too (FilingLetter).
std::size_t LetterOf(std::string_view key) {
    const std::string letter = FilingLetter(key);
    if (letter.size() == 1 && letter[0] >= 'A' && letter[0] <= 'Z') {
        return static_cast<std::size_t>(letter[0] - 'A');
    }
    return letter == "0-9" ? Digits : OtherLetters;
}

// The beginning of a filing key that its page's sections name: the first two bytes of its first
// word, or fewer when the word is shorter.
std::string KeyBeginning(std::string_view key) {
    // A name's surname ends before its forename's words.
    const std::size_t word = key.find_first_of(std::string_view(" \x01", 2));
    return std::string(key.substr(0, std::min<std::size_t>(2, word)));
}

// A beginning as a section of a page names it: "Ab".
std::string SectionCaption(std::string_view beginning) {
    std::string caption = ShownUtf8FromCatalogue(beginning);
    if (!caption.empty()) {
        caption[0] = AsciiUpper(caption[0]);
    }
    return caption;
}

// A letter's list: how many entries (and articles, for authors), where each beginning first
// appears in it, and what the page needs to find its entries.
struct LetterList {
    // While the list is being filled, this is also the position of the next row.
    std::size_t entries = 0;
    std::size_t articles = 0;
    std::vector<std::pair<std::string, std::size_t>> sections;
    std::unordered_set<std::string> seen;
    std::string data;  // the list's data attributes

    // The position is taken before the count rises: "ab", "ab", "ac" give sections at 0 and 2. A
    // beginning that comes back later in the list keeps its first place and gets no second
    // section.
    void Enter(const std::string& beginning) {
        if (seen.insert(beginning).second) {
            sections.emplace_back(SectionCaption(beginning), entries);
        }
        ++entries;
    }
};

// Rows a window of the list shows before "Show more"; a page names the beginnings of its list
// when it is longer.
constexpr std::size_t RowsShown = 100;

const char* const NoScript =
    "<noscript><p>This list is drawn by the page's script. The issues' pages show every article "
    "without it.</p></noscript>\n";

std::string LetterBar(const std::array<LetterList, LetterCount>& lists, std::size_t current) {
    std::string bar = "<nav class=\"letters\" aria-label=\"Letters\">";
    for (std::size_t letter = 0; letter < LetterCount; ++letter) {
        // A letter without entries gets no page, so a link to it would lead nowhere.
        if (lists[letter].entries == 0) {
            continue;
        }
        bar += Concat("<a href=\"", LetterPageName(letter), ".html\"",
                      letter == current ? " aria-current=\"page\"" : "", ">", LetterCaption(letter),
                      "</a> ");
    }
    bar += "</nav>\n";
    return bar;
}

// Returns nothing for a list of up to 100 entries. In a longer one each link names a row by its
// position, so a beginning first seen at row 240 links to "#p240".
std::string SectionBar(const LetterList& list) {
    if (list.entries <= RowsShown) {
        return {};
    }
    std::string bar = "<nav class=\"sections\" aria-label=\"Beginnings\">";
    for (const auto& [caption, at] : list.sections) {
        bar += Concat("<a href=\"#p", std::to_string(at), "\">");
        AppendHtml(bar, caption);
        bar += "</a> ";
    }
    bar += "</nav>\n";
    return bar;
}

struct ListKind {
    const char* folder;   // "titles"
    const char* heading;  // "Titles"
    const char* one;      // "title"
    const char* many;     // "titles"
};

constexpr ListKind TitleKind{"titles", "Titles", "title", "titles"};
constexpr ListKind AuthorKind{"authors", "Authors", "author", "authors"};
constexpr ListKind SubjectKind{"subjects", "Subjects", "subject", "subjects"};

void WriteLetterPages(const std::array<LetterList, LetterCount>& lists, const ListKind& kind,
                      const Site& site, const fs::path& folder) {
    fs::create_directory(folder / kind.folder);
    std::string index = PageStart(Concat(kind.heading, ": ", site.magazine), "",
                                  CanonicalLink(site, Concat(kind.folder, ".html")));
    index += Concat("<h1>", kind.heading, "</h1>\n<ul class=\"letters\">\n");
    for (std::size_t letter = 0; letter < LetterCount; ++letter) {
        const LetterList& list = lists[letter];
        if (list.entries == 0) {
            continue;
        }
        index += Concat("<li><a href=\"", kind.folder, "/", LetterPageName(letter), ".html\">",
                        LetterCaption(letter), "</a> (", Counted(list.entries, kind.one, kind.many),
                        ")</li>\n");

        const std::string caption = Concat(kind.heading, ": ", LetterCaption(letter));
        const std::string name = Concat(kind.folder, "/", LetterPageName(letter), ".html");
        std::string page =
            PageStart(Concat(caption, ": ", site.magazine), "../", CanonicalLink(site, name));
        page += LetterBar(lists, letter);
        page += Concat("<h1>", caption, "</h1>\n<p>", Counted(list.entries, kind.one, kind.many));
        if (list.articles > 0) {
            page += Concat(", ", Counted(list.articles, "article", "articles"));
        }
        page += ".</p>\n";
        page += SectionBar(list);
        page += list.data;
        page += "<button id=\"kwo-browse-more\" type=\"button\" hidden>Show more</button>\n";
        page += NoScript;
        page += PageEnd();
        WriteWholeFile(folder / name, page);
    }
    index += "</ul>\n";
    index += PageEnd();
    WriteWholeFile(folder / Concat(kind.folder, ".html"), index);
}

// The titles by letter: each letter's articles are runs of the numbers, which are in the order
// the titles file.
void WriteTitlePages(const ArticleTables& tables, const PublishedArticles& articles,
                     const Site& site, const fs::path& folder) {
    std::array<LetterList, LetterCount> lists;
    std::array<std::string, LetterCount> runs;
    std::array<std::size_t, LetterCount> runEnd{};
    for (std::size_t id = 0; id < articles.records.size(); ++id) {
        const std::string key =
            TitleFilingKey(tables.Titles(static_cast<std::size_t>(articles.records[id])));
        const std::size_t letter = LetterOf(key);
        const std::string beginning = KeyBeginning(key);
        if (lists[letter].entries == 0 || runEnd[letter] != id) {
            if (lists[letter].entries > 0) {
                runs[letter] += Concat(std::to_string(runEnd[letter]), " ");
            }
            runs[letter] += Concat(std::to_string(id), " ");
        }
        runEnd[letter] = id + 1;
        lists[letter].Enter(beginning);
    }
    for (std::size_t letter = 0; letter < LetterCount; ++letter) {
        lists[letter].data = Concat(
            "<table id=\"kwo-browse\" data-kind=\"titles\" data-runs=\"", runs[letter],
            std::to_string(runEnd[letter]), "\" data-shown=\"", std::to_string(RowsShown),
            "\" tabindex=\"-1\">\n",
            "<thead><tr><th scope=\"col\">Title<th scope=\"col\">Author<th scope=\"col\">Issue"
            "<th scope=\"col\">Year<th scope=\"col\">Page</thead>\n<tbody></tbody>\n</table>\n");
    }
    WriteLetterPages(lists, TitleKind, site, folder);
}

// The characters, counted as a page's script counts them (UTF-16), that two names (UTF-8)
// begin with alike, up to `most`; and their bytes.
std::pair<std::size_t, std::size_t> CommonBeginning(std::string_view a, std::string_view b,
                                                    std::size_t most) {
    std::size_t units = 0;
    std::size_t bytes = 0;
    while (bytes < a.size() && bytes < b.size()) {
        const auto lead = static_cast<unsigned char>(a[bytes]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        const std::size_t width = length == 4 ? 2 : 1;
        if (bytes + length > a.size() || bytes + length > b.size() ||
            a.compare(bytes, length, b, bytes, length) != 0 || units + width > most) {
            break;
        }
        units += width;
        bytes += length;
    }
    return {units, bytes};
}

// Writes lines of named lists ("name DEL numbers ...") into parts in `folder`, each of about
// `articlesPerPart` articles, never splitting a list nor a letter: what a browse page draws by
// name (the authors, the subjects). A part holds the count of its lists on a line, each list's
// name on a line, as a character (a blank and the count of the characters it shares with the
// name before) and the rest of it, then each list's numbers on a line: names in order share
// their beginnings, and apart from the numbers they deflate to two thirds.
class NamedListParts {
  public:
    NamedListParts(fs::path folder, const char* callback, std::size_t articlesPerPart)
        : folder_(std::move(folder)), callback_(callback), articlesPerPart_(articlesPerPart) {
        fs::create_directories(folder_);
    }
    // Begins an entry of the letter, in a new part where the letter is new or the part full.
    void Begin(std::size_t letter, LetterList& list) {
        if (list.entries == 0 || articlesInPart_ >= articlesPerPart_) {
            End();
            if (list.entries == 0) {
                firstPart_[letter] = part_;
            }
            starts_[letter] += Concat(list.entries == 0 ? "" : " ", std::to_string(list.entries));
        }
    }
    void Add(std::string_view line, std::size_t articles) {
        constexpr std::size_t MostShared = 90;  // a blank and 90 make "z"
        const std::size_t separator = line.find(FieldSeparator);
        const std::string_view name = line.substr(0, separator);
        const auto [shared, sharedBytes] = CommonBeginning(previous_, name, MostShared);
        names_ += static_cast<char>(' ' + shared);
        names_ += name.substr(sharedBytes);
        names_ += '\n';
        previous_ = name;
        numbers_ += separator == std::string_view::npos ? "" : line.substr(separator + 1);
        numbers_ += '\n';
        ++lists_;
        articlesInPart_ += articles;
    }
    void End() {
        if (lists_ == 0) {
            return;
        }
        WriteWholeFile(
            folder_ / Concat(std::to_string(part_), ".js"),
            Concat("KWO.", callback_, "(", std::to_string(part_), ",\"",
                   DeflatedScriptText(Concat(std::to_string(lists_), "\n", names_, numbers_)),
                   "\");\n"));
        names_.clear();
        numbers_.clear();
        previous_.clear();
        lists_ = 0;
        articlesInPart_ = 0;
        ++part_;
    }
    // What the letter's page says of its list.
    std::string Data(const char* kind, std::size_t letter, const LetterList& list) const {
        return Concat("<div id=\"kwo-browse\" data-kind=\"", kind, "\" data-first=\"",
                      std::to_string(firstPart_[letter]), "\" data-starts=\"", starts_[letter],
                      "\" data-count=\"", std::to_string(list.entries), "\" data-shown=\"",
                      std::to_string(RowsShown), "\" tabindex=\"-1\"></div>\n");
    }

  private:
    fs::path folder_;
    const char* callback_;
    std::size_t articlesPerPart_;
    std::array<std::string, LetterCount> starts_;
    std::array<std::size_t, LetterCount> firstPart_{};
    std::size_t part_ = 0;
    std::string names_;
    std::string numbers_;
    std::string previous_;  // the last name added
    std::size_t lists_ = 0;
    std::size_t articlesInPart_ = 0;
};

// An article's place in the list of authors: by letter, the name's filing key, surname and
// forename, author, newest issue first, then by place on the issue's page.
struct AuthorEntry {
    std::uint8_t letter;
    std::uint32_t key;      // rank of the name's filing key
    std::uint32_t surname;  // ranks of the names upper-cased
    std::uint32_t forename;
    std::uint32_t author;
    std::int32_t issue;  // the issue's place, newest first
    std::uint32_t place;
    // Unique, so no two entries compare equal and the unstable sort gives one fixed order.
    std::uint32_t id;  // the article's number

    bool operator<(const AuthorEntry& other) const {
        return std::tie(letter, key, surname, forename, author, issue, place, id) <
               std::tie(other.letter, other.key, other.surname, other.forename, other.author,
                        other.issue, other.place, other.id);
    }
};

struct NamesHash {
    std::size_t operator()(const std::pair<std::string_view, std::string_view>& names) const {
        const std::hash<std::string_view> hash;
        // The factor makes the order of the names count, so a surname and forename swapped
        // normally hash differently.
        return hash(names.first) * 31 + hash(names.second);
    }
};

// An author's name in an index of authors: "Surname, Forename".
std::string IndexName(const ArticleTables& tables, std::size_t record) {
    const std::string_view surname = tables.Surnames(record);
    const std::string_view forename = tables.Forenames(record);
    // With one of the names missing, the other stands alone without a comma.
    if (surname.empty() || forename.empty()) {
        return FieldText(surname.empty() ? forename : surname);
    }
    return Concat(FieldText(surname), ", ", FieldText(forename));
}

// The authors by letter and in the order of their names' filing keys, as the printed index files
// them (surname, then forename), each with the numbers of their articles, newest issue
// first; in parts of whole authors that never cross a letter.
AuthorEntries WriteAuthorPages(const ArticleTables& tables, const PublishedArticles& articles,
                               const Site& site, const fs::path& folder) {
    AuthorEntries named;
    const std::vector<std::uint32_t> surnameRank =
        UpperCasedRanks(tables, &ArticleTables::Surnames);
    const std::vector<std::uint32_t> forenameRank =
        UpperCasedRanks(tables, &ArticleTables::Forenames);
    // Names that differ in case only are different authors, each kept together.
    std::unordered_map<std::pair<std::string_view, std::string_view>, std::uint32_t, NamesHash>
        authorOf;
    // Each author's name as the printed index files it (NameFilingKey), and its rank.
    std::vector<std::string> keys;
    std::vector<std::uint32_t> authorAt(articles.records.size());
    for (std::size_t id = 0; id < authorAt.size(); ++id) {
        const auto n = static_cast<std::size_t>(articles.records[id]);
        const auto author = authorOf.try_emplace({tables.Surnames(n), tables.Forenames(n)},
                                                 static_cast<std::uint32_t>(authorOf.size()));
        if (author.second) {
            keys.push_back(NameFilingKey(tables.Forenames(n), tables.Surnames(n)));
        }
        authorAt[id] = author.first->second;
    }
    std::vector<std::uint32_t> keyRank(keys.size());
    {
        std::vector<std::uint32_t> byKey(keys.size());
        for (std::uint32_t author = 0; author < byKey.size(); ++author) {
            byKey[author] = author;
        }
        std::sort(byKey.begin(), byKey.end(),
                  [&keys](std::uint32_t a, std::uint32_t b) { return keys[a] < keys[b]; });
        std::uint32_t rank = 0;
        for (std::size_t at = 0; at < byKey.size(); ++at) {
            if (at > 0 && keys[byKey[at]] != keys[byKey[at - 1]]) {
                ++rank;
            }
            keyRank[byKey[at]] = rank;
        }
    }
    std::vector<AuthorEntry> entries(articles.records.size());
    for (std::uint32_t id = 0; id < entries.size(); ++id) {
        const auto n = static_cast<std::size_t>(articles.records[id]);
        const std::uint32_t author = authorAt[id];
        entries[id] = {static_cast<std::uint8_t>(LetterOf(keys[author])),
                       keyRank[author],
                       surnameRank[n],
                       forenameRank[n],
                       author,
                       articles.issueOf[n],
                       articles.placeOf[n],
                       id};
    }
    std::sort(entries.begin(), entries.end());
    std::vector<std::uint32_t> order(entries.size());
    for (std::size_t e = 0; e < entries.size(); ++e) {
        order[e] = entries[e].id;
    }
    const auto sameAuthor = [&](std::size_t a, std::size_t b) {
        return entries[a].author == entries[b].author;
    };

    std::array<LetterList, LetterCount> lists;
    NamedListParts parts(folder / "search" / "a", "authors", ArticlesPerAuthorPart);
    for (std::size_t at = 0; at < order.size();) {
        std::size_t end = at + 1;
        while (end < order.size() && sameAuthor(at, end)) {
            ++end;
        }
        const std::size_t letter = entries[at].letter;
        LetterList& list = lists[letter];
        parts.Begin(letter, list);
        std::string line = IndexName(tables, static_cast<std::size_t>(articles.records[order[at]]));
        line += FieldSeparator;
        for (std::size_t a = at; a < end; ++a) {
            AppendNumber(line, order[a]);
        }
        parts.Add(line, end - at);
        const auto n = static_cast<std::size_t>(articles.records[order[at]]);
        if (!(tables.Surnames(n).empty() && tables.Forenames(n).empty())) {
            named.byName.emplace(Concat(tables.Surnames(n), std::string_view(&FieldSeparator, 1),
                                        tables.Forenames(n)),
                                 Concat(LetterCode(letter), std::to_string(list.entries)));
        }
        list.articles += end - at;
        list.Enter(KeyBeginning(keys[entries[at].author]));
        at = end;
    }
    parts.End();
    for (std::size_t letter = 0; letter < LetterCount; ++letter) {
        lists[letter].data = parts.Data("authors", letter, lists[letter]);
    }
    WriteLetterPages(lists, AuthorKind, site, folder);
    return named;
}

}  // namespace

PublishedSubjects SubjectsOf(const PublishedArticles& articles, const CatalogueDetails* details) {
    PublishedSubjects subjects;
    if (details == nullptr) {
        return subjects;
    }
    // The published number of each record; the newest issue first, then the place on its page.
    std::unordered_map<std::int32_t, std::uint32_t> idOf;
    for (std::uint32_t id = 0; id < articles.records.size(); ++id) {
        idOf.emplace(articles.records[id], id);
    }
    const auto newestFirst = [&](std::uint32_t a, std::uint32_t b) {
        const auto ra = static_cast<std::size_t>(articles.records[a]);
        const auto rb = static_cast<std::size_t>(articles.records[b]);
        return std::tie(articles.issueOf[ra], articles.placeOf[ra], a) <
               std::tie(articles.issueOf[rb], articles.placeOf[rb], b);
    };
    std::unordered_map<std::string, std::size_t> termAt;
    for (auto& [term, record] : details->SubjectsGiven()) {
        const auto id = idOf.find(record);
        if (id == idOf.end()) {
            continue;  // an article no issue page shows
        }
        const auto [at, added] = termAt.try_emplace(term, subjects.terms.size());
        if (added) {
            subjects.terms.push_back({term, TermFilingKey(CatalogueFromUtf8(term)), {}, {}, {}});
        }
        subjects.terms[at->second].ids.push_back(id->second);
    }
    const SubjectReferences references = details->References();
    for (const auto& [term, other] : references.seeAlso) {
        if (const auto at = termAt.find(term); at != termAt.end() && termAt.contains(other)) {
            subjects.terms[at->second].seeAlso.push_back(other);
        }
    }
    for (const auto& [term, used] : references.see) {
        if (termAt.contains(used) && !termAt.contains(term)) {
            subjects.terms.push_back({term, TermFilingKey(CatalogueFromUtf8(term)), {}, used, {}});
        }
    }
    for (PublishedSubjects::Term& term : subjects.terms) {
        std::sort(term.ids.begin(), term.ids.end(), newestFirst);
        term.ids.erase(std::unique(term.ids.begin(), term.ids.end()), term.ids.end());
    }
    std::sort(subjects.terms.begin(), subjects.terms.end(),
              [](const PublishedSubjects::Term& a, const PublishedSubjects::Term& b) {
                  return std::tie(a.key, a.term) < std::tie(b.key, b.term);
              });
    std::array<std::size_t, LetterCount> placed{};
    for (const PublishedSubjects::Term& term : subjects.terms) {
        const std::size_t letter = LetterOf(term.key);
        subjects.addressOf.emplace(term.term, Concat("subjects/", LetterPageName(letter), ".html#p",
                                                     std::to_string(placed[letter]++)));
    }
    return subjects;
}

void WriteSubjectPages(const PublishedSubjects& subjects, const Site& site,
                       const fs::path& folder) {
    if (subjects.Empty()) {
        return;
    }
    std::array<LetterList, LetterCount> lists;
    NamedListParts parts(folder / "search" / "v", "subjects", ArticlesPerSubjectPart);
    // A reference: "S" and the term it leads to, or "A" and the terms near it, each with the
    // address of its list.
    const auto referenceOf = [&](const PublishedSubjects::Term& term) {
        std::string reference;
        if (!term.see.empty()) {
            reference = "S";
            reference += Concat(ShownUtf8Text(term.see), "\t", subjects.addressOf.at(term.see));
        } else if (!term.seeAlso.empty()) {
            reference = "A";
            for (std::size_t k = 0; k < term.seeAlso.size(); ++k) {
                reference += Concat(k == 0 ? "" : "\t", ShownUtf8Text(term.seeAlso[k]), "\t",
                                    subjects.addressOf.at(term.seeAlso[k]));
            }
        }
        return reference;
    };
    for (const PublishedSubjects::Term& term : subjects.terms) {
        const std::size_t letter = LetterOf(term.key);
        LetterList& list = lists[letter];
        parts.Begin(letter, list);
        std::string line = ShownUtf8Text(term.term);
        line += FieldSeparator;
        for (const std::uint32_t id : term.ids) {
            AppendNumber(line, id);
        }
        line += FieldSeparator;
        line += referenceOf(term);
        parts.Add(line, term.ids.size());
        list.articles += term.ids.size();
        list.Enter(KeyBeginning(term.key));
    }
    parts.End();
    for (std::size_t letter = 0; letter < LetterCount; ++letter) {
        lists[letter].data = parts.Data("subjects", letter, lists[letter]);
    }
    WriteLetterPages(lists, SubjectKind, site, folder);
}

const std::string& AuthorEntries::Of(std::string_view surname, std::string_view forename) const {
    static const std::string None;
    const auto found = byName.find(Concat(surname, std::string_view(&FieldSeparator, 1), forename));
    return found != byName.end() ? found->second : None;
}

AuthorEntries WriteBrowsePages(const ArticleTables& tables, const PublishedArticles& articles,
                               const Site& site, const fs::path& folder) {
    // Each from the tables alone, into folders of its own: side by side.
    AuthorEntries authors;
    RunSideBySide([&] { WriteTitlePages(tables, articles, site, folder); },
                  [&] { authors = WriteAuthorPages(tables, articles, site, folder); });
    return authors;
}

}  // namespace kwo::web

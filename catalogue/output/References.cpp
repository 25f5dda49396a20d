#include "catalogue/output/References.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cstdio>
#include <numeric>
#include <optional>
#include <stdexcept>

#include "catalogue/file/WholeNumbers.h"
#include "catalogue/machine/Parallel.h"
#include "catalogue/output/Filing.h"
#include "catalogue/text/Folding.h"
#include "catalogue/text/TextHash.h"
#include "catalogue/text/Windows1252.h"

namespace kwo {
namespace {

// Puts the first folded word of a field of a record (TitleWidth bytes at most) after `key`'s
// text, passing over a leading The, A or An when `title`; false where the field has none. Every
// key is made several times over: the field is folded only as far as that word, into a room of
// its own, and the word put in at once.
bool PutFirstWord(std::string& key, std::string_view field, bool title) {
    // A field folds to twice its bytes at most.
    std::array<char, 2 * TitleWidth> room{};
    const std::string_view text = field.substr(0, TitleWidth);
    bool passed = false;
    std::size_t size = 0;
    // Whether the word in the room is the one to put; a leading article of a title is passed
    // over, and the room emptied for the next word.
    const auto ended = [&] {
        const std::string_view word(room.data(), size);
        if (title && !passed && (word == "the" || word == "a" || word == "an")) {
            passed = true;
            size = 0;
            return false;
        }
        return size > 0;
    };
    bool found = false;
    for (const char c : text) {
        const std::string_view piece = FoldedByte(static_cast<unsigned char>(c));
        if (!piece.empty()) {
            for (const char folded : piece) {
                room[size++] = folded;
            }
        } else if (size > 0 && ended()) {
            found = true;
            break;
        }
    }
    if (found || (size > 0 && ended())) {
        key.append(room.data(), size);
        return true;
    }
    if (passed) {
        key += "the";  // a title of "The" alone
        return true;
    }
    return false;
}

// The key before any issue and page, after `key`'s text.
void PutBaseKey(std::string& key, const ArticleTables& tables, std::size_t record) {
    if (!PutFirstWord(key, tables.Surnames(record), false)) {
        key += "anon";
    }
    ForEachFoldedWord(tables.Years(record), [&key](std::string_view digits) { key += digits; });
    if (!PutFirstWord(key, tables.Titles(record), true)) {
        key += "untitled";
    }
}

// A part of the records worth a thread of its own while their keys are made.
constexpr std::size_t KeysPerPart = 65536;

std::atomic<bool> fewKeyHashes = false;

// A key's hash, never 0 (the mark of an empty slot).
std::uint64_t KeyHash(std::string_view key) {
    return (fewKeyHashes ? TextHash(key) & 0x0F00'0000'0000'0000U : TextHash(key)) | 1;
}

// "Surname, Forename"; an organisation as it stands: as every inverted name.
std::string InvertedName(const DetailsAuthor& author) {
    return kwo::InvertedName(author.organisation ? std::string() : author.given, author.family);
}

// The text as a JSON string holds it, quotes included, after `out`'s text.
void PutJson(std::string& out, std::string_view utf8) {
    out += '"';
    // Nearly every text needs nothing escaped: it goes in whole.
    if (std::none_of(utf8.begin(), utf8.end(), [](char c) {
            return c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20;
        })) {
        out += utf8;
        out += '"';
        return;
    }
    std::size_t plain = 0;  // where the run of characters written as they are began
    for (std::size_t at = 0; at < utf8.size(); ++at) {
        const auto byte = static_cast<unsigned char>(utf8[at]);
        if (byte != '"' && byte != '\\' && byte >= 0x20) {
            continue;
        }
        out.append(utf8.substr(plain, at - plain));
        if (byte < 0x20) {
            std::array<char, 8> escaped{};
            std::snprintf(escaped.data(), escaped.size(), "\\u%04x", byte);
            out += escaped.data();
        } else {
            out += '\\';
            out += static_cast<char>(byte);
        }
        plain = at + 1;
    }
    out.append(utf8.substr(plain));
    out += '"';
}

// The text as a BibTeX field holds it, after `out`'s text: the characters that would break the
// entry escaped.
void PutBibTex(std::string& out, std::string_view utf8) {
    // Nearly every text needs nothing escaped: it goes in whole. The look is a table's, a byte at
    // a time: every field of a million references is looked through.
    static constexpr std::array<bool, 256> Escaped = [] {
        std::array<bool, 256> escaped{};
        for (const char c : std::string_view("{}&%#_$\\~^")) {
            escaped[static_cast<unsigned char>(c)] = true;
        }
        return escaped;
    }();
    if (std::none_of(utf8.begin(), utf8.end(),
                     [](char c) { return Escaped[static_cast<unsigned char>(c)]; })) {
        out += utf8;
        return;
    }
    std::size_t plain = 0;
    for (std::size_t at = 0; at < utf8.size(); ++at) {
        std::string_view written;
        switch (utf8[at]) {
            // BibTeX counts every brace, escaped or not: a brace of the text is written as a
            // command, so that the field's own braces stay balanced whatever the text holds.
            case '{':
                written = "\\textbraceleft{}";
                break;
            case '}':
                written = "\\textbraceright{}";
                break;
            case '&':
                written = "\\&";
                break;
            case '%':
                written = "\\%";
                break;
            case '#':
                written = "\\#";
                break;
            case '_':
                written = "\\_";
                break;
            case '$':
                written = "\\$";
                break;
            case '\\':
                written = "\\textbackslash{}";
                break;
            case '~':
                written = "\\textasciitilde{}";
                break;
            case '^':
                written = "\\textasciicircum{}";
                break;
            default:
                continue;
        }
        out.append(utf8.substr(plain, at - plain));
        out += written;
        plain = at + 1;
    }
    out.append(utf8.substr(plain));
}

// What one thread uses again from one reference to the next.
struct ReferenceRoom {
    WholeArticle article;
    std::string text;  // a field's text before it is escaped
    std::string more;  // and another
};

void PutRis(std::string& out, const WholeArticle& article, std::string_view magazine,
            ReferenceRoom& room) {
    // Tags of two letters, two blanks, a hyphen and a blank; each line ends in CR LF.
    const auto line = [&out](std::string_view tag, std::string_view value) {
        out += tag;
        out += "  - ";
        out += value;
        out += "\r\n";
    };
    line("TY", "MGZN");
    line("TI", article.title);
    for (const DetailsAuthor& author : article.authors) {
        if (!author.family.empty()) {  // a record may hold a forename alone
            line("AU", InvertedName(author));
        }
    }
    line("PY", article.year);
    line("JO", magazine);
    line("T2", magazine);
    line("IS", article.issue);
    line("SP", article.firstPage);
    if (!article.lastPage.empty()) {
        line("EP", article.lastPage);
    }
    for (const std::string& subject : article.subjects) {
        line("KW", subject);
    }
    if (!article.doi.empty()) {
        line("DO", article.doi);
    }
    if (!article.url.empty()) {
        line("UR", article.url);
    }
    if (!article.abstract.empty()) {
        // One line: a line break would end the tag.
        room.text = article.abstract;
        std::replace_if(
            room.text.begin(), room.text.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
        line("AB", room.text);
    }
    out += "ER  - \r\n\r\n";
}

// The subjects as one keyword list, as BibTeX and CSL-JSON hold it, into `list`.
void PutKeywordList(std::string& list, const WholeArticle& article) {
    list.clear();
    for (const std::string& subject : article.subjects) {
        list += list.empty() ? "" : "; ";
        list += subject;
    }
}

void PutBibTexEntry(std::string& out, const WholeArticle& article, const ReferenceKeys& keys,
                    std::int32_t record, std::string_view magazine, ReferenceRoom& room) {
    // `opening` is the field's name as the entry writes it: "  title = {".
    const auto field = [&out](std::string_view opening, std::string_view value, bool escaped) {
        out += opening;
        if (escaped) {
            PutBibTex(out, value);
        } else {
            out += value;
        }
        out += "},\n";
    };
    out += "@article{";
    keys.Put(out, record);
    out += ",\n";
    field("  title = {", article.title, true);
    std::string& authors = room.text;
    authors.clear();
    for (const DetailsAuthor& author : article.authors) {
        if (author.family.empty()) {
            continue;
        }
        // An organisation's name in braces of its own, so that no part of it is taken for a
        // surname; so is a name with " and " in it, which would part two authors. The name is
        // put in inverted ("Surname, Forename") as it is escaped, a part at a time.
        const std::string_view given = author.organisation ? std::string_view() : author.given;
        const auto holdsAnd = [](std::string_view text) {
            return text.find(" and ") != std::string_view::npos;
        };
        // Joined by ", ", the parts hold " and " where either does, or the forename begins
        // with "and ".
        const bool asOne = given.empty() || holdsAnd(author.family) || holdsAnd(given) ||
                           given.starts_with("and ");
        authors += authors.empty() ? "" : " and ";
        authors += asOne ? "{" : "";
        PutBibTex(authors, author.family);
        if (!given.empty()) {
            authors += ", ";
            PutBibTex(authors, given);
        }
        authors += asOne ? "}" : "";
    }
    if (!authors.empty()) {
        field("  author = {", authors, false);
    }
    field("  journal = {", magazine, true);
    field("  year = {", article.year, true);
    field("  number = {", article.issue, true);
    std::string& pages = room.more;
    pages = article.firstPage;
    if (!article.lastPage.empty()) {
        pages += "--";
        pages += article.lastPage;
    }
    field("  pages = {", pages, true);
    if (!article.subjects.empty()) {
        PutKeywordList(room.more, article);
        field("  keywords = {", room.more, true);
    }
    // DOI and URL are read verbatim (url.sty, biblatex): escaping would change them. Only a
    // brace, which would unbalance the entry, is written as a URL writes it.
    const auto verbatim = [&room](const std::string& text) -> const std::string& {
        room.more.clear();
        for (const char c : text) {
            room.more += c == '{' ? "%7B" : c == '}' ? "%7D" : std::string_view(&c, 1);
        }
        return room.more;
    };
    if (!article.doi.empty()) {
        field("  doi = {", verbatim(article.doi), false);
    }
    if (!article.url.empty()) {
        field("  url = {", verbatim(article.url), false);
    }
    if (!article.abstract.empty()) {
        field("  abstract = {", article.abstract, true);
    }
    out += "}\n\n";
}

void PutCslJson(std::string& out, const WholeArticle& article, const ReferenceKeys& keys,
                std::int32_t record, std::string_view magazine, ReferenceRoom& room) {
    out += "  {\"id\": ";
    room.text.clear();
    keys.Put(room.text, record);
    PutJson(out, room.text);
    out += ", \"type\": \"article-magazine\", \"title\": ";
    PutJson(out, article.title);
    bool named = false;
    for (const DetailsAuthor& author : article.authors) {
        if (author.family.empty()) {
            continue;
        }
        out += named ? ", " : ", \"author\": [";
        named = true;
        if (author.organisation || author.given.empty()) {
            out += "{\"literal\": ";
            PutJson(out, author.family);
        } else {
            out += "{\"family\": ";
            PutJson(out, author.family);
            out += ", \"given\": ";
            PutJson(out, author.given);
        }
        out += "}";
    }
    if (named) {
        out += "]";
    }
    out += ", \"container-title\": ";
    PutJson(out, magazine);
    out += ", \"issue\": ";
    PutJson(out, article.issue);
    out += ", \"page\": ";
    room.text = article.firstPage;
    if (!article.lastPage.empty()) {
        room.text += "-";
        room.text += article.lastPage;
    }
    PutJson(out, room.text);
    if (!article.subjects.empty()) {
        out += ", \"keyword\": ";
        PutKeywordList(room.text, article);
        PutJson(out, room.text);
    }
    if (!article.doi.empty()) {
        out += ", \"DOI\": ";
        PutJson(out, article.doi);
    }
    if (!article.url.empty()) {
        out += ", \"URL\": ";
        PutJson(out, article.url);
    }
    if (!article.abstract.empty()) {
        out += ", \"abstract\": ";
        PutJson(out, article.abstract);
    }
    if (const std::optional<std::int32_t> year = WholeNumberOf(article.year)) {
        out += ", \"issued\": {\"date-parts\": [[";
        out += std::to_string(*year);
        out += "]]}}";
    } else {
        out += ", \"issued\": {\"literal\": ";
        PutJson(out, article.year);
        out += "}}";
    }
}

// References made at once: this many a thread, a thread a processor.
constexpr std::size_t ReferencesPerPart = 1024;

// A record with the hash of its key.
struct HashedRecord {
    std::uint64_t hash;
    std::int32_t record;
    bool operator<(const HashedRecord& other) const {
        return hash != other.hash ? hash < other.hash : record < other.record;
    }
};

// The article's issue and page, as a key that is shared puts them behind it.
void PutIssueAndPage(std::string& key, const ArticleTables& tables, std::size_t record) {
    for (const std::string_view part : {tables.Issues(record), tables.Pages(record)}) {
        key += '-';
        ForEachFoldedWord(part, [&key](std::string_view word) { key += word; });
    }
}

void PutNamedKey(std::string& key, const ArticleTables& tables, std::size_t record) {
    PutBaseKey(key, tables, record);
    PutIssueAndPage(key, tables, record);
}

// Sorts the items in place, on every processor: first into runs by bucketOf(item), 0 to 255,
// which must rise with the items' order, one pass that moves each item once into its run; then
// each run on its own.
template <typename T, typename BucketOf>
void SortInRuns(std::vector<T>& items, const BucketOf& bucketOf) {
    constexpr std::size_t Buckets = 256;
    std::array<std::size_t, Buckets + 1> start{};
    for (const T& item : items) {
        ++start[bucketOf(item) + 1];
    }
    for (std::size_t bucket = 1; bucket <= Buckets; ++bucket) {
        start[bucket] += start[bucket - 1];
    }
    std::array<std::size_t, Buckets> next{};
    std::copy(start.begin(), start.end() - 1, next.begin());
    for (std::size_t bucket = 0; bucket < Buckets; ++bucket) {
        while (next[bucket] < start[bucket + 1]) {
            // Each item taken goes to the next free place of its run, and the one it finds
            // there on, until one of this run comes back.
            T item = items[next[bucket]];
            for (std::size_t to = bucketOf(item); to != bucket; to = bucketOf(item)) {
                std::swap(item, items[next[to]++]);
            }
            items[next[bucket]++] = item;
        }
    }
    RunInPartsOnEveryProcessor(Buckets, 1, [&](std::size_t, std::size_t first, std::size_t end) {
        for (std::size_t bucket = first; bucket < end; ++bucket) {
            std::sort(items.begin() + static_cast<std::ptrdiff_t>(start[bucket]),
                      items.begin() + static_cast<std::ptrdiff_t>(start[bucket + 1]));
        }
    });
}

// Calls group(members, key) for each key of the records, with the records of that key in
// record order, a run of `records` that group may write its own results into, and the key's
// text; keyOf(key, record) puts a record's key after key's text. The records are sorted by their
// keys' hashes, and those of one hash compared as text, in `parts` parts at once (each a run of
// whole hashes, in the hashes' order).
template <typename Group, typename KeyOf>
void ForEachGroupOfOneKey(std::vector<HashedRecord>& records, std::size_t parts, const Group& group,
                          const KeyOf& keyOf) {
    SortInRuns(records, [](const HashedRecord& record) {
        return static_cast<std::size_t>(record.hash >> 56);
    });
    std::vector<std::size_t> bounds{0};
    for (std::size_t part = 1; part < parts; ++part) {
        std::size_t bound = std::max(bounds.back(), records.size() * part / parts);
        while (bound > 0 && bound < records.size() &&
               records[bound].hash == records[bound - 1].hash) {
            ++bound;
        }
        bounds.push_back(bound);
    }
    bounds.push_back(records.size());
    RunInPartsOnEveryProcessor(
        parts, 1, [&](std::size_t, std::size_t firstPart, std::size_t endPart) {
            std::string first;
            std::string other;
            for (std::size_t part = firstPart; part < endPart; ++part) {
                for (std::size_t begin = bounds[part]; begin < bounds[part + 1];) {
                    std::size_t end = begin + 1;
                    while (end < bounds[part + 1] && records[end].hash == records[begin].hash) {
                        ++end;
                    }
                    const std::span<HashedRecord> ofHash(records.data() + begin, end - begin);
                    first.clear();
                    keyOf(first, ofHash.front().record);
                    bool alike = true;
                    for (std::size_t k = 1; k < ofHash.size() && alike; ++k) {
                        other.clear();
                        keyOf(other, ofHash[k].record);
                        alike = other == first;
                    }
                    if (alike) {
                        group(ofHash, std::string_view(first));
                    } else {  // keys of one hash by chance: put in runs by their text, each in
                              // record order
                        std::vector<std::pair<std::string, HashedRecord>> byKey;
                        for (const HashedRecord& member : ofHash) {
                            other.clear();
                            keyOf(other, member.record);
                            byKey.emplace_back(other, member);
                        }
                        std::stable_sort(
                            byKey.begin(), byKey.end(),
                            [](const auto& a, const auto& b) { return a.first < b.first; });
                        for (std::size_t k = 0; k < byKey.size(); ++k) {
                            ofHash[k] = byKey[k].second;
                        }
                        for (std::size_t run = 0; run < byKey.size();) {
                            std::size_t runEnd = run + 1;
                            while (runEnd < byKey.size() &&
                                   byKey[runEnd].first == byKey[run].first) {
                                ++runEnd;
                            }
                            group(ofHash.subspan(run, runEnd - run),
                                  std::string_view(byKey[run].first));
                            run = runEnd;
                        }
                    }
                    begin = end;
                }
            }
        });
}

}  // namespace

ReferenceKeys::ReferenceKeys(const ArticleTables& tables) : tables_(&tables) {
    Make();
}

ReferenceKeys::ReferenceKeys(const ArticleTables& tables, ReferenceFormat format)
    : tables_(&tables) {
    if (format != ReferenceFormat::Ris) {
        Make();
    }
}

void ReferenceKeys::Make() {
    const ArticleTables& tables = *tables_;
    made_ = true;
    const auto count = static_cast<std::size_t>(tables.ArticleCount);
    // Each record's key as a hash first, on several processors: no key is kept.
    std::vector<std::uint64_t> hashes(count + 1, 0);
    RunInPartsOnEveryProcessor(count, KeysPerPart,
                               [&](std::size_t, std::size_t begin, std::size_t end) {
                                   std::string key;
                                   for (std::size_t record = begin + 1; record <= end; ++record) {
                                       key.clear();
                                       PutBaseKey(key, tables, record);
                                       hashes[record] = KeyHash(key);
                                   }
                               });
    // The hashes met twice: only their records can share a key. Each of four processors counts
    // the hashes of its quarter of their values in a table of open addressing, whose slots hold
    // a hash with its two lowest bits given to its uses (1, or 2 for more).
    std::vector<std::uint8_t> maybe(count + 1, 0);
    constexpr std::size_t Quarters = 4;
    RunInParts(Quarters, 1, [&](std::size_t, std::size_t firstQuarter, std::size_t endQuarter) {
        for (std::size_t quarter = firstQuarter; quarter < endQuarter; ++quarter) {
            std::size_t slots = 1024;
            while (slots < count / Quarters * 2) {
                slots *= 2;
            }
            std::vector<std::uint64_t> seen(slots, 0);
            const auto slotOf = [&](std::uint64_t hash) {
                std::size_t slot = (hash >> 2) & (slots - 1);
                while (seen[slot] != 0 && (seen[slot] | 3) != (hash | 3)) {
                    slot = (slot + 1) & (slots - 1);
                }
                return slot;
            };
            for (std::size_t record = 1; record <= count; ++record) {
                if (hashes[record] >> 62 == quarter) {
                    std::uint64_t& held = seen[slotOf(hashes[record])];
                    held = held == 0 ? (hashes[record] & ~std::uint64_t{3}) | 1 : held | 2;
                }
            }
            for (std::size_t record = 1; record <= count; ++record) {
                if (hashes[record] >> 62 == quarter && (seen[slotOf(hashes[record])] & 2) != 0) {
                    maybe[record] = 1;
                }
            }
        }
    });
    // Those records by their keys' hashes, and the keys of each hash compared as text, so that
    // two keys alike in their hash by chance share nothing.
    // Each part of the records counts its own first, and then puts them in their place.
    std::vector<std::size_t> firstOfPart(PartCountOnEveryProcessor(count, KeysPerPart) + 1, 0);
    RunInPartsOnEveryProcessor(
        count, KeysPerPart, [&](std::size_t part, std::size_t begin, std::size_t end) {
            firstOfPart[part + 1] = static_cast<std::size_t>(
                std::count(maybe.begin() + static_cast<std::ptrdiff_t>(begin) + 1,
                           maybe.begin() + static_cast<std::ptrdiff_t>(end) + 1, 1));
        });
    std::partial_sum(firstOfPart.begin(), firstOfPart.end(), firstOfPart.begin());
    std::vector<HashedRecord> maybeShared(firstOfPart.back());
    RunInPartsOnEveryProcessor(
        count, KeysPerPart, [&](std::size_t part, std::size_t begin, std::size_t end) {
            std::size_t at = firstOfPart[part];
            for (std::size_t record = begin + 1; record <= end; ++record) {
                if (maybe[record] != 0) {
                    maybeShared[at++] = {hashes[record], static_cast<std::int32_t>(record)};
                }
            }
        });
    std::vector<std::uint64_t>().swap(hashes);
    std::vector<std::uint8_t>().swap(maybe);
    // Those that share their key get the hash of their key with issue and page in its place,
    // and the others are dropped: one list all along.
    constexpr std::uint64_t Dropped = 0;  // KeyHash is never 0
    std::size_t parts = PartCountOnEveryProcessor(maybeShared.size(), KeysPerPart);
    ForEachGroupOfOneKey(
        maybeShared, parts,
        [&](std::span<HashedRecord> group, std::string_view shared) {
            if (group.size() < 2) {
                group.front().hash = Dropped;
                return;
            }
            std::string key;
            for (HashedRecord& member : group) {
                key = shared;
                PutIssueAndPage(key, tables, static_cast<std::size_t>(member.record));
                member.hash = KeyHash(key);
            }
        },
        [&](std::string& key, std::int32_t record) {
            PutBaseKey(key, tables, static_cast<std::size_t>(record));
        });
    std::vector<HashedRecord> named = std::move(maybeShared);
    std::erase_if(named, [](const HashedRecord& member) { return member.hash == Dropped; });
    // Keys that two articles share name their issue and page; copies of one article are
    // numbered in the order of the file, each number kept in its hash's place.
    parts = PartCountOnEveryProcessor(named.size(), KeysPerPart);
    ForEachGroupOfOneKey(
        named, parts,
        [&](std::span<HashedRecord> group, std::string_view) {
            for (std::size_t copy = 0; copy < group.size(); ++copy) {
                group[copy].hash = copy + 1;
            }
        },
        [&](std::string& key, std::int32_t record) {
            PutNamedKey(key, tables, static_cast<std::size_t>(record));
        });
    // The copy numbers in record order: each record's place among them is the number of them
    // before it, read off its bit.
    named_.assign(count / 64 + 1, 0);
    for (const HashedRecord& member : named) {
        const auto record = static_cast<std::size_t>(member.record);
        named_[record / 64] |= std::uint64_t{1} << (record % 64);
    }
    namedBefore_.assign(named_.size(), 0);
    for (std::size_t word = 1; word < named_.size(); ++word) {
        namedBefore_[word] =
            namedBefore_[word - 1] + static_cast<std::uint32_t>(std::popcount(named_[word - 1]));
    }
    copyOfNamed_.resize(named.size());
    RunInPartsOnEveryProcessor(named.size(), KeysPerPart,
                               [&](std::size_t, std::size_t begin, std::size_t end) {
                                   for (std::size_t k = begin; k < end; ++k) {
                                       copyOfNamed_[PlaceAmongNamed(named[k].record)] =
                                           static_cast<std::uint32_t>(named[k].hash);
                                   }
                               });
    std::vector<HashedRecord>().swap(named);
}

std::size_t ReferenceKeys::PlaceAmongNamed(std::int32_t record) const {
    const auto n = static_cast<std::size_t>(record);
    const std::uint64_t before = named_[n / 64] & ((std::uint64_t{1} << (n % 64)) - 1);
    return namedBefore_[n / 64] + static_cast<std::size_t>(std::popcount(before));
}

void UseFewKeyHashesForTests(bool few) {
    fewKeyHashes = few;
}

void ReferenceKeys::Put(std::string& out, std::int32_t record) const {
    if (!made_) {
        throw std::logic_error("a reference key asked of keys made for RIS, which names none");
    }
    const auto n = static_cast<std::size_t>(record);
    if (n / 64 >= named_.size() || (named_[n / 64] >> (n % 64) & 1U) == 0) {
        PutBaseKey(out, *tables_, n);
        return;
    }
    PutNamedKey(out, *tables_, n);
    const std::uint32_t copy = copyOfNamed_[PlaceAmongNamed(record)];
    if (copy > 1) {
        out += '-';
        out.append(std::to_string(copy));
    }
}

std::string ReferenceKeys::Of(std::int32_t record) const {
    std::string key;
    Put(key, record);
    return key;
}

void WriteReferences(const ArticleTables& tables, std::span<const std::int32_t> records,
                     const ReferenceKeys& keys, ReferenceFormat format, std::string_view magazine,
                     std::string& out, const std::function<void(std::string&)>& flush,
                     const CatalogueDetails* details,
                     const std::function<void(std::size_t, std::size_t)>& progress) {
    if (format == ReferenceFormat::CslJson) {
        out += "[\n";
    }
    // While one round's pieces are made, the round's before is written.
    const std::size_t parts = PartCountOnEveryProcessor(records.size(), ReferencesPerPart);
    const std::size_t perRound = ReferencesPerPart * parts;
    std::array<std::vector<std::string>, 2> pieces{std::vector<std::string>(parts),
                                                   std::vector<std::string>(parts)};
    std::vector<ReferenceRoom> rooms(parts);
    std::vector<std::optional<ArticleDetails>> read;
    const std::size_t total = records.size();
    const auto write = [&](std::vector<std::string>& made) {
        if (!out.empty()) {
            flush(out);  // what stands before the first reference
        }
        for (std::string& piece : made) {
            if (!piece.empty()) {
                flush(piece);
            }
        }
    };
    std::size_t making = 0;
    for (std::size_t begin = 0; begin < total; begin += perRound) {
        const std::span<const std::int32_t> round =
            records.subspan(begin, std::min(perRound, total - begin));
        std::vector<std::string>& made = pieces[making];
        const auto make = [&] {
            // The details file is read here, by one thread; the references made by several.
            read.assign(details != nullptr ? round.size() : 0, std::nullopt);
            for (std::size_t k = 0; k < read.size(); ++k) {
                read[k] = details->Of(round[k]);
            }
            RunInPartsOnEveryProcessor(
                round.size(), ReferencesPerPart,
                [&](std::size_t part, std::size_t from, std::size_t to) {
                    std::string& piece = made[part];
                    ReferenceRoom& room = rooms[part];
                    for (std::size_t k = from; k < to; ++k) {
                        const std::int32_t record = round[k];
                        PutWholeArticle(room.article, tables, record,
                                        read.empty() ? std::nullopt : std::move(read[k]));
                        switch (format) {
                            case ReferenceFormat::Ris:
                                PutRis(piece, room.article, magazine, room);
                                break;
                            case ReferenceFormat::BibTex:
                                PutBibTexEntry(piece, room.article, keys, record, magazine, room);
                                break;
                            case ReferenceFormat::CslJson:
                                if (begin + k > 0) {
                                    piece += ",\n";
                                }
                                PutCslJson(piece, room.article, keys, record, magazine, room);
                                break;
                        }
                    }
                });
        };
        RunSideBySide([&] { write(pieces[1 - making]); }, make);
        if (progress) {
            progress(begin, total);
        }
        making = 1 - making;
    }
    write(pieces[1 - making]);
    if (progress && total > 0) {
        progress(total, total);
    }
    if (format == ReferenceFormat::CslJson) {
        out += total == 0 ? "]\n" : "\n]\n";
    }
    flush(out);
}

std::string BibTexText(std::string_view utf8) {
    std::string text;
    PutBibTex(text, utf8);
    return text;
}

std::string JsonString(std::string_view utf8) {
    std::string text;
    PutJson(text, utf8);
    return text;
}

}  // namespace kwo

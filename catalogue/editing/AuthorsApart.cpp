/*
 * Keeps pairs of author names as lines of TAB-separated UTF-8 text and turns them back into names
 * in the catalogue's encoding. Pairs pass through Ordered both on reading and on marking, so that
 * plain equality finds a pair already kept. Marking reads the kept pairs, adds the new ones in
 * memory and writes the file whole again.
 */
#include "catalogue/editing/AuthorsApart.h"

#include <algorithm>
#include <fstream>
#include <tuple>

#include "catalogue/file/ReplaceFile.h"
#include "catalogue/text/Windows1252.h"

namespace kwo {
namespace {

constexpr std::string_view Heading =
    "# Authors the editor marked \"Not the same author\" in the KWO Quarterly Article Index.\n"
    "# One pair a line: forename, surname, forename, surname, separated by TABs.\n";

// The two names in one order, so that a pair is kept once however it was marked.
AuthorsApart Ordered(AuthorName a, AuthorName b) {
    // The surname decides, then the forename: John Smith and Jane Doe come out as Jane Doe, John
    // Smith, whichever was given first.
    const auto key = [](const AuthorName& name) { return std::tie(name.surname, name.forename); };
    if (key(b) < key(a)) {
        std::swap(a, b);
    }
    return {std::move(a), std::move(b)};
}

std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t at = 0;
    // Empty fields are kept, so a name without a forename still fills its place: a line that
    // starts with a TAB has an empty first field.
    for (;;) {
        const std::size_t tab = line.find('\t', at);
        fields.push_back(line.substr(at, tab == std::string::npos ? std::string::npos : tab - at));
        if (tab == std::string::npos) {
            return fields;
        }
        at = tab + 1;
    }
}

}  // namespace

std::string AuthorsApartPathFor(const std::string& cataloguePath) {
    return cataloguePath + ".not-same-authors";
}

std::vector<AuthorsApart> ReadAuthorsApart(const std::string& path) {
    std::vector<AuthorsApart> pairs;
    std::ifstream file(path, std::ios::binary);
    std::string line;
    for (bool first = true; std::getline(file, line); first = false) {
        // A byte-order mark that an editor put before the first line is no part of it.
        if (first && line.starts_with("\xEF\xBB\xBF")) {
            line.erase(0, 3);
        }
        // The stream is binary and getline takes off only the line feed; a carriage return left
        // here would become part of the last surname.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.empty() || line.front() == '#') {
            continue;
        }
        const std::vector<std::string> fields = Fields(line);
        if (fields.size() != 4 || !IsWellFormedUtf8(line)) {
            continue;
        }
        pairs.push_back(Ordered({CatalogueFromUtf8(fields[0]), CatalogueFromUtf8(fields[1])},
                                {CatalogueFromUtf8(fields[2]), CatalogueFromUtf8(fields[3])}));
    }
    return pairs;
}

void MarkAuthorsApart(FileIo& io, const std::string& path, const std::vector<AuthorName>& names) {
    std::vector<AuthorsApart> pairs = ReadAuthorsApart(path);
    for (std::size_t a = 0; a < names.size(); ++a) {
        for (std::size_t b = a + 1; b < names.size(); ++b) {
            AuthorsApart pair = Ordered(names[a], names[b]);
            // A name listed twice makes no pair with itself, and the search also covers pairs
            // added by this call. Three different names give at most three new pairs.
            if (pair.first != pair.second &&
                std::find(pairs.begin(), pairs.end(), pair) == pairs.end()) {
                pairs.push_back(std::move(pair));
            }
        }
    }
    KeepAuthorsApart(io, path, pairs);
}

void KeepAuthorsApart(FileIo& io, const std::string& path, const std::vector<AuthorsApart>& pairs) {
    std::string text(Heading);
    for (const auto& [a, b] : pairs) {
        for (const std::string* field : {&a.forename, &a.surname, &b.forename, &b.surname}) {
            text += Utf8FromCatalogue(*field);
            // Compares addresses, not text: only the fourth field ends the line, even where both
            // surnames are the same.
            text += field == &b.surname ? '\n' : '\t';
        }
    }
    ReplaceFile(io, path, [&](RecordFile& out) {
        WriteFully(io, out.Descriptor(), text.data(), text.size());
    });
}

}  // namespace kwo

#include "catalogue/output/References.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <unordered_map>

#include "catalogue/file/WholeNumbers.h"
#include "catalogue/output/Filing.h"
#include "catalogue/text/Folding.h"
#include "catalogue/text/Windows1252.h"

namespace kwo {
namespace {

constexpr std::size_t FlushBytes = 1 << 16;

// The first folded word of the text, passing over a leading The, A or An when `title`.
std::string FirstWord(std::string_view text, bool title) {
    std::string first;
    bool passed = false;
    ForEachFoldedWord(text, [&](std::string_view word) {
        if (!first.empty()) {
            return;
        }
        if (title && !passed && (word == "the" || word == "a" || word == "an")) {
            passed = true;
            return;
        }
        first = word;
    });
    if (first.empty() && title && passed) {
        first = "the";  // a title of "The" alone
    }
    return first;
}

std::string BaseKey(const ArticleTables& tables, std::size_t record) {
    std::string surname = FirstWord(tables.Surnames(record), false);
    std::string key = surname.empty() ? "anon" : surname;
    ForEachFoldedWord(tables.Years(record), [&key](std::string_view digits) { key += digits; });
    const std::string word = FirstWord(tables.Titles(record), true);
    key += word.empty() ? "untitled" : word;
    return key;
}

// "Surname, Forename"; an organisation as it stands: as every inverted name.
std::string InvertedName(const DetailsAuthor& author) {
    return kwo::InvertedName(author.organisation ? std::string() : author.given, author.family);
}

// The authors a reference names: those with a name (a record may hold a forename alone).
std::vector<DetailsAuthor> NamedAuthors(const WholeArticle& article) {
    std::vector<DetailsAuthor> named;
    for (const DetailsAuthor& author : article.authors) {
        if (!author.family.empty()) {
            named.push_back(author);
        }
    }
    return named;
}

void AppendRis(std::string& out, const WholeArticle& article, std::string_view magazine) {
    // Tags of two letters, two blanks, a hyphen and a blank; each line ends in CR LF.
    const auto line = [&out](std::string_view tag, std::string_view value) {
        out += tag;
        out += "  - ";
        out += value;
        out += "\r\n";
    };
    line("TY", "MGZN");
    line("TI", article.title);
    for (const DetailsAuthor& author : NamedAuthors(article)) {
        line("AU", InvertedName(author));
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
        std::string abstract = article.abstract;
        std::replace_if(
            abstract.begin(), abstract.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
        line("AB", abstract);
    }
    out += "ER  - \r\n\r\n";
}

// The subjects as one keyword list, as BibTeX and CSL-JSON hold it.
std::string KeywordList(const WholeArticle& article) {
    std::string list;
    for (const std::string& subject : article.subjects) {
        list += list.empty() ? "" : "; ";
        list += subject;
    }
    return list;
}

void AppendBibTex(std::string& out, const WholeArticle& article, std::string_view key,
                  std::string_view magazine) {
    const auto field = [&out](std::string_view name, const std::string& value) {
        out += "  ";
        out += name;
        out += " = {";
        out += value;
        out += "},\n";
    };
    out += "@article{";
    out += key;
    out += ",\n";
    field("title", BibTexText(article.title));
    std::string authors;
    for (const DetailsAuthor& author : NamedAuthors(article)) {
        // An organisation's name in braces of its own, so that no part of it is taken for a
        // surname; so is a name with " and " in it, which would part two authors.
        const std::string inverted = InvertedName(author);
        const std::string name = BibTexText(inverted);
        const bool asOne = author.organisation || author.given.empty() ||
                           inverted.find(" and ") != std::string::npos;
        authors += authors.empty() ? "" : " and ";
        authors += asOne ? "{" + name + "}" : name;
    }
    if (!authors.empty()) {
        field("author", authors);
    }
    field("journal", BibTexText(std::string(magazine)));
    field("year", BibTexText(article.year));
    field("number", BibTexText(article.issue));
    field("pages",
          BibTexText(article.lastPage.empty() ? article.firstPage
                                              : article.firstPage + "--" + article.lastPage));
    if (!article.subjects.empty()) {
        field("keywords", BibTexText(KeywordList(article)));
    }
    // DOI and URL are read verbatim (url.sty, biblatex): escaping would change them. Only a
    // brace, which would unbalance the entry, is written as a URL writes it.
    const auto verbatim = [](const std::string& text) {
        std::string written;
        for (const char c : text) {
            written += c == '{'   ? std::string("%7B")
                       : c == '}' ? std::string("%7D")
                                  : std::string(1, c);
        }
        return written;
    };
    if (!article.doi.empty()) {
        field("doi", verbatim(article.doi));
    }
    if (!article.url.empty()) {
        field("url", verbatim(article.url));
    }
    if (!article.abstract.empty()) {
        field("abstract", BibTexText(article.abstract));
    }
    out += "}\n\n";
}

void AppendCslJson(std::string& out, const WholeArticle& article, std::string_view key,
                   std::string_view magazine) {
    out += "  {\"id\": " + JsonString(key) +
           ", \"type\": \"article-magazine\", \"title\": " + JsonString(article.title);
    const std::vector<DetailsAuthor> authors = NamedAuthors(article);
    if (!authors.empty()) {
        out += ", \"author\": [";
        for (std::size_t k = 0; k < authors.size(); ++k) {
            const DetailsAuthor& author = authors[k];
            out += k > 0 ? ", " : "";
            out += author.organisation || author.given.empty()
                       ? "{\"literal\": " + JsonString(author.family) + "}"
                       : "{\"family\": " + JsonString(author.family) +
                             ", \"given\": " + JsonString(author.given) + "}";
        }
        out += "]";
    }
    const std::string pages =
        article.lastPage.empty() ? article.firstPage : article.firstPage + "-" + article.lastPage;
    out += ", \"container-title\": " + JsonString(magazine) +
           ", \"issue\": " + JsonString(article.issue) + ", \"page\": " + JsonString(pages);
    if (!article.subjects.empty()) {
        out += ", \"keyword\": " + JsonString(KeywordList(article));
    }
    if (!article.doi.empty()) {
        out += ", \"DOI\": " + JsonString(article.doi);
    }
    if (!article.url.empty()) {
        out += ", \"URL\": " + JsonString(article.url);
    }
    if (!article.abstract.empty()) {
        out += ", \"abstract\": " + JsonString(article.abstract);
    }
    const std::optional<std::int32_t> year = WholeNumberOf(article.year);
    out += year ? ", \"issued\": {\"date-parts\": [[" + std::to_string(*year) + "]]}}"
                : ", \"issued\": {\"literal\": " + JsonString(article.year) + "}}";
}

}  // namespace

std::vector<std::string> ReferenceKeys(const ArticleTables& tables) {
    const auto count = static_cast<std::size_t>(tables.ArticleCount);
    std::vector<std::string> keys(count + 1);
    std::unordered_map<std::string, std::uint32_t> uses;
    uses.reserve(count);
    for (std::size_t record = 1; record <= count; ++record) {
        keys[record] = BaseKey(tables, record);
        ++uses[keys[record]];
    }
    // Keys that two articles share name their issue and page; copies of one article are
    // numbered in the order of the file.
    std::unordered_map<std::string, std::uint32_t> copies;
    for (std::size_t record = 1; record <= count; ++record) {
        if (uses[keys[record]] < 2) {
            continue;
        }
        std::string key = keys[record];
        for (const std::string_view part : {tables.Issues(record), tables.Pages(record)}) {
            key += '-';
            ForEachFoldedWord(part, [&key](std::string_view word) { key += word; });
        }
        const std::uint32_t copy = ++copies[key];
        keys[record] = copy == 1 ? key : key + "-" + std::to_string(copy);
    }
    return keys;
}

void WriteReferences(const ArticleTables& tables, std::span<const std::int32_t> records,
                     const std::vector<std::string>& keys, ReferenceFormat format,
                     std::string_view magazine, std::string& out,
                     const std::function<void(std::string&)>& flush,
                     const CatalogueDetails* details) {
    if (format == ReferenceFormat::CslJson) {
        out += "[\n";
    }
    bool first = true;
    for (const std::int32_t record : records) {
        const auto n = static_cast<std::size_t>(record);
        const WholeArticle article = WholeArticleOf(tables, record, details);
        switch (format) {
            case ReferenceFormat::Ris:
                AppendRis(out, article, magazine);
                break;
            case ReferenceFormat::BibTex:
                AppendBibTex(out, article, keys[n], magazine);
                break;
            case ReferenceFormat::CslJson:
                if (!first) {
                    out += ",\n";
                }
                AppendCslJson(out, article, keys[n], magazine);
                break;
        }
        first = false;
        if (out.size() >= FlushBytes) {
            flush(out);
        }
    }
    if (format == ReferenceFormat::CslJson) {
        out += first ? "]\n" : "\n]\n";
    }
    flush(out);
}

std::string BibTexText(std::string_view utf8) {
    std::string text;
    for (const char c : utf8) {
        switch (c) {
            // BibTeX counts every brace, escaped or not: a brace of the text is written as a
            // command, so that the field's own braces stay balanced whatever the text holds.
            case '{':
                text += "\\textbraceleft{}";
                break;
            case '}':
                text += "\\textbraceright{}";
                break;
            case '&':
            case '%':
            case '#':
            case '_':
            case '$':
                text += '\\';
                text += c;
                break;
            case '\\':
                text += "\\textbackslash{}";
                break;
            case '~':
                text += "\\textasciitilde{}";
                break;
            case '^':
                text += "\\textasciicircum{}";
                break;
            default:
                text += c;
        }
    }
    return text;
}

std::string JsonString(std::string_view utf8) {
    std::string text = "\"";
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            text += '\\';
            text += c;
        } else if (byte < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            text += escaped;
        } else {
            text += c;
        }
    }
    return text + "\"";
}

}  // namespace kwo

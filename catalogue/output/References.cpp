#include "catalogue/output/References.h"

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

std::string Utf8(std::string_view catalogueBytes) {
    return ShownUtf8FromCatalogue(catalogueBytes);
}

// The parts of one article's reference, in UTF-8.
struct ReferenceParts {
    std::string title;
    std::string forename;
    std::string surname;
    std::string year;
    std::string issue;
    std::string page;
    std::optional<std::int32_t> yearNumber;
};

ReferenceParts PartsOf(const ArticleTables& tables, std::size_t record) {
    return {Utf8(tables.Titles(record)),          Utf8(tables.Forenames(record)),
            Utf8(tables.Surnames(record)),        Utf8(Trimmed(tables.Years(record))),
            Utf8(Trimmed(tables.Issues(record))), Utf8(Trimmed(tables.Pages(record))),
            WholeNumberOf(tables.Years(record))};
}

// "Surname, Forename"; an organisation (no forename) as it stands: as every inverted name.
std::string InvertedName(const ReferenceParts& parts) {
    return kwo::InvertedName(parts.forename, parts.surname);
}

void AppendRis(std::string& out, const ReferenceParts& parts, std::string_view magazine) {
    // Tags of two letters, two blanks, a hyphen and a blank; each line ends in CR LF.
    const auto line = [&out](std::string_view tag, std::string_view value) {
        out += tag;
        out += "  - ";
        out += value;
        out += "\r\n";
    };
    line("TY", "MGZN");
    line("TI", parts.title);
    if (!parts.surname.empty()) {
        line("AU", InvertedName(parts));
    }
    line("PY", parts.year);
    line("JO", magazine);
    line("T2", magazine);
    line("IS", parts.issue);
    line("SP", parts.page);
    out += "ER  - \r\n\r\n";
}

void AppendBibTex(std::string& out, const ReferenceParts& parts, std::string_view key,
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
    field("title", BibTexText(parts.title));
    if (!parts.surname.empty()) {
        // An organisation's name in braces of its own, so that no part of it is taken for a
        // surname; so is a name with " and " in it, which would part two authors.
        const std::string name = BibTexText(InvertedName(parts));
        const bool asOne =
            parts.forename.empty() || InvertedName(parts).find(" and ") != std::string::npos;
        field("author", asOne ? "{" + name + "}" : name);
    }
    field("journal", BibTexText(std::string(magazine)));
    field("year", BibTexText(parts.year));
    field("number", BibTexText(parts.issue));
    field("pages", BibTexText(parts.page));
    out += "}\n\n";
}

void AppendCslJson(std::string& out, const ReferenceParts& parts, std::string_view key,
                   std::string_view magazine) {
    out += "  {\"id\": " + JsonString(key) +
           ", \"type\": \"article-magazine\", \"title\": " + JsonString(parts.title);
    if (!parts.surname.empty()) {
        out += parts.forename.empty()
                   ? ", \"author\": [{\"literal\": " + JsonString(parts.surname) + "}]"
                   : ", \"author\": [{\"family\": " + JsonString(parts.surname) +
                         ", \"given\": " + JsonString(parts.forename) + "}]";
    }
    out += ", \"container-title\": " + JsonString(magazine) +
           ", \"issue\": " + JsonString(parts.issue) + ", \"page\": " + JsonString(parts.page);
    out += parts.yearNumber
               ? ", \"issued\": {\"date-parts\": [[" + std::to_string(*parts.yearNumber) + "]]}}"
               : ", \"issued\": {\"literal\": " + JsonString(parts.year) + "}}";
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
                     const std::function<void(std::string&)>& flush) {
    if (format == ReferenceFormat::CslJson) {
        out += "[\n";
    }
    bool first = true;
    for (const std::int32_t record : records) {
        const auto n = static_cast<std::size_t>(record);
        const ReferenceParts parts = PartsOf(tables, n);
        switch (format) {
            case ReferenceFormat::Ris:
                AppendRis(out, parts, magazine);
                break;
            case ReferenceFormat::BibTex:
                AppendBibTex(out, parts, keys[n], magazine);
                break;
            case ReferenceFormat::CslJson:
                if (!first) {
                    out += ",\n";
                }
                AppendCslJson(out, parts, keys[n], magazine);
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

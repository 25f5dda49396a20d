#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kwo::web {

// The texts one after the other.
template <typename... Texts>
std::string Concat(const Texts&... texts) {
    std::string joined;
    (joined.append(std::string_view(texts)), ...);
    return joined;
}

// A count with its noun: "1 article", "2 articles".
inline std::string Counted(std::size_t count, const char* one, const char* many) {
    return Concat(std::to_string(count), " ", count == 1 ? one : many);
}

// Adds UTF-8 text to a page so that it shows as typed: the characters HTML reads as markup, in
// element content and in quoted attribute values alike, are written as character references.
// (The issue export's HTML fragment keeps its own three escapes: its bytes are fixed.)
void AppendHtml(std::string& page, std::string_view text);

// The same for the value of an attribute in single quotes, where a double quote is itself: a
// JSON value there takes a sixth of the room.
void AppendSingleQuotedValue(std::string& page, std::string_view text);

// Catalogue bytes (Windows-1252) added the same way, as UTF-8.
void AppendCatalogueText(std::string& page, std::string_view bytes);

// The opening of every page up to and including the start of its main content: the document
// type, the language, UTF-8, a viewport for small screens, the title, the shared style sheet,
// and the links home, to the issues, the authors and the titles. `root` leads from the page's
// folder to the catalogue's ("" or "../"); `head` is added to the page's head.
std::string PageStart(std::string_view title, std::string_view root, std::string_view head = {});

// The end of every page.
std::string PageEnd();

}  // namespace kwo::web

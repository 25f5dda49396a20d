#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/details/CatalogueDetails.h"
#include "catalogue/file/ArticleTables.h"

namespace kwo {

// The name of the magazine in references and on the web catalogue's pages, unless the user
// names it (`--title`).
inline constexpr std::string_view DefaultMagazineName = "KWO Quarterly";

// The formats that reference managers read.
enum class ReferenceFormat {
    Ris,      // RIS, one record of tagged lines an article (TY  - MGZN ... ER  - )
    BibTex,   // BibTeX, an @article an article
    CslJson,  // CSL-JSON, an array of article-magazine items
};

// The key of each article's reference, by record number (entry 0 empty): the first word of the
// surname, the year and the first word of the title (a leading The, A or An passed over),
// folded to ASCII ("muller2016ice"); where two articles would share one, each gets its issue
// and page behind it, and copies of one article a number after that. The same article keeps
// its key from one run to the next, and from one choice of articles to another.
std::vector<std::string> ReferenceKeys(const ArticleTables& tables);

// Writes the references of the records, in that order, in UTF-8, into `out`; `flush` is called
// whenever `out` has grown large, and once at the end, to take its text and empty it. Where
// `details` are given, each reference is of the whole article: every author, the page range,
// the subjects as keywords, DOI, URL and abstract.
void WriteReferences(const ArticleTables& tables, std::span<const std::int32_t> records,
                     const std::vector<std::string>& keys, ReferenceFormat format,
                     std::string_view magazine, std::string& out,
                     const std::function<void(std::string&)>& flush,
                     const CatalogueDetails* details = nullptr);

// A text as a BibTeX field holds it: the characters that would break the entry escaped.
std::string BibTexText(std::string_view utf8);

// A text as a JSON string holds it, quotes included.
std::string JsonString(std::string_view utf8);

}  // namespace kwo

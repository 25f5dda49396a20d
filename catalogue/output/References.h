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

// The key of each article's reference: the first word of the surname, the year and the first
// word of the title (a leading The, A or An passed over), folded to ASCII ("muller2016ice");
// where two articles would share one, each gets its issue and page behind it, and copies of one
// article a number after that. The same article keeps its key from one run to the next, and from
// one choice of articles to another. Only the keys that name issue and page are kept; the others
// are made again when asked for, so that a million articles hold no string each.
class ReferenceKeys {
  public:
    explicit ReferenceKeys(const ArticleTables& tables);
    // The keys of the references of one format: RIS names no key, so none are made for it (and
    // none may be asked for).
    ReferenceKeys(const ArticleTables& tables, ReferenceFormat format);
    // Record n's key, after the text `out` holds; safe from several threads at once.
    void Put(std::string& out, std::int32_t record) const;
    std::string Of(std::int32_t record) const;

  private:
    void Make();
    // Where a record whose key names issue and page stands among those records.
    std::size_t PlaceAmongNamed(std::int32_t record) const;

    const ArticleTables* tables_;
    bool made_ = false;
    // Whether each record's key names issue and page, a bit a record, with how many records
    // before each word of bits have such keys; and the copy number of each of those records, in
    // record order: a record's key is found without a search.
    std::vector<std::uint64_t> named_;
    std::vector<std::uint32_t> namedBefore_;
    std::vector<std::uint32_t> copyOfNamed_;
};

// Makes the keys' hashes take a handful of values, so that keys unlike as text share one, as
// they may by chance; or the full range again. For tests: the keys must come out the same.
void UseFewKeyHashesForTests(bool few);

// Writes the references of the records, in that order, in UTF-8; `flush` is called with each
// large piece of text, in order and from one thread at a time (not always the caller's), and
// once at the end, to take it and empty it (`out` holds what is not yet taken). Where `details`
// are given, each reference is of the whole article: every author, the page range, the subjects
// as keywords, DOI, URL and abstract. The references are made on several processors at once,
// while those made before are written; `progress(done, total)` is told how far they are, on the
// calling thread.
void WriteReferences(const ArticleTables& tables, std::span<const std::int32_t> records,
                     const ReferenceKeys& keys, ReferenceFormat format, std::string_view magazine,
                     std::string& out, const std::function<void(std::string&)>& flush,
                     const CatalogueDetails* details = nullptr,
                     const std::function<void(std::size_t, std::size_t)>& progress = {});

// A text as a BibTeX field holds it: the characters that would break the entry escaped.
std::string BibTexText(std::string_view utf8);

// A text as a JSON string holds it, quotes included.
std::string JsonString(std::string_view utf8);

}  // namespace kwo

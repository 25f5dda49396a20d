#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "catalogue/details/CatalogueDetails.h"
#include "catalogue/file/ArticleTables.h"
#include "web/PublishedArticles.h"
#include "web/Site.h"

namespace kwo::web {

// Where each author's entry stands on the author pages, for the issues' pages to link to.
struct AuthorEntries {
    // The entry of the author of these names (catalogue bytes): its letter page's code, a to z,
    // "0" for 0-9 and "_" for the rest, and its place in the page's list ("m12": the thirteenth
    // of authors/m.html); empty for a record without an author.
    const std::string& Of(std::string_view surname, std::string_view forename) const;
    std::unordered_map<std::string, std::string> byName;  // surname, DEL, forename: entry
};

// The browse pages of a web catalogue: titles.html and authors.html, which name the letters,
// and for each letter a page of the titles, or of the authors, that file under it as the printed
// index files them (titles/a.html, authors/a.html and so on; "0-9" for digits, "other" for the
// rest). Titles come in the order of their numbers, which is the order they file; authors in the
// order their names file, each with every article, newest issue first. The rows are drawn in the
// page from the search's texts (search/t) and, for the authors, from their lists in search/a:
// written out as pages, the two lists would take twice the room of all the issues' pages. Returns
// where each author's entry stands.
AuthorEntries WriteBrowsePages(const ArticleTables& tables, const PublishedArticles& articles,
                               const Site& site, const std::filesystem::path& folder);

// The subjects of a web catalogue: each term given to articles it shows, filed as the printed
// index files terms, with its articles newest issue first; the terms that lead to one of them
// ("See"), and each term's terms near it that are among them ("See also").
struct PublishedSubjects {
    struct Term {
        std::string term;  // UTF-8
        std::string key;   // TermFilingKey
        std::vector<std::uint32_t> ids;
        std::string see;  // the term it leads to, for a term given to no article
        std::vector<std::string> seeAlso;
    };
    std::vector<Term> terms;
    // Where each term's list is shown, from the catalogue's folder: "subjects/g.html#p3".
    std::unordered_map<std::string, std::string> addressOf;
    bool Empty() const { return terms.empty(); }
};
PublishedSubjects SubjectsOf(const PublishedArticles& articles, const CatalogueDetails* details);

// subjects.html, which names the letters, and for each letter a page of its terms, each with
// its articles and references (subjects/a.html and so on), drawn as the authors' are from their
// lists in search/v. Nothing where no article has a subject.
void WriteSubjectPages(const PublishedSubjects& subjects, const Site& site,
                       const std::filesystem::path& folder);

// Articles at least in a part of the authors' lists (an author is never split), and of the
// subjects' (three or so an article: larger parts keep a million articles' within the files a
// web catalogue may have).
inline constexpr std::size_t ArticlesPerAuthorPart = 2048;
inline constexpr std::size_t ArticlesPerSubjectPart = 8192;

}  // namespace kwo::web

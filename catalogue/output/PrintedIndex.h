#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "catalogue/details/CatalogueDetails.h"
#include "catalogue/file/ArticleTables.h"

namespace kwo {

// The years an index covers: from one to another, both included; none given, every year.
struct IndexYears {
    std::optional<std::int32_t> from;
    std::optional<std::int32_t> to;
    bool Covers(std::optional<std::int32_t> year) const;
};

// The sections an index prints, in this order.
struct IndexSections {
    bool authors = true;
    bool titles = true;
    bool subjects = true;
    bool operator==(const IndexSections&) const = default;
};

// The printed index of the articles of some years, in the order it is printed: the authors, each
// with their articles oldest first, the titles, each filed by the filing rule, and the subjects,
// each with its articles oldest first. Records only: the texts are read from the tables as they
// are printed.
struct PrintedIndex {
    // An author as the index files and prints the name: inverted, in UTF-8, and its filing key.
    struct Name {
        std::string shown;
        std::string key;
    };
    std::vector<Name> authorNames;  // one an author, in the order of authorStarts
    // The authors' articles, author after author by the filing key of the name (names that file
    // alike but are written otherwise are authors of their own), each author's oldest first.
    std::vector<std::int32_t> authorArticles;
    std::vector<std::uint32_t> authorStarts;  // where each author's articles begin; one more at
                                              // the end
    std::vector<std::int32_t> titles;         // by the filing key of the title
    // A term of the subjects, filed by the term (TermFilingKey): a term given to articles of
    // the years, with those terms near it that are given too ("See also"); or a term that leads
    // to such a term ("See"), which has no articles.
    struct Subject {
        std::string term;  // UTF-8
        std::string key;
        std::string see;  // the term it leads to; empty for a term given to articles
        std::vector<std::string> seeAlso;
    };
    std::vector<Subject> subjects;
    std::vector<std::int32_t> subjectArticles;  // subject after subject, each oldest first
    std::vector<std::uint32_t> subjectStarts;   // where each subject's begin; one more at the end
    IndexSections sections;
    // The details the index was built with, read as it is printed: every author of an article,
    // co-authors too, is filed, and whole titles and page ranges printed. None: the records'.
    const CatalogueDetails* details = nullptr;

    std::size_t AuthorCount() const { return authorStarts.empty() ? 0 : authorStarts.size() - 1; }
    std::span<const std::int32_t> ArticlesOf(std::size_t author) const {
        return std::span(authorArticles)
            .subspan(authorStarts[author], authorStarts[author + 1] - authorStarts[author]);
    }
    std::span<const std::int32_t> ArticlesOfSubject(std::size_t subject) const {
        return std::span(subjectArticles)
            .subspan(subjectStarts[subject], subjectStarts[subject + 1] - subjectStarts[subject]);
    }
};

// The index of the articles whose year the years cover. An article with no author is filed by its
// title alone. With `details`, which must outlive the index, each article is filed under every
// one of its authors and by its whole title, and under each of its subjects.
PrintedIndex BuildPrintedIndex(const ArticleTables& tables, const IndexYears& years,
                               const CatalogueDetails* details = nullptr,
                               const IndexSections& sections = {});

// The year a year field holds as an index counts years: four digits, 1000 to 9999. A blank or a
// typo ("224") holds none.
std::optional<std::int32_t> IndexYearOf(std::string_view yearText);

// The years of the articles, lowest and highest, as IndexYearOf reads them; none in a catalogue
// without such a year.
std::optional<std::pair<std::int32_t, std::int32_t>> YearsOf(const ArticleTables& tables);

// Whether the index holds no article at all, and what the user is told then, in UTF-8: "No
// articles of 1999", "No articles from 2000 to 2010", or "No articles to index".
bool IsEmpty(const PrintedIndex& index);
std::string NoArticlesIn(const IndexYears& years);

// The heading of an index, in UTF-8: "KWO Quarterly: Index 2016", or of the years from one to
// another ("2014–2016"); where the years are not given, those the catalogue holds.
std::string IndexHeading(std::string_view magazine, const IndexYears& years,
                         const std::optional<std::pair<std::int32_t, std::int32_t>>& present);

}  // namespace kwo

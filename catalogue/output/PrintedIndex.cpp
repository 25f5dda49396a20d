/*
 * Gathers the articles of the chosen years into an index of authors, titles and subjects, and
 * words its heading and its message for an empty result. BuildPrintedIndex walks the records once
 * for authors, subjects and the keys of whole titles, then again for the titles, and sorts each
 * list; FileSubjects does the subjects when there are details and that section is wanted. Authors
 * and subjects share one layout: a flat list of record numbers, and a list of starts with one
 * closing entry, so that group i runs from starts[i] up to, but not including, starts[i + 1].
 */
#include "catalogue/output/PrintedIndex.h"

#include <algorithm>
#include <tuple>
#include <unordered_map>

#include "catalogue/file/WholeNumbers.h"
#include "catalogue/output/Filing.h"
#include "catalogue/text/Windows1252.h"

namespace kwo {
namespace {

// Nothing for a year that is no number. Unlike IndexYearOf, it does not ask for four digits: "224"
// gives 224 here.
std::optional<std::int32_t> YearOf(const ArticleTables& tables, std::int32_t record) {
    return WholeNumberOf(tables.Years(static_cast<std::size_t>(record)));
}

// Oldest first: by year, issue and page as numbers, then as the file holds them.
auto AgeOf(const ArticleTables& tables, std::int32_t record) {
    const auto n = static_cast<std::size_t>(record);
    // A text that is no number counts as the largest value and so comes last: in one year, issue
    // 12 goes before issue "S1". The record number at the end keeps two articles from comparing
    // equal.
    return std::tuple(WholeNumberOf(tables.Years(n)).value_or(INT32_MAX),
                      WholeNumberOf(tables.Issues(n)).value_or(INT32_MAX),
                      WholeNumberOf(tables.Pages(n)).value_or(INT32_MAX), record);
}

// The subjects of the articles of the years, filed, each term's articles oldest first; the see
// and see-also references of the vocabulary that lead to terms among them.
void FileSubjects(const ArticleTables& tables, const CatalogueDetails& details,
                  std::vector<std::pair<std::string, std::int32_t>> given, PrintedIndex& index) {
    // Sorting brings equal terms together, which both the removal of repeats and the grouping
    // below need. Moon for records 7, 3 and 7 becomes Moon for 3 and 7, so an article that gives a
    // term twice is listed once under it.
    std::sort(given.begin(), given.end(), [&](const auto& a, const auto& b) {
        return std::tie(a.first, a.second) < std::tie(b.first, b.second);
    });
    given.erase(std::unique(given.begin(), given.end()), given.end());
    // Each term's articles, oldest first, term after term.
    std::vector<PrintedIndex::Subject> used;
    // articles[n] belongs to used[n]: whatever adds to one must add to the other.
    std::vector<std::vector<std::int32_t>> articles;
    for (std::size_t at = 0; at < given.size(); ++at) {
        if (at == 0 || given[at].first != given[at - 1].first) {
            used.push_back(
                {given[at].first, TermFilingKey(CatalogueFromUtf8(given[at].first)), {}, {}});
            articles.emplace_back();
        }
        articles.back().push_back(given[at].second);
    }
    // Holds only the terms that have articles. It is filled before the see entries are added to
    // `used` and not extended afterwards, so a reference leading to a mere see entry is left out.
    std::unordered_map<std::string, std::size_t> usedAt;
    for (std::size_t n = 0; n < used.size(); ++n) {
        usedAt.emplace(used[n].term, n);
    }
    const auto isUsed = [&](const std::string& term) { return usedAt.contains(term); };
    const SubjectReferences references = details.References();
    for (const auto& [term, other] : references.seeAlso) {  // by term, then other
        if (const auto at = usedAt.find(term); at != usedAt.end() && isUsed(other)) {
            used[at->second].seeAlso.push_back(other);
        }
    }
    // Positions are sorted instead of the subjects themselves, so that `used` and `articles` stay
    // in step.
    std::vector<std::size_t> order(used.size());
    for (std::size_t n = 0; n < order.size(); ++n) {
        order[n] = n;
    }
    // A see entry is made only for a term without articles of its own that leads to a term with
    // some. Its empty list of articles keeps the two vectors level.
    for (const auto& [term, leadsTo] : references.see) {
        if (isUsed(leadsTo) && !isUsed(term)) {
            used.push_back({term, TermFilingKey(CatalogueFromUtf8(term)), leadsTo, {}});
            articles.emplace_back();
            order.push_back(used.size() - 1);
        }
    }
    // Different terms can fold to the same key; the term itself then decides, so the order does
    // not hang on the sort.
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return std::tie(used[a].key, used[a].term) < std::tie(used[b].key, used[b].term);
    });
    for (const std::size_t n : order) {
        std::sort(articles[n].begin(), articles[n].end(), [&](std::int32_t a, std::int32_t b) {
            return AgeOf(tables, a) < AgeOf(tables, b);
        });
        // The start is noted before the articles are added. Subjects with 2, 0 and 3 articles give
        // the starts 0, 2, 2 and, with the closing entry, 5; a see entry is a group of length 0.
        index.subjectStarts.push_back(static_cast<std::uint32_t>(index.subjectArticles.size()));
        index.subjectArticles.insert(index.subjectArticles.end(), articles[n].begin(),
                                     articles[n].end());
        // Moving is possible because each position occurs once in `order`.
        index.subjects.push_back(std::move(used[n]));
    }
    index.subjectStarts.push_back(static_cast<std::uint32_t>(index.subjectArticles.size()));
}

}  // namespace

// Without bounds every article is covered, even one whose year is no number. With either bound the
// year must be a number, and the bounds themselves are included: from 1990 alone takes 1990 and
// 2005 but not "S1".
bool IndexYears::Covers(std::optional<std::int32_t> year) const {
    if (!from && !to) {
        return true;
    }
    return year && (!from || *year >= *from) && (!to || *year <= *to);
}

PrintedIndex BuildPrintedIndex(const ArticleTables& tables, const IndexYears& years,
                               const CatalogueDetails* details, const IndexSections& sections) {
    // Lives until the function returns, so it spans the reading of the articles' details and that
    // of the references in FileSubjects.
    const CatalogueDetails::BatchedReads batched(details);
    PrintedIndex index;
    index.details = details;
    index.sections = sections;
    std::vector<std::pair<std::string, std::int32_t>> subjectsGiven;  // (term, record)
    // Filed by key; then the name as the record holds it and as it is printed, so that each
    // author's articles lie together; then oldest first. The keys are made once and let go once
    // the articles are in order.
    struct Filed {
        std::string key;
        std::string family;  // catalogue bytes
        std::string given;
        std::string shown;  // UTF-8, inverted
        std::int32_t record;
    };
    std::vector<Filed> filed;
    const auto hasDetails = [details](std::int32_t record) {
        return details != nullptr && details->Has(record);
    };
    // The filing keys of the whole titles, made while each article's details are read for its
    // authors, so that they are read once.
    std::vector<std::string> wholeTitleKeys(
        details != nullptr ? static_cast<std::size_t>(tables.ArticleCount) + 1 : 0);
    for (std::int32_t record = 1; record <= tables.ArticleCount; ++record) {
        const auto n = static_cast<std::size_t>(record);
        if (!years.Covers(YearOf(tables, record))) {
            continue;
        }
        // Where an article has details, its authors come from them alone, one entry for each; the
        // record's own name fields are not added.
        if (hasDetails(record)) {
            WholeArticle whole = WholeArticleOf(tables, record, details);
            wholeTitleKeys[n] = TitleFilingKey(CatalogueFromUtf8(whole.title));
            if (sections.subjects) {
                for (std::string& term : whole.subjects) {
                    subjectsGiven.emplace_back(std::move(term), record);
                }
            }
            for (const DetailsAuthor& author : whole.authors) {
                std::string given = CatalogueFromUtf8(author.given);
                std::string family = CatalogueFromUtf8(author.family);
                std::string key = NameFilingKey(given, family);
                // The key is made before the names are moved away. The printed form comes from the
                // UTF-8 names, not from the catalogue bytes, so letters that those bytes cannot
                // hold still print.
                filed.push_back({std::move(key), std::move(family), std::move(given),
                                 InvertedName(author.given, author.family), record});
            }
        } else if (!(tables.Surnames(n).empty() && tables.Forenames(n).empty())) {
            // One entry from the record's own fields; a record with both names empty gets no
            // author entry.
            filed.push_back(
                {NameFilingKey(tables.Forenames(n), tables.Surnames(n)),
                 std::string(tables.Surnames(n)), std::string(tables.Forenames(n)),
                 ShownUtf8FromCatalogue(InvertedName(tables.Forenames(n), tables.Surnames(n))),
                 record});
        }
    }
    // Must compare the same fields that the sort below puts ahead of age, or one author's articles
    // could split into several groups. Åström and Astrom share a key but remain two authors, as
    // their names differ.
    const auto sameAuthor = [](const Filed& a, const Filed& b) {
        return a.key == b.key && a.family == b.family && a.given == b.given && a.shown == b.shown;
    };
    std::sort(filed.begin(), filed.end(), [&](const Filed& a, const Filed& b) {
        if (a.key != b.key) {
            return a.key < b.key;
        }
        if (std::pair(a.family, a.given) != std::pair(b.family, b.given)) {
            return std::pair(a.family, a.given) < std::pair(b.family, b.given);
        }
        if (a.shown != b.shown) {
            return a.shown < b.shown;
        }
        return AgeOf(tables, a.record) < AgeOf(tables, b.record);
    });
    index.authorArticles.reserve(filed.size());
    for (std::size_t at = 0; at < filed.size(); ++at) {
        // A new author begins where the entry differs from the one before. Three entries, the
        // first two by one author, give the starts 0 and 2, and the closing entry 3.
        if (at == 0 || !sameAuthor(filed[at], filed[at - 1])) {
            index.authorStarts.push_back(static_cast<std::uint32_t>(at));
            index.authorNames.push_back({filed[at].shown, filed[at].key});
        }
        index.authorArticles.push_back(filed[at].record);
    }
    index.authorStarts.push_back(static_cast<std::uint32_t>(filed.size()));
    filed.clear();
    std::vector<std::pair<std::string, std::int32_t>> titles;
    for (std::int32_t record = 1; record <= tables.ArticleCount; ++record) {
        if (years.Covers(YearOf(tables, record))) {
            const auto n = static_cast<std::size_t>(record);
            // The first walk filled this key under the same two tests, the years and hasDetails;
            // if the tests came to differ, an article could file under an empty key. Each record
            // comes by once here, so its key can be moved out.
            titles.emplace_back(hasDetails(record) ? std::move(wholeTitleKeys[n])
                                                   : TitleFilingKey(tables.Titles(n)),
                                record);
        }
    }
    // Pairs compare by key, then by record number, so titles that file alike stand in the order of
    // the file.
    std::sort(titles.begin(), titles.end());
    index.titles.reserve(titles.size());
    for (const auto& [key, record] : titles) {
        index.titles.push_back(record);
    }
    if (details != nullptr && sections.subjects) {
        FileSubjects(tables, *details, std::move(subjectsGiven), index);
    }
    return index;
}

std::optional<std::int32_t> IndexYearOf(std::string_view yearText) {
    const std::optional<std::int32_t> year = WholeNumberOf(yearText);
    // The limits apply to the number: 1000 and 9999 pass, 999 and 10000 give nothing.
    return year && *year >= 1000 && *year <= 9999 ? year : std::nullopt;
}

std::optional<std::pair<std::int32_t, std::int32_t>> YearsOf(const ArticleTables& tables) {
    std::optional<std::pair<std::int32_t, std::int32_t>> range;
    for (std::int32_t record = 1; record <= tables.ArticleCount; ++record) {
        if (const std::optional<std::int32_t> year =
                IndexYearOf(tables.Years(static_cast<std::size_t>(record)))) {
            // The first usable year sets both ends and later ones widen them: 1999, 1987, 2003 end
            // as 1987 and 2003. Nothing is returned when no record has a four-digit year, and a
            // year such as "224" does not stretch the range.
            range = range ? std::pair(std::min(range->first, *year), std::max(range->second, *year))
                          : std::pair(*year, *year);
        }
    }
    return range;
}

bool IsEmpty(const PrintedIndex& index) {
    // Titles are gathered whatever sections are asked for, so this holds for an index without
    // subjects too.
    return index.titles.empty();  // every article chosen has its title there
}

std::string NoArticlesIn(const IndexYears& years) {
    if (!years.from && !years.to) {
        return "No articles to index";
    }
    if (years.from && years.to && *years.from == *years.to) {
        return "No articles of " + std::to_string(*years.from);
    }
    // From 1990 alone reads "No articles from 1990"; with 1995 as the other bound, " to 1995"
    // follows.
    return "No articles" + (years.from ? " from " + std::to_string(*years.from) : "") +
           (years.to ? " to " + std::to_string(*years.to) : "");
}

std::string IndexHeading(std::string_view magazine, const IndexYears& years,
                         const std::optional<std::pair<std::int32_t, std::int32_t>>& present) {
    std::string heading(magazine);
    heading += ": Index";
    // A bound the user left open is taken from the years present: from 1990, with 1985 to 2003
    // present, gives 1990–2003. If an end is still unknown, the heading stops after "Index"; equal
    // ends print as a single year.
    const std::optional<std::int32_t> from = years.from ? years.from
                                             : present  ? std::optional(present->first)
                                                        : std::nullopt;
    const std::optional<std::int32_t> to = years.to  ? years.to
                                           : present ? std::optional(present->second)
                                                     : std::nullopt;
    if (from && to) {
        // Appended piece by piece: GCC 12 warns of an overlap that " " + a number cannot have.
        heading += ' ';
        heading += std::to_string(*from);
        if (*to != *from) {
            heading += "\u2013";
            heading += std::to_string(*to);
        }
    }
    return heading;
}

}  // namespace kwo

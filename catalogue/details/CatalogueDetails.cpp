/*
 * Joins the stored details to the records of the tables. The link is rows_, where position n - 1
 * holds the store row of record n, or 0 for none; RecordOfRow goes the other way over a sorted
 * list built when first needed. Queries that start from the store pass through one of these, so
 * rows bound to no record drop out. PutWholeArticle lays an article's details over the record's
 * own text.
 */
#include "catalogue/details/CatalogueDetails.h"

#include <algorithm>
#include <unordered_map>

#include "catalogue/details/DetailsChange.h"
#include "catalogue/text/Windows1252.h"

namespace kwo {

std::unique_ptr<CatalogueDetails> CatalogueDetails::Of(const std::string& cataloguePath,
                                                       const ArticleTables& tables) {
    std::unique_ptr<DetailsStore> store =
        DetailsStore::Open(cataloguePath, DetailsStore::Access::Read);
    if (!store) {
        return nullptr;
    }
    // Bound before the store is moved into the new object, while it can still be read here.
    std::vector<std::int64_t> rows = BindRows(*store, tables).rowAt;
    return std::unique_ptr<CatalogueDetails>(
        new CatalogueDetails(std::move(store), std::move(rows)));
}

bool CatalogueDetails::Has(std::int32_t n) const {
    // The lower bound is tested first, so that n - 1 cannot turn into a huge index.
    return n >= 1 && static_cast<std::size_t>(n) <= rows_.size() &&
           rows_[static_cast<std::size_t>(n - 1)] != 0;
}

bool CatalogueDetails::HoldsAny() const {
    return std::any_of(rows_.begin(), rows_.end(), [](std::int64_t row) { return row != 0; });
}

std::optional<ArticleDetails> CatalogueDetails::Of(std::int32_t n) const {
    if (!Has(n)) {
        return std::nullopt;
    }
    return store_->DetailsOf(rows_[static_cast<std::size_t>(n - 1)]);
}

std::int32_t CatalogueDetails::RecordOfRow(std::int64_t row) const {
    // An empty list means not built yet. The first call fills it, although the method is const.
    if (recordOfRow_.empty()) {
        for (std::size_t k = 0; k < rows_.size(); ++k) {
            if (rows_[k] != 0) {
                recordOfRow_.emplace_back(rows_[k], static_cast<std::int32_t>(k + 1));
            }
        }
        std::sort(recordOfRow_.begin(), recordOfRow_.end());
    }
    // Records count from 1, so (row, 0) sorts before the row's own pair. With rows_ {7, 0, 3} the
    // list is (3, 3), (7, 1): row 7 gives record 1, while row 5 also lands on (7, 1), differs and
    // gives 0.
    const auto bound =
        std::lower_bound(recordOfRow_.begin(), recordOfRow_.end(), std::pair(row, std::int32_t{0}));
    return bound != recordOfRow_.end() && bound->first == row ? bound->second : 0;
}

void CatalogueDetails::ForEachCoAuthor(
    const std::function<void(std::int32_t record, const DetailsAuthor& author)>& each) const {
    store_->ForEachAuthorFrom(1, [&](AuthorPlace place, const DetailsAuthor& author) {
        if (const std::int32_t record = RecordOfRow(place.article); record != 0) {
            each(record, author);  // a row set aside names no record
        }
    });
}

std::vector<std::pair<std::string, std::int64_t>> CatalogueDetails::SubjectCounts() const {
    // The rows bound to an article: details set aside give their articles no subjects.
    std::vector<bool> bound;
    for (const std::int64_t row : rows_) {
        if (row > 0) {
            const auto at = static_cast<std::size_t>(row);
            // Only ever grows, since rows_ need not be in ascending order.
            bound.resize(std::max(bound.size(), at + 1), false);
            bound[at] = true;
        }
    }
    std::unordered_map<std::string, std::int64_t> counts;
    store_->ForEachSubject([&](std::int64_t row, std::string term) {
        // The store may name rows beyond the highest bound one, so the size is tested before the
        // flag is read.
        if (static_cast<std::size_t>(row) < bound.size() && bound[static_cast<std::size_t>(row)]) {
            ++counts[std::move(term)];
        }
    });
    std::vector<std::pair<std::string, std::int64_t>> terms(counts.begin(), counts.end());
    // The map has no order of its own. Each term occurs once, so the counts never decide the
    // order.
    std::sort(terms.begin(), terms.end());
    return terms;
}

std::vector<std::pair<std::string, std::int32_t>> CatalogueDetails::SubjectsGiven() const {
    std::vector<std::pair<std::string, std::int32_t>> given;
    store_->ForEachSubject([&](std::int64_t row, std::string term) {
        // Gives one pair for each subject of a bound row, in the order the store yields them, with
        // nothing merged or sorted.
        if (const std::int32_t record = RecordOfRow(row); record != 0) {
            given.emplace_back(std::move(term), record);
        }
    });
    return given;
}

std::vector<std::int32_t> CatalogueDetails::RecordsWithSubject(const std::string& term) const {
    const std::vector<std::int64_t> rows = store_->RowsWithSubject(term);  // in order
    std::vector<std::int32_t> records;
    // Walking rows_ instead of the found rows yields the records in ascending order. The binary
    // search relies on the found rows being ascending.
    for (std::size_t k = 0; k < rows_.size(); ++k) {
        if (rows_[k] != 0 && std::binary_search(rows.begin(), rows.end(), rows_[k])) {
            records.push_back(static_cast<std::int32_t>(k + 1));
        }
    }
    return records;
}

std::string SpokenAuthors(const std::vector<DetailsAuthor>& authors) {
    std::string spoken;
    for (std::size_t k = 0; k < authors.size(); ++k) {
        // Gives "A", "A and B" or "A, B and C".
        spoken += k == 0 ? "" : k + 1 == authors.size() ? " and " : ", ";
        const DetailsAuthor& author = authors[k];
        // Without a given name the family name stands alone, with no leading space.
        spoken += author.given.empty() ? author.family : author.given + " " + author.family;
    }
    return spoken;
}

WholeArticle WholeArticleOf(const ArticleTables& tables, std::int32_t n,
                            const CatalogueDetails* details) {
    WholeArticle article;
    // Without details the article is the record's text alone.
    PutWholeArticle(article, tables, n, details != nullptr ? details->Of(n) : std::nullopt);
    return article;
}

namespace {

// The record's text as shown, into `into`, whose room is used again.
void PutShown(std::string& into, std::string_view bytes) {
    // Room for the worst case, as a Windows-1252 character takes at most three bytes in UTF-8: the
    // euro sign is E2 82 AC. The second resize cuts the text to what was written.
    into.resize(bytes.size() * 3);
    into.resize(
        static_cast<std::size_t>(PutShownUtf8FromCatalogue(into.data(), bytes) - into.data()));
}

}  // namespace

// The article may still hold an earlier one, whose strings lend their room. Each field must
// therefore be set or cleared on every call.
void PutWholeArticle(WholeArticle& article, const ArticleTables& tables, std::int32_t n,
                     std::optional<ArticleDetails> details) {
    const auto i = static_cast<std::size_t>(n);
    PutShown(article.title, tables.Titles(i));
    const std::string_view forename = tables.Forenames(i);
    const std::string_view surname = tables.Surnames(i);
    if (!surname.empty() || !forename.empty()) {
        article.authors.resize(1);
        DetailsAuthor& author = article.authors.front();
        PutShown(author.given, forename);
        PutShown(author.family, surname);
        // A record with a surname but no forename is taken for an organisation. The flag is set
        // either way, because the author may be left from an earlier call.
        author.organisation = forename.empty();
    } else {
        article.authors.clear();
    }
    PutShown(article.firstPage, Trimmed(tables.Pages(i)));
    PutShown(article.year, Trimmed(tables.Years(i)));
    PutShown(article.issue, Trimmed(tables.Issues(i)));
    // Cleared before the early return, or an article without details would keep those of the one
    // before.
    article.lastPage.clear();
    article.subjects.clear();
    article.doi.clear();
    article.url.clear();
    article.abstract.clear();
    if (!details) {
        return;
    }
    // An empty title or author list leaves what the record gave.
    if (!details->title.empty()) {
        article.title = std::move(details->title);
    }
    if (!details->authors.empty()) {
        article.authors = std::move(details->authors);
    }
    // The record has no counterpart to these, so they are taken over even when empty.
    article.lastPage = std::move(details->lastPage);
    article.subjects = std::move(details->subjects);
    article.doi = std::move(details->doi);
    article.url = std::move(details->url);
    article.abstract = std::move(details->abstract);
}

}  // namespace kwo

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
    std::vector<std::int64_t> rows = BindRows(*store, tables).rowAt;
    return std::unique_ptr<CatalogueDetails>(
        new CatalogueDetails(std::move(store), std::move(rows)));
}

bool CatalogueDetails::Has(std::int32_t n) const {
    return n >= 1 && static_cast<std::size_t>(n) <= rows_.size() &&
           rows_[static_cast<std::size_t>(n - 1)] != 0;
}

std::optional<ArticleDetails> CatalogueDetails::Of(std::int32_t n) const {
    if (!Has(n)) {
        return std::nullopt;
    }
    return store_->DetailsOf(rows_[static_cast<std::size_t>(n - 1)]);
}

std::int32_t CatalogueDetails::RecordOfRow(std::int64_t row) const {
    if (recordOfRow_.empty()) {
        for (std::size_t k = 0; k < rows_.size(); ++k) {
            if (rows_[k] != 0) {
                recordOfRow_.emplace_back(rows_[k], static_cast<std::int32_t>(k + 1));
            }
        }
        std::sort(recordOfRow_.begin(), recordOfRow_.end());
    }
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
            bound.resize(std::max(bound.size(), at + 1), false);
            bound[at] = true;
        }
    }
    std::unordered_map<std::string, std::int64_t> counts;
    store_->ForEachSubject([&](std::int64_t row, std::string term) {
        if (static_cast<std::size_t>(row) < bound.size() && bound[static_cast<std::size_t>(row)]) {
            ++counts[std::move(term)];
        }
    });
    std::vector<std::pair<std::string, std::int64_t>> terms(counts.begin(), counts.end());
    std::sort(terms.begin(), terms.end());
    return terms;
}

std::vector<std::pair<std::string, std::int32_t>> CatalogueDetails::SubjectsGiven() const {
    std::vector<std::pair<std::string, std::int32_t>> given;
    store_->ForEachSubject([&](std::int64_t row, std::string term) {
        if (const std::int32_t record = RecordOfRow(row); record != 0) {
            given.emplace_back(std::move(term), record);
        }
    });
    return given;
}

std::vector<std::int32_t> CatalogueDetails::RecordsWithSubject(const std::string& term) const {
    const std::vector<std::int64_t> rows = store_->RowsWithSubject(term);  // in order
    std::vector<std::int32_t> records;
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
        spoken += k == 0 ? "" : k + 1 == authors.size() ? " and " : ", ";
        const DetailsAuthor& author = authors[k];
        spoken += author.given.empty() ? author.family : author.given + " " + author.family;
    }
    return spoken;
}

WholeArticle WholeArticleOf(const ArticleTables& tables, std::int32_t n,
                            const CatalogueDetails* details) {
    const auto i = static_cast<std::size_t>(n);
    WholeArticle article;
    article.title = ShownUtf8FromCatalogue(tables.Titles(i));
    const std::string forename = ShownUtf8FromCatalogue(tables.Forenames(i));
    const std::string surname = ShownUtf8FromCatalogue(tables.Surnames(i));
    if (!surname.empty() || !forename.empty()) {
        article.authors.push_back({forename, surname, forename.empty()});
    }
    article.firstPage = ShownUtf8FromCatalogue(Trimmed(tables.Pages(i)));
    article.year = ShownUtf8FromCatalogue(Trimmed(tables.Years(i)));
    article.issue = ShownUtf8FromCatalogue(Trimmed(tables.Issues(i)));
    if (details == nullptr) {
        return article;
    }
    std::optional<ArticleDetails> more = details->Of(n);
    if (!more) {
        return article;
    }
    if (!more->title.empty()) {
        article.title = std::move(more->title);
    }
    if (!more->authors.empty()) {
        article.authors = std::move(more->authors);
    }
    article.lastPage = std::move(more->lastPage);
    article.subjects = std::move(more->subjects);
    article.doi = std::move(more->doi);
    article.url = std::move(more->url);
    article.abstract = std::move(more->abstract);
    return article;
}

}  // namespace kwo

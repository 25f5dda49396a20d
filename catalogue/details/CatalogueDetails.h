#pragma once

// Every article's details at once, for the outputs that go through the whole catalogue (the
// references, the web catalogue, the printed index, find): the rows bound to the tables' records
// in one pass, each article's details read when asked for.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "catalogue/details/ArticleDetails.h"
#include "catalogue/details/DetailsStore.h"
#include "catalogue/file/ArticleTables.h"

namespace kwo {

class CatalogueDetails {
  public:
    // The details of the catalogue at that path bound to its loaded tables; none where it has
    // no details file.
    static std::unique_ptr<CatalogueDetails> Of(const std::string& cataloguePath,
                                                const ArticleTables& tables);

    // The details of record n, where it has any.
    std::optional<ArticleDetails> Of(std::int32_t n) const;

    // While one is held, the reads of Of go in batches (DetailsStore::ReadInBatches): for an
    // output that reads every article's details, never for a reader that stays open.
    class BatchedReads {
      public:
        explicit BatchedReads(const CatalogueDetails* details) : details_(details) {
            if (details_ != nullptr) {
                details_->store_->ReadInBatches(true);
            }
        }
        ~BatchedReads() {
            if (details_ != nullptr) {
                details_->store_->ReadInBatches(false);
            }
        }
        BatchedReads(const BatchedReads&) = delete;
        BatchedReads& operator=(const BatchedReads&) = delete;

      private:
        const CatalogueDetails* details_;
    };
    bool Has(std::int32_t n) const;
    // Whether any record has details.
    bool HoldsAny() const;
    // Every author after the first of each article with details, with its record, in the
    // store's order: one pass over the store, not one read an article.
    void ForEachCoAuthor(
        const std::function<void(std::int32_t record, const DetailsAuthor& author)>& each) const;

    // Every subject the articles are given, with the number of articles given it, by the term's
    // bytes; and the references between terms.
    std::vector<std::pair<std::string, std::int64_t>> SubjectCounts() const;
    SubjectReferences References() const { return store_->References(); }
    // Every subject given to a record, as (term, record), by the store's rows.
    std::vector<std::pair<std::string, std::int32_t>> SubjectsGiven() const;
    // The records given the term, in record order.
    std::vector<std::int32_t> RecordsWithSubject(const std::string& term) const;

  private:
    CatalogueDetails(std::unique_ptr<DetailsStore> store, std::vector<std::int64_t> rows)
        : store_(std::move(store)), rows_(std::move(rows)) {}
    // The record a row is bound to, 0 for none.
    std::int32_t RecordOfRow(std::int64_t row) const;

    std::unique_ptr<DetailsStore> store_;
    std::vector<std::int64_t> rows_;  // rows_[n - 1]: the row of record n, 0 for none
    // (row, record) of every bound row, by row; made when first asked for.
    mutable std::vector<std::pair<std::int64_t, std::int32_t>> recordOfRow_;
};

// Whether there are details and any record has some: where not, nothing reads the details file,
// and work on several threads may go on at once.
inline bool HoldsAnyDetails(const CatalogueDetails* details) {
    return details != nullptr && details->HoldsAny();
}

// An article as every output beyond the list's own uses it, in UTF-8: the whole title, every
// author, the page range, subjects, identifiers, the abstract; from the record where it has no
// details.
struct WholeArticle {
    std::string title;
    std::vector<DetailsAuthor> authors;
    std::string firstPage;
    std::string lastPage;  // empty for an article of one page
    std::string year;
    std::string issue;
    std::vector<std::string> subjects;
    std::string doi;
    std::string url;
    std::string abstract;
};

// The authors as a reader says them, in UTF-8: "Ann Lee, Bo Kim and ESA".
std::string SpokenAuthors(const std::vector<DetailsAuthor>& authors);

// Record n as a whole article, with its details where `details` has them.
WholeArticle WholeArticleOf(const ArticleTables& tables, std::int32_t n,
                            const CatalogueDetails* details);

// The same into `article`, whose room is used again, from details read already (none: the
// record alone): for outputs that make a great many on several threads at once.
void PutWholeArticle(WholeArticle& article, const ArticleTables& tables, std::int32_t n,
                     std::optional<ArticleDetails> details);

}  // namespace kwo

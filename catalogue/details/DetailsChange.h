#pragma once

// A change of the catalogue file by this program, and what it does to the articles' details.
// The change is told its edits in the old file's positions, then:
//   1. Prepare, before the catalogue is written: the rows of the records it touches get their
//      new keys, and the details it brings their rows, all pending, in one transaction;
//   2. the catalogue is written as it always is;
//   3. Commit, once the catalogue holds the change: the pending keys become the keys.
// Left without Commit, it settles the change by what the catalogue holds: abandoned where the
// write failed, committed where the catalogue took it before a later step failed. A process killed
// anywhere in between leaves the pending change, which the next writer settles (SettleDetails):
// committed where the catalogue holds it, abandoned where it does not. Every article thus keeps
// its own details, and none is lost. Every change is kept in the history of the details file
// (History.h), made where there is none yet, in the same pending step: the entry is settled
// with the change.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "catalogue/details/ArticleDetails.h"
#include "catalogue/details/DetailsStore.h"
#include "catalogue/file/ArticleRecord.h"
#include "catalogue/file/ArticleTables.h"
#include "catalogue/file/RecordFile.h"

namespace kwo {

class DetailsChange {
  public:
    explicit DetailsChange(std::string cataloguePath);
    ~DetailsChange();
    DetailsChange(const DetailsChange&) = delete;
    DetailsChange& operator=(const DetailsChange&) = delete;

    // The record `old` at `position` is removed.
    void Delete(std::int64_t position, const ArticleRecord& old);
    // `record` is put before the old file's record at `position` (the old count: after the
    // last), with those details (none: it has none).
    void Insert(std::int64_t position, const ArticleRecord& record,
                const std::optional<ArticleDetails>& details);
    // The record `old` at `position` becomes `record`, with those details; without, it keeps
    // the details it had.
    void Overwrite(std::int64_t position, const ArticleRecord& old, const ArticleRecord& record,
                   const std::optional<ArticleDetails>& details);

    // Room for that many edits told after, as an import tells them.
    void Reserve(std::size_t edits) { edits_.reserve(edits_.size() + edits); }

    // What the history calls the change ("import of 214 articles from spring.tsv"); without,
    // it is told from the edits ("delete of 'Ferns'"). A revert names the change it takes back.
    void Describe(std::string what, std::optional<std::int64_t> reverts = std::nullopt);

    // Writes the pending rows; `file` is the catalogue before the change, of `count` records.
    void Prepare(const RecordFile& file, std::int64_t count);
    void Commit();
    // The change's entry in the history, once prepared.
    std::int64_t HistoryEntryId() const { return entry_; }

    // The details of the article at that old position that the change removes or replaces,
    // as they were (empty where it had none): what an undo gives back.
    ArticleDetails DetailsLeaving(std::int64_t position) const;

  private:
    struct Edit {
        enum class Kind { Delete, Insert, Overwrite };
        Kind kind;
        std::int64_t position;
        ArticleRecord old{};
        ArticleRecord record{};
        // Shared, not held: an import tells a million edits, nearly all without details.
        std::shared_ptr<const ArticleDetails> details;
    };
    bool BringsDetails() const;
    // The history's edits of the edits told, from `begin` to `end`.
    void HistoryEditsOf(std::size_t begin, std::size_t end, std::vector<HistoryEdit>& edits) const;
    // Writes the change's entry in the history, settled with the pending change.
    std::int64_t AddHistoryOfChange(std::int64_t change);

    std::string cataloguePath_;
    std::vector<Edit> edits_;
    std::unique_ptr<DetailsStore> store_;
    std::int64_t change_ = 0;  // the pending change, 0 before Prepare or where none was needed
    std::unordered_map<std::int64_t, ArticleDetails> leaving_;  // by old position
    std::string what_;
    std::optional<std::int64_t> reverts_;
    std::int64_t entry_ = 0;
};

// Settles a change of ours that was cut short: committed where the catalogue (its file, of
// `count` records) holds it, abandoned otherwise. For a writer, under the catalogue's lock.
void SettleDetails(DetailsStore& store, const RecordFile& file, std::int64_t count);

// The pending change the catalogue at that path holds already (its writer was stopped before it
// settled it), or 0: what a reader of the history takes as settled.
std::int64_t ReachedPendingChange(const DetailsStore& store, const std::string& cataloguePath);

// Whether the loaded tables hold the pending change: how a reader, which writes nothing, sees
// the details of the catalogue it loaded.
bool ChangeReached(const PendingChange& change, const ArticleTables& tables);

// The details of record n of the loaded tables, or none: the rows of its bytes, the one of its
// place among the records of those bytes, unless the count of those records is not what it was
// when the row was bound (then which is which is not known, and the row is set aside).
std::optional<ArticleDetails> DetailsOfArticle(const DetailsStore& store,
                                               const ArticleTables& tables, std::int32_t n);

// The rows of the store bound to the records of the loaded tables: rowAt[p] the row of the
// record at position p (from 0; 0 where it has none), and the rows bound to none, in the order
// they were made. The one rule of binding for every reader of all the rows.
struct BoundRows {
    std::vector<std::int64_t> rowAt;
    std::vector<DetailsRow> unbound;
};
BoundRows BindRows(const DetailsStore& store, const ArticleTables& tables);
// The same of the catalogue's file, of `count` records, read a block at a time.
BoundRows BindRows(const DetailsStore& store, const RecordFile& file, std::int64_t count);

// The rows bound to no record of the tables, in the order they were made: set aside, or their
// article changed or vanished, or the count of records of their bytes changed so that which is
// theirs is not known. They are kept for the user to attach or drop.
std::vector<DetailsRow> UnboundRows(const DetailsStore& store, const ArticleTables& tables);
// The same of the catalogue's file, of `count` records, read a block at a time.
std::vector<DetailsRow> UnboundRows(const DetailsStore& store, const RecordFile& file,
                                    std::int64_t count);

// The id of the row of record n, where it has one (as DetailsOfArticle finds it).
std::optional<std::int64_t> DetailsRowOf(const DetailsStore& store, const ArticleTables& tables,
                                         std::int32_t n);

}  // namespace kwo

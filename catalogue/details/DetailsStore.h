#pragma once

// The details file beside a catalogue: NAME.kwd for NAME.kwc, an SQLite database in its rollback
// journal mode (not WAL, which fails on the network folders offices share). Each row holds one
// article's details under the key of its record (RecordKeys.h). A change of ours that moves keys
// is written in three steps, each a transaction of its own: its rows as pending, then the
// catalogue replaced, then the change committed; a change whose catalogue never came is
// abandoned at the next writer's open (DetailsChange.h). Only this room speaks SQL, and only as
// prepared statements with bound values.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "catalogue/details/ArticleDetails.h"
#include "catalogue/details/History.h"
#include "catalogue/details/RecordKeys.h"

namespace kwo {

namespace sqlite {
class Database;
class Statement;
}  // namespace sqlite

// The details file of the catalogue at that path.
std::string DetailsPathFor(const std::string& cataloguePath);

// What tells one state of a catalogue's details file from another (its identity, size and time
// of change), so that what was made from it can tell it changed; empty where there is none.
std::string DetailsStateOf(const std::string& cataloguePath);

// A change of ours whose rows are pending: what the catalogue holds once it came, so that it
// can be told whether it did.
struct PendingChange {
    std::int64_t id = 0;
    std::int64_t recordCount = 0;  // the catalogue's records once it came
    // Records it wrote and where (of a large change, some hundreds spread over them and the
    // last): the catalogue came when each holds its record.
    std::vector<std::pair<std::int64_t, ArticleRecord>> written;
};

// Where an author stands: the article's row and the author's place in its list, from 0.
struct AuthorPlace {
    std::int64_t article = 0;
    std::int64_t position = 0;
    bool operator==(const AuthorPlace&) const = default;
};

// The references of the vocabulary of subjects: a term no article is given points to the one
// used in its place ("Ice sheets" see "Glaciers"); a used term to others near it ("Glaciers" see
// also "Ice ages").
struct SubjectReferences {
    std::vector<std::pair<std::string, std::string>> see;      // (term, used), by term
    std::vector<std::pair<std::string, std::string>> seeAlso;  // (term, other), by term
    bool operator==(const SubjectReferences&) const = default;
};

// A row of the store as a reader sees it.
struct DetailsRow {
    std::int64_t id = 0;
    RecordKey key;
    bool setAside = false;  // its article changed or vanished: kept for the user
};

class DetailsStore {
  public:
    enum class Access { Read, Write };

    // The details of the catalogue at that path, or none where it has no details file.
    static std::unique_ptr<DetailsStore> Open(const std::string& cataloguePath, Access access);
    // The details of the catalogue for writing, the file made where there is none yet: with the
    // catalogue's group and its read and write bits, so that whoever may write the catalogue
    // may write its details.
    static std::unique_ptr<DetailsStore> OpenOrCreate(const std::string& cataloguePath);

    ~DetailsStore();
    DetailsStore(const DetailsStore&) = delete;
    DetailsStore& operator=(const DetailsStore&) = delete;

    const std::string& Path() const { return path_; }

    // The pending change, if a change of ours was cut short.
    std::optional<PendingChange> Pending() const;

    // The rows of articles whose record holds these bytes, as a catalogue sees them that the
    // pending change reached (`reached`) or did not.
    std::vector<DetailsRow> RowsOf(const ArticleRecord& value, bool reached) const;
    // Every row, as such a catalogue sees it, in the order they were made.
    std::vector<DetailsRow> AllRows(bool reached) const;
    // The same one at a time, none of them kept.
    void ForEachRow(bool reached, const std::function<void(const DetailsRow&)>& each) const;
    // Whether the store holds the details of any article: a catalogue's first details make
    // the first row.
    bool HoldsAnyArticle() const;
    // Whether any row belongs to records of these bytes, pending or not.
    bool HoldsAny(const ArticleRecord& value) const;
    ArticleDetails DetailsOf(std::int64_t id) const;
    // While on, a reader's reads of DetailsOf go in read transactions of many, each let go
    // after a few hundred so that a writer never waits long: one lock and one look for a hot
    // journal for each, not for every statement. Off, the last is let go.
    void ReadInBatches(bool on) const;

    // A change's steps (DetailsChange): each call inside the change's transaction.
    std::int64_t BeginChange(const PendingChange& change);
    void AddPending(std::int64_t change, const RecordKey& key, const ArticleDetails& details);
    void DropPending(std::int64_t change, std::int64_t id);
    void MovePending(std::int64_t change, std::int64_t id, const RecordKey& key);
    // `catalogueState`: the catalogue's (CatalogueStateOf) once it holds the change.
    void CommitChange(std::int64_t change, const std::string& catalogueState = {});
    void AbandonChange(std::int64_t change);

    // Changes of the details alone, each one transaction: the catalogue stays as it is.
    std::int64_t Add(const RecordKey& key, const ArticleDetails& details);
    void Replace(std::int64_t id, const ArticleDetails& details);
    void Remove(std::int64_t id);
    void SetAside(std::int64_t id);
    // Binds a row set aside to the article of that key.
    void Attach(std::int64_t id, const RecordKey& key);

    // Every author of every article from that place in its list on (0: all of them), by row and
    // place.
    void ForEachAuthorFrom(
        std::int64_t position,
        const std::function<void(AuthorPlace, const DetailsAuthor&)>& each) const;

    // Where an author of exactly these names (UTF-8) stands, in every article.
    std::vector<AuthorPlace> PlacesOfAuthor(const std::string& given,
                                            const std::string& family) const;
    // Gives the authors at those places these names, in one transaction.
    void NameAuthors(std::span<const std::pair<AuthorPlace, DetailsAuthor>> names);
    // The key a row is bound by.
    RecordKey KeyOf(std::int64_t id) const;
    // A change of the details of a row's article for the history, as they are now: the
    // article known by its record, the details after it the caller's to set.
    HistoryEdit DetailsEditOf(std::int64_t id) const;

    // The vocabulary (SubjectsInStore.cpp). Every subject of every row, by row and place.
    void ForEachSubject(const std::function<void(std::int64_t row, std::string term)>& each) const;
    // The rows that have the term among their subjects, in order.
    std::vector<std::int64_t> RowsWithSubject(const std::string& term) const;
    std::vector<std::string> SubjectsOf(std::int64_t row) const;
    // Gives the row these subjects as they stand, inside the caller's transaction.
    void SetSubjects(std::int64_t row, const std::vector<std::string>& terms);
    SubjectReferences References() const;
    // The references as the history keeps them, and back.
    static std::string ReferencesBytes(const SubjectReferences& references);
    static SubjectReferences ReferencesFromBytes(std::string_view bytes);
    // A change of the references for the history: from those now to `after`.
    HistoryEdit ReferencesEdit(const SubjectReferences& after) const;
    // Replaces every reference, inside the caller's transaction.
    void SetReferences(const SubjectReferences& references);

    // The history of changes (HistoryInStore.cpp). Whether the file has one: a file no writer of
    // this program opened since it kept one has none.
    bool HasHistory() const;
    // Adds the entry inside the caller's transaction and returns its id; where `pendingChange`
    // is given, the entry is settled with that change: kept when it commits, dropped when it is
    // abandoned, and seen by no reader before. `more` puts its further edits into the piece a
    // piece at a time, false when none are left, so that a large change is not held whole.
    std::int64_t AddHistory(const HistoryEntry& entry, std::int64_t pendingChange,
                            const std::function<bool(std::vector<HistoryEdit>& piece)>& more = {});
    // Adds edits to an entry, inside the caller's transaction: a change that ends in a step of
    // its own (the details' part of a rename) is one entry still.
    void AddHistoryEdits(std::int64_t entry, const std::vector<HistoryEdit>& edits);
    // The records of the catalogue the store knows: a snapshot of them as they were after the
    // entry `snapshotEntry` of the history, and every settled entry after it, whose edits are
    // replayed over it; with the catalogue's state when the last settled change of ours left
    // it. None where the store was never told the records.
    struct KnownRecords {
        std::string state;
        std::int64_t snapshotEntry = 0;
        std::int64_t editsSince = 0;  // the edits of the entries after it
    };
    std::optional<KnownRecords> Known() const;
    // Every record of the snapshot, by their bytes, each with its copies.
    void ForEachKnown(
        const std::function<void(std::span<const char> record, std::int64_t copies)>& each) const;
    // The record edits of every settled entry after `entry`, oldest first.
    void ForEachEditAfter(std::int64_t entry,
                          const std::function<void(const HistoryEdit&)>& each) const;
    // Takes these records (sorted by their bytes) as the snapshot after the newest entry, with
    // the catalogue's state; in one transaction.
    void TakeSnapshot(std::span<const ArticleRecord> sorted, const std::string& catalogueState);
    // Whether the history keeps more than its bounds because its oldest entries come after the
    // snapshot: a new snapshot lets them go.
    bool SnapshotWanted() const { return snapshotWanted_; }
    // The catalogue's state since, inside the caller's transaction; `edits` more to replay.
    void SetKnownState(const std::string& catalogueState, std::int64_t edits);
    // How much the history holds: its changes and the bytes they take.
    struct HistorySize {
        std::int64_t changes = 0;
        std::int64_t bytes = 0;
        std::int64_t mostBytes = 0;  // the most it keeps
    };
    // `recordsAfter`: the records of the catalogue once a pending change came, where known.
    HistorySize SizeOfHistory(std::int64_t recordsAfter = 0) const;
    // The most the history keeps, in bytes: 0 for ten times the catalogue file.
    void SetHistoryLimit(std::int64_t mostBytes);
    // Every settled entry, newest first, without its edits; with the entry of the pending
    // change `reached` too, where given (one the catalogue holds: ReachedPendingChange).
    void ForEachHistory(const std::function<void(const HistoryEntry&)>& each,
                        std::int64_t reached = 0) const;
    // A settled entry (or the reached pending change's) with its edits, the first `most` of
    // them (editCount tells them all).
    std::optional<HistoryEntry> HistoryOf(std::int64_t id, std::size_t most = SIZE_MAX,
                                          std::int64_t reached = 0) const;

    // Runs work inside one transaction, committed when it returns; inside one already (a change
    // of the details with its entry in the history), as a part of that one.
    template <typename Work>
    void InTransaction(Work&& work);

    sqlite::Database& Database() const { return *db_; }

  private:
    DetailsStore(std::string path, std::unique_ptr<sqlite::Database> db, bool writable);
    void Begin();
    void Commit();
    void Rollback();
    void WriteDetails(std::int64_t id, const ArticleDetails& details);
    // Drops the oldest entries, never the newest: while the history holds more than its most,
    // and those older than a year of more than the last thousand. Inside the caller's
    // transaction.
    void KeepHistoryWithin(std::int64_t recordsAfter = 0);
    // The catalogue's state once it holds the change, and the change's edits to replay.
    void KnowChange(std::int64_t change, const std::string& catalogueState);
    // The subjects as they are stored: a term the vocabulary points away from ("see") as the
    // term it points to, each term once.
    std::vector<std::string> StoredSubjects(const std::vector<std::string>& typed) const;
    // The statement of that text, prepared once for the store's life and ready to run: an
    // import writes a hundred thousand rows with the same few.
    sqlite::Statement& Prepared(const char* sql) const;

    std::string path_;
    std::string cataloguePath_;
    std::unique_ptr<sqlite::Database> db_;
    bool writable_;
    mutable std::unordered_map<const char*, std::unique_ptr<sqlite::Statement>> prepared_;
    // The "see" references by their term, ASCII letters lower-cased as SQLite's NOCASE compares
    // them; read when first needed.
    mutable std::optional<std::unordered_map<std::string, std::string>> usedInstead_;
    mutable bool batched_ = false;
    mutable int readsInBatch_ = -1;  // -1: no read transaction open
    bool inTransaction_ = false;
    bool snapshotWanted_ = false;
};

template <typename Work>
void DetailsStore::InTransaction(Work&& work) {
    if (inTransaction_) {
        work();
        return;
    }
    Begin();
    inTransaction_ = true;
    try {
        work();
    } catch (...) {
        inTransaction_ = false;
        Rollback();
        throw;
    }
    inTransaction_ = false;
    Commit();
}

}  // namespace kwo

// The store's history of changes: an entry a change, its edits a row each.
#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <ctime>

#include "catalogue/details/DetailsStore.h"
#include "catalogue/details/internal/Sqlite.h"

namespace kwo {
namespace {

using sqlite::Statement;

// EntryFrom reads these columns by index, 0 to 6, so their order here and the indexes there must
// change together.
constexpr const char* EntryColumns = "id, at, utc_offset, who, program, what, reverts";

// The kind of a row that holds a run of articles added at one place without details, their
// records one after another.
constexpr std::int64_t InsertRun = 100;

// Tells whether an edit can share a row with its neighbours. Details that are absent and details
// that are empty count alike, because HistoryOf gives both back as empty details on an insert.
bool PlainInsert(const HistoryEdit& edit) {
    return edit.kind == HistoryEdit::Kind::Insert &&
           (!edit.detailsAfter || edit.detailsAfter->Empty());
}

// Each edit a row holds: one, or each of a run's.
template <typename Each>
void ForEachEditOfRow(const Statement& rows, int kind, int position, int before, int after,
                      Each&& each) {
    if (rows.Integer(kind) == InsertRun) {
        const std::span<const char> records = rows.Blob(after);
        // Steps by whole records, so a remainder shorter than a record at the end of the blob is
        // left out.
        for (std::size_t at = 0; at + RecordSize <= records.size(); at += RecordSize) {
            HistoryEdit edit;
            edit.kind = HistoryEdit::Kind::Insert;
            // Every edit of a run gets the same position, the one the run was stored under; their
            // order is that of the records in the blob.
            edit.position = rows.Integer(position);
            std::memcpy(&edit.after, records.data() + at, RecordSize);
            // Set here since a run's row holds null in both details columns: empty details are
            // what the run stands for.
            edit.detailsAfter = ArticleDetails{};
            each(std::move(edit));
        }
        return;
    }
    HistoryEdit edit;
    edit.kind = static_cast<HistoryEdit::Kind>(rows.Integer(kind));
    edit.position = rows.Integer(position);
    if (!rows.IsNull(before)) {
        const std::span<const char> bytes = rows.Blob(before);
        // A blob of another length is not copied, and the record keeps its default value; the edit
        // is still handed over.
        if (bytes.size() == RecordSize) {
            std::memcpy(&edit.before, bytes.data(), RecordSize);
        }
    }
    if (!rows.IsNull(after)) {
        const std::span<const char> bytes = rows.Blob(after);
        if (bytes.size() == RecordSize) {
            std::memcpy(&edit.after, bytes.data(), RecordSize);
        }
    }
    each(std::move(edit));
}

// Fills the entry's own columns only. The edits and their count stay at their defaults until
// HistoryOf reads them.
HistoryEntry EntryFrom(const Statement& rows) {
    HistoryEntry entry;
    entry.id = rows.Integer(0);
    entry.at = rows.Integer(1);
    entry.utcOffset = rows.Integer(2);
    entry.who = rows.Text(3);
    entry.program = rows.Text(4);
    entry.what = rows.Text(5);
    // A null column means the entry reverts nothing, so the optional stays unset instead of
    // holding 0.
    if (!rows.IsNull(6)) {
        entry.reverts = rows.Integer(6);
    }
    return entry;
}

// A view of the caller's record, not a copy: the record has to outlive its use.
std::span<const char> Bytes(const ArticleRecord& record) {
    return {reinterpret_cast<const char*>(&record), RecordSize};
}

// Keeps a null column apart from stored details that happen to be empty. HistoryOf relies on the
// difference for overwrites and details edits.
std::optional<ArticleDetails> DetailsFrom(const Statement& rows, int column) {
    if (rows.IsNull(column)) {
        return std::nullopt;
    }
    const std::span<const char> bytes = rows.Blob(column);
    return DetailsFromBytes({bytes.data(), bytes.size()});
}

}  // namespace

// Reads the article's present record and details, so it has to be called before the details are
// changed. The details after the change are left unset for the caller to fill in.
HistoryEdit DetailsStore::DetailsEditOf(std::int64_t id) const {
    HistoryEdit edit;
    edit.kind = HistoryEdit::Kind::Details;
    edit.position = -1;  // the article is known by its record
    edit.before = edit.after = KeyOf(id).record;
    edit.detailsBefore = DetailsOf(id);
    return edit;
}

bool DetailsStore::HasHistory() const {
    return db_->HasTable("history");
}

// Writes the entry's row first, since its edits need its id, then the edits given with it, then
// those that the callback supplies piece by piece, so that a long list need not be in memory at
// once. Trimming comes last, when the entry's full size is known. Returns the new entry's id.
std::int64_t DetailsStore::AddHistory(const HistoryEntry& entry, std::int64_t pendingChange,
                                      const std::function<bool(std::vector<HistoryEdit>&)>& more) {
    // The row's size for the history limit: its texts and a flat 64 for the rest. AddHistoryEdits
    // adds the size of the edits to it.
    const auto bytes = static_cast<std::int64_t>(entry.what.size() + entry.who.size() + 64);
    Statement& add = Prepared(
        "INSERT INTO history(at, utc_offset, who, program, what, reverts, bytes, pending_change) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?8, ?7)");
    add.Bind(1, entry.at)
        .Bind(2, entry.utcOffset)
        .Bind(3, entry.who)
        .Bind(4, entry.program)
        .Bind(5, entry.what);
    if (entry.reverts) {
        add.Bind(6, *entry.reverts);
    } else {
        add.BindNull(6);
    }
    // An entry with a pending change is shown by ForEachHistory and HistoryOf only to a caller
    // that names that change; null marks an entry shown to all.
    if (pendingChange != 0) {
        add.Bind(7, pendingChange);
    } else {
        add.BindNull(7);
    }
    add.Bind(8, bytes).Run();
    // Taken before the edits are added: their inserts on the same connection could change what
    // SQLite reports as the last row id.
    const std::int64_t id = sqlite3_last_insert_rowid(db_->Handle());
    AddHistoryEdits(id, entry.edits);
    std::vector<HistoryEdit> piece;
    // The callback gets the same vector again with its last contents still in it, so it has to
    // replace them, not append. It returns false when there is no further piece, and what it left
    // in the vector then is not written.
    while (more && more(piece)) {
        AddHistoryEdits(id, piece);
    }
    // Ten times the catalogue as the change leaves it: an import's own entry fits.
    std::int64_t recordsAfter = 0;
    if (pendingChange != 0) {
        Statement& records = Prepared("SELECT record_count FROM changes WHERE id = ?1");
        records.Bind(1, pendingChange);
        recordsAfter = records.Step() ? records.Integer(0) : 0;
        records.Reset();
    }
    KeepHistoryWithin(recordsAfter);
    return id;
}

// Appends edits to an entry that may have some already, and brings the entry's size up to date.
// Since it goes on from the stored numbers, AddHistory can call it once for each piece. Runs are
// joined only within one call, so a run split between two pieces takes a row in each.
void DetailsStore::AddHistoryEdits(std::int64_t entry, const std::vector<HistoryEdit>& edits) {
    Statement& last = Prepared(
        "SELECT coalesce(max(seq) + 1, 0), (SELECT bytes FROM history WHERE id = ?1) FROM "
        "history_edits WHERE entry = ?1");
    // An aggregate without GROUP BY gives one row even when nothing matches, so the step needs no
    // check. With edits 0 to 4 stored the next number is 5; with none it is 0.
    last.Bind(1, entry);
    last.Step();
    std::int64_t seq = last.Integer(0);
    std::int64_t bytes = last.Integer(1);
    last.Reset();
    Statement& edit = Prepared(
        "INSERT INTO history_edits(entry, seq, kind, position, before, after, details_before, "
        "details_after) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
    for (std::size_t at = 0; at < edits.size(); ++at) {
        const HistoryEdit& each = edits[at];
        // Articles added at one place without details (an import's) go in one row.
        std::size_t end = at;
        // When the edit at hand is not a plain insert itself, the loop stops at once with end
        // equal to at, and the edit is written alone below.
        while (end < edits.size() && PlainInsert(edits[end]) && PlainInsert(each) &&
               edits[end].position == each.position) {
            ++end;
        }
        // A single plain insert takes the ordinary row. Three at position 7 become one row at
        // position 7, with three records in its after column and 16 added to their size.
        if (end - at > 1) {
            std::string records;
            records.reserve((end - at) * RecordSize);
            for (std::size_t k = at; k < end; ++k) {
                records.append(reinterpret_cast<const char*>(&edits[k].after), RecordSize);
            }
            edit.Bind(1, entry).Bind(2, seq++).Bind(3, InsertRun).Bind(4, each.position);
            edit.BindNull(5).BindBlob(6, {records.data(), records.size()});
            edit.BindNull(7).BindNull(8).Run();
            bytes += static_cast<std::int64_t>(records.size()) + 16;
            // The loop's own increment then moves on to the first edit behind the run.
            at = end - 1;
            continue;
        }
        // References belong to no article. Their bytes take the two details columns and the record
        // columns stay null, so HistoryOf must look at the kind before it decodes those columns.
        if (each.kind == HistoryEdit::Kind::References) {
            edit.Bind(1, entry).Bind(2, seq++).Bind(3, static_cast<std::int64_t>(each.kind));
            edit.Bind(4, each.position).BindNull(5).BindNull(6);
            edit.BindBlob(7, {each.referencesBefore.data(), each.referencesBefore.size()});
            edit.BindBlob(8, {each.referencesAfter.data(), each.referencesAfter.size()});
            edit.Run();
            bytes += static_cast<std::int64_t>(each.referencesBefore.size() +
                                               each.referencesAfter.size()) +
                     16;
            continue;
        }
        edit.Bind(1, entry).Bind(2, seq++).Bind(3, static_cast<std::int64_t>(each.kind));
        edit.Bind(4, each.position);
        // Each kind but an insert keeps the record before it, and only an insert or an overwrite
        // keeps one after it. For a details or an aside edit the record is the same on both sides,
        // so it is stored once and HistoryOf copies it across.
        const bool hasBefore = each.kind != HistoryEdit::Kind::Insert;
        const bool hasAfter =
            each.kind == HistoryEdit::Kind::Insert || each.kind == HistoryEdit::Kind::Overwrite;
        if (hasBefore) {
            edit.BindBlob(5, Bytes(each.before));
        } else {
            edit.BindNull(5);
        }
        if (hasAfter) {
            edit.BindBlob(6, Bytes(each.after));
        } else {
            edit.BindNull(6);
        }
        // An overwrite counts two records and 16, an insert or a delete one record and 16. Encoded
        // details are added below.
        bytes +=
            static_cast<std::int64_t>(RecordSize) * ((hasBefore ? 1 : 0) + (hasAfter ? 1 : 0)) + 16;
        int column = 7;
        // An article added or removed without details has none to keep: an import's rows stay
        // small.
        const bool whole = each.kind == HistoryEdit::Kind::Overwrite ||
                           each.kind == HistoryEdit::Kind::Details ||
                           each.kind == HistoryEdit::Kind::Aside;
        // Column 7 takes the details before and column 8 those after. The one that is not stored
        // is bound to null, as the statement is used again for each edit and would otherwise keep
        // an earlier value.
        for (const std::optional<ArticleDetails>* details :
             {&each.detailsBefore, &each.detailsAfter}) {
            if (*details && (whole || !(*details)->Empty())) {
                const std::string encoded = DetailsBytes(**details);
                edit.BindBlob(column, {encoded.data(), encoded.size()});
                bytes += static_cast<std::int64_t>(encoded.size());
            } else {
                edit.BindNull(column);
            }
            ++column;
        }
        edit.Run();
    }
    // Sets the new total rather than adding to it: the sum began with the size read from this row
    // above.
    Statement& size = Prepared("UPDATE history SET bytes = ?2 WHERE id = ?1");
    size.Bind(1, entry).Bind(2, bytes).Run();
}

// Hands over the entries from the newest id down, without their edits. Those of a pending change
// are left out unless it is the one given as reached.
void DetailsStore::ForEachHistory(const std::function<void(const HistoryEntry&)>& each,
                                  std::int64_t reached) const {
    if (!HasHistory()) {
        return;
    }
    Statement entries(*db_, (std::string("SELECT ") + EntryColumns +
                             " FROM history WHERE pending_change IS NULL OR pending_change = ?1 "
                             "ORDER BY id DESC")
                                .c_str());
    entries.Bind(1, reached);
    while (entries.Step()) {
        each(EntryFrom(entries));
    }
}

// Gives one entry with at most the first so many of its edits. Nothing comes back when there is no
// history, no such entry, or the entry belongs to a pending change other than the one given as
// reached.
std::optional<HistoryEntry> DetailsStore::HistoryOf(std::int64_t id, std::size_t most,
                                                    std::int64_t reached) const {
    if (!HasHistory()) {
        return std::nullopt;
    }
    Statement entry(*db_, (std::string("SELECT ") + EntryColumns +
                           " FROM history WHERE id = ?1 AND (pending_change IS NULL OR "
                           "pending_change = ?2)")
                              .c_str());
    entry.Bind(1, id).Bind(2, reached);
    if (!entry.Step()) {
        return std::nullopt;
    }
    HistoryEntry found = EntryFrom(entry);
    Statement edits(*db_,
                    "SELECT kind, position, before, after, details_before, details_after "
                    "FROM history_edits WHERE entry = ?1 ORDER BY seq");
    edits.Bind(1, id);
    while (edits.Step()) {
        ForEachEditOfRow(edits, 0, 1, 2, 3, [&](HistoryEdit edit) {
            // Counted before the check of the limit, so the count is that of the whole entry. With
            // 500 edits and a limit of 100, editCount is 500 and edits holds 100. A run counts
            // once for each of its records.
            ++found.editCount;
            if (found.edits.size() >= most) {
                return;
            }
            if (edit.kind == HistoryEdit::Kind::References) {
                const std::span<const char> before = edits.Blob(4);
                const std::span<const char> after = edits.Blob(5);
                edit.referencesBefore.assign(before.data(), before.size());
                edit.referencesAfter.assign(after.data(), after.size());
                found.edits.push_back(std::move(edit));
                return;
            }
            if (edit.kind == HistoryEdit::Kind::Details || edit.kind == HistoryEdit::Kind::Aside) {
                // The row holds this record once, as the one before. Copied, it gives the edit the
                // same form that DetailsEditOf builds.
                edit.after = edit.before;
            }
            // An edit out of a run has its empty details already, and reading the null column
            // would take them away.
            if (!edit.detailsAfter) {
                edit.detailsAfter = DetailsFrom(edits, 5);
            }
            edit.detailsBefore = DetailsFrom(edits, 4);
            // AddHistoryEdits writes null for the empty details of an insert or a delete; here
            // they become empty details again. For the other kinds null stays unset.
            if (edit.kind == HistoryEdit::Kind::Insert && !edit.detailsAfter) {
                edit.detailsAfter = ArticleDetails{};
            }
            if (edit.kind == HistoryEdit::Kind::Delete && !edit.detailsBefore) {
                edit.detailsBefore = ArticleDetails{};
            }
            found.edits.push_back(std::move(edit));
        });
    }
    return found;
}

// Gives the number of entries, the sum of their recorded sizes and the limit that holds for them.
// Without a history table the defaults come back and no limit is worked out.
DetailsStore::HistorySize DetailsStore::SizeOfHistory(std::int64_t recordsAfter) const {
    HistorySize size;
    if (!HasHistory()) {
        return size;
    }
    Statement& sum = Prepared("SELECT count(*), coalesce(sum(bytes), 0) FROM history");
    sum.Step();
    size.changes = sum.Integer(0);
    size.bytes = sum.Integer(1);
    sum.Reset();
    Statement& limit = Prepared("SELECT value FROM store WHERE name = 'history_most_bytes'");
    size.mostBytes = limit.Step() ? limit.Integer(0) : 0;
    limit.Reset();
    // Zero or less stands for no set limit, so SetHistoryLimit with 0 brings back the one worked
    // out here. With a file of 3 MB and a change that leaves 5 MB of records, it is 50 MB. A file
    // that cannot be examined counts as 0 bytes.
    if (size.mostBytes <= 0) {
        struct stat catalogue {};
        const std::int64_t file =
            ::stat(cataloguePath_.c_str(), &catalogue) == 0 ? catalogue.st_size : 0;
        size.mostBytes = 10 * std::max(file, recordsAfter * static_cast<std::int64_t>(RecordSize));
    }
    return size;
}

// Storing the limit and trimming to it happen in one transaction, so a lower limit takes effect at
// once.
void DetailsStore::SetHistoryLimit(std::int64_t mostBytes) {
    InTransaction([&] {
        Statement& limit =
            Prepared("INSERT OR REPLACE INTO store(name, value) VALUES ('history_most_bytes', ?1)");
        limit.Bind(1, mostBytes).Run();
        KeepHistoryWithin(0);
    });
}

// Drops entries from the oldest on while the history is too large, or while it has more than 1000
// entries and the oldest is over 366 days old. With 1003 entries, all older than that and within
// the size, three go and 1000 stay.
void DetailsStore::KeepHistoryWithin(std::int64_t recordsAfter) {
    constexpr std::int64_t KeptChanges = 1000;
    constexpr std::int64_t KeptSeconds = std::int64_t{366} * 24 * 3600;
    HistorySize size = SizeOfHistory(recordsAfter);
    // A catalogue of a few records still keeps what a thousand small changes take.
    const std::int64_t most = std::max<std::int64_t>(size.mostBytes, 1 << 20);
    const auto yearAgo = static_cast<std::int64_t>(std::time(nullptr)) - KeptSeconds;
    // The entries after the snapshot of the records stay until the next one: they tell what
    // the catalogue holds.
    const std::optional<KnownRecords> known = Known();
    // With no known state nothing is held back. With a known state but no snapshot noted, Known
    // gives entry 0, and entries with a positive id are all held.
    const std::int64_t snapshot = known ? known->snapshotEntry : INT64_MAX;
    std::vector<std::int64_t> dropped;
    Statement& oldest = Prepared("SELECT id, at, bytes FROM history ORDER BY at, id");
    snapshotWanted_ = false;
    // The last remaining entry is never dropped, however large or old it is.
    while (size.changes > 1 && oldest.Step()) {
        const bool tooMuch = size.bytes > most;
        const bool old = size.changes > KeptChanges && oldest.Integer(1) < yearAgo;
        // By order of time, if this entry is not too old, none after it is either, so the search
        // can end.
        if (!tooMuch && !old) {
            break;
        }
        if (oldest.Integer(0) > snapshot) {
            snapshotWanted_ = true;  // a new snapshot lets the rest go
            break;
        }
        dropped.push_back(oldest.Integer(0));
        size.bytes -= oldest.Integer(2);
        --size.changes;
    }
    // The ids are gathered first and deleted only after the reading statement is reset, so that no
    // row is removed from a table while it is being walked.
    oldest.Reset();
    Statement& drop = Prepared("DELETE FROM history WHERE id = ?1");
    for (const std::int64_t id : dropped) {
        drop.Bind(1, id).Run();
    }
}

// Gives what was last noted of the catalogue file: its state, the entry its snapshot covers and
// the number of edits since. Without a noted state there is nothing to build on, and nothing is
// returned.
std::optional<DetailsStore::KnownRecords> DetailsStore::Known() const {
    if (!db_->HasTable("known_file")) {
        return std::nullopt;
    }
    Statement& known = Prepared(
        "SELECT (SELECT value FROM known_file WHERE name = 'state'), "
        "(SELECT value FROM known_file WHERE name = 'snapshot_entry'), "
        "(SELECT value FROM known_file WHERE name = 'edits_since')");
    // The three inner selects give one row whatever is stored, with null for a name that is
    // missing.
    known.Step();
    if (known.IsNull(0)) {
        known.Reset();
        return std::nullopt;
    }
    KnownRecords found;
    found.state = known.Text(0);
    found.snapshotEntry = known.IsNull(1) ? 0 : std::stoll(known.Text(1));
    found.editsSince = known.IsNull(2) ? 0 : std::stoll(known.Text(2));
    known.Reset();
    return found;
}

// Notes the new state and adds to the count of edits since the snapshot: a count of 12 and 3 more
// edits make 15. The sum is cast to text, the form in which Known reads it.
void DetailsStore::SetKnownState(const std::string& catalogueState, std::int64_t edits) {
    Statement& state =
        Prepared("INSERT OR REPLACE INTO known_file(name, value) VALUES ('state', ?1)");
    state.Bind(1, catalogueState).Run();
    Statement& since = Prepared(
        "INSERT OR REPLACE INTO known_file(name, value) VALUES ('edits_since', "
        "CAST(coalesce((SELECT value FROM known_file WHERE name = 'edits_since'), 0) + ?1 "
        "AS TEXT))");
    since.Bind(1, edits).Run();
}

// Replaces the list of known records by the given ones, a row for each distinct record with its
// number of copies. Equal records must lie side by side: A, A, B gives A with 2 and B with 1. The
// rows, the entry they reach and the state change in one transaction, since each is read as
// belonging to the others.
void DetailsStore::TakeSnapshot(std::span<const ArticleRecord> sorted,
                                const std::string& catalogueState) {
    InTransaction([&] {
        db_->Execute("DELETE FROM known");
        Statement& add = Prepared("INSERT INTO known(record, copies) VALUES (?1, ?2)");
        for (std::size_t at = 0; at < sorted.size();) {
            std::size_t end = at + 1;
            while (end < sorted.size() && std::memcmp(&sorted[end], &sorted[at], RecordSize) == 0) {
                ++end;
            }
            add.BindBlob(1, Bytes(sorted[at])).Bind(2, static_cast<std::int64_t>(end - at)).Run();
            at = end;
        }
        // Pending entries are left out, as the snapshot is marked by the newest settled entry.
        // ForEachEditAfter can start from this id.
        Statement& newest = Prepared(
            "INSERT OR REPLACE INTO known_file(name, value) VALUES ('snapshot_entry', "
            "CAST(coalesce((SELECT max(id) FROM history WHERE pending_change IS NULL), 0) AS "
            "TEXT))");
        newest.Run();
        // Set to 0 before SetKnownState, which adds to the stored count instead of replacing it.
        Statement& none =
            Prepared("INSERT OR REPLACE INTO known_file(name, value) VALUES ('edits_since', '0')");
        none.Run();
        SetKnownState(catalogueState, 0);
        // What waited for the snapshot may go now.
        KeepHistoryWithin(0);
    });
}

void DetailsStore::ForEachKnown(
    const std::function<void(std::span<const char> record, std::int64_t copies)>& each) const {
    Statement known(*db_, "SELECT record, copies FROM known ORDER BY record");
    while (known.Step()) {
        each(known.Blob(0), known.Integer(1));
    }
}

// Hands over the edits of settled entries after the given one, in the order they were made. Only
// the records, kind and position are read, so the details and references of a single edit stay
// unset, and a details edit has its record in before alone.
void DetailsStore::ForEachEditAfter(std::int64_t entry,
                                    const std::function<void(const HistoryEdit&)>& each) const {
    Statement edits(*db_,
                    "SELECT kind, before, after, position FROM history_edits WHERE entry IN "
                    "(SELECT id FROM history WHERE id > ?1 AND pending_change IS NULL) ORDER BY "
                    "entry, seq");
    edits.Bind(1, entry);
    while (edits.Step()) {
        ForEachEditOfRow(edits, 0, 3, 1, 2, [&](const HistoryEdit& edit) { each(edit); });
    }
}

// Has to run while the entries still carry the pending change, as that is how their edits are
// found.
void DetailsStore::KnowChange(std::int64_t change, const std::string& catalogueState) {
    if (!Known()) {
        return;  // told every record once, at a change of ours
    }
    // A run is counted by its records and not as one row: a blob of 1240 bytes counts as 10 edits,
    // any other row as 1.
    Statement& edits = Prepared(
        "SELECT coalesce(sum(CASE kind WHEN 100 THEN length(after) / 124 ELSE 1 END), 0) FROM "
        "history_edits WHERE entry IN (SELECT id FROM history WHERE pending_change = ?1)");
    edits.Bind(1, change);
    edits.Step();
    const std::int64_t count = edits.Integer(0);
    edits.Reset();
    // Without the catalogue's state the next writer compares its records, and finds them known.
    SetKnownState(catalogueState, count);
}

}  // namespace kwo

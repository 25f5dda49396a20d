#include "catalogue/details/DetailsChange.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "catalogue/details/ChangesElsewhere.h"
#include "catalogue/file/CatalogueError.h"

namespace kwo {
namespace {

std::shared_ptr<const ArticleDetails> SharedDetails(const std::optional<ArticleDetails>& details) {
    return details ? std::make_shared<const ArticleDetails>(*details) : nullptr;
}

bool SameRecord(const ArticleRecord& a, const ArticleRecord& b) {
    return std::memcmp(&a, &b, RecordSize) == 0;
}

bool SameKey(const RecordKey& a, const RecordKey& b) {
    return SameRecord(a.record, b.record) && a.occurrence == b.occurrence && a.copies == b.copies;
}

bool Reached(const PendingChange& change, const RecordFile& file, std::int64_t count) {
    if (count != change.recordCount) {
        return false;
    }
    return std::all_of(change.written.begin(), change.written.end(), [&](const auto& written) {
        return HoldsRecord(file, count, written.first, written.second);
    });
}

}  // namespace

DetailsChange::DetailsChange(std::string cataloguePath)
    : cataloguePath_(std::move(cataloguePath)) {}

DetailsChange::~DetailsChange() {
    if (change_ == 0) {
        return;
    }
    // Left without Commit: the write failed, or failed after the catalogue took the change (a
    // flush of its folder). The file says which, as it says after a kill.
    try {
        RecordFile file = RecordFile::OpenForReading(SystemFileIo(), cataloguePath_);
        const std::int64_t count = file.SizeInRecords();
        SettleDetails(*store_, file, count);
    } catch (const CatalogueError&) {
        // The next writer settles it by the same rule.
    }
}

void DetailsChange::Describe(std::string what, std::optional<std::int64_t> reverts) {
    what_ = std::move(what);
    reverts_ = reverts;
}

void DetailsChange::Delete(std::int64_t position, const ArticleRecord& old) {
    edits_.push_back({Edit::Kind::Delete, position, old, {}, nullptr});
}

void DetailsChange::Insert(std::int64_t position, const ArticleRecord& record,
                           const std::optional<ArticleDetails>& details) {
    edits_.push_back({Edit::Kind::Insert, position, {}, record, SharedDetails(details)});
}

void DetailsChange::Overwrite(std::int64_t position, const ArticleRecord& old,
                              const ArticleRecord& record,
                              const std::optional<ArticleDetails>& details) {
    edits_.push_back({Edit::Kind::Overwrite, position, old, record, SharedDetails(details)});
}

bool DetailsChange::BringsDetails() const {
    return std::any_of(edits_.begin(), edits_.end(), [](const Edit& edit) {
        return edit.kind != Edit::Kind::Delete && edit.details && !edit.details->Empty();
    });
}

void DetailsChange::Prepare(const RecordFile& file, std::int64_t count) {
    // Every change is kept in the history, with or without details.
    store_ = DetailsStore::OpenOrCreate(cataloguePath_);
    SettleDetails(*store_, file, count);
    // What another program did since is a change of its own, before this one.
    RecordChangesElsewhere(*store_, file, count);

    // The records whose keys the change may move: those it removes or writes, and every other
    // record of the same bytes.
    std::vector<ArticleRecord> values;
    for (const Edit& edit : edits_) {
        if (edit.kind != Edit::Kind::Insert) {
            values.push_back(edit.old);
        }
        if (edit.kind != Edit::Kind::Delete) {
            values.push_back(edit.record);
        }
    }
    std::sort(values.begin(), values.end(), [](const ArticleRecord& a, const ArticleRecord& b) {
        return BytesOf(a) < BytesOf(b);
    });
    values.erase(std::unique(values.begin(), values.end(), SameRecord), values.end());
    // A catalogue without details (most are) asks for none of its values.
    const bool touchesDetails =
        BringsDetails() || (store_->HoldsAnyArticle() &&
                            std::any_of(values.begin(), values.end(), [&](const auto& value) {
                                return store_->HoldsAny(value);
                            }));

    // Where each record of the old file lands: deletes and inserts before it move it.
    std::vector<std::int64_t> deleted;
    std::vector<std::int64_t> inserted;
    std::unordered_map<std::int64_t, const Edit*> overwritten;
    for (const Edit& edit : edits_) {
        if (edit.kind == Edit::Kind::Delete) {
            deleted.push_back(edit.position);
        } else if (edit.kind == Edit::Kind::Insert) {
            inserted.push_back(edit.position);
        } else {
            overwritten[edit.position] = &edit;
        }
    }
    std::sort(deleted.begin(), deleted.end());
    std::sort(inserted.begin(), inserted.end());
    const auto countBefore = [](const std::vector<std::int64_t>& positions, std::int64_t at,
                                bool includingAt) {
        const auto end = includingAt ? std::upper_bound(positions.begin(), positions.end(), at)
                                     : std::lower_bound(positions.begin(), positions.end(), at);
        return static_cast<std::int64_t>(end - positions.begin());
    };
    const auto newPosition = [&](std::int64_t old) {
        return old - countBefore(deleted, old, false) + countBefore(inserted, old, true);
    };
    const auto isDeleted = [&](std::int64_t old) {
        return std::binary_search(deleted.begin(), deleted.end(), old);
    };
    const auto overwriteAt = [&](std::int64_t old) -> const Edit* {
        const auto found = overwritten.find(old);
        return found != overwritten.end() ? found->second : nullptr;
    };
    // The new file's records of each value: the old ones that stay, and those written.
    std::vector<std::pair<std::int64_t, const Edit*>> written;  // new position, edit
    // Inserts at one position land in the order they were told, before its record.
    std::unordered_map<std::int64_t, std::int64_t> insertedSoFar;
    for (const Edit& edit : edits_) {
        if (edit.kind == Edit::Kind::Overwrite) {
            written.emplace_back(newPosition(edit.position), &edit);
        } else if (edit.kind == Edit::Kind::Insert) {
            const std::int64_t earlier = insertedSoFar[edit.position]++;
            written.emplace_back(edit.position - countBefore(deleted, edit.position, false) +
                                     countBefore(inserted, edit.position, false) + earlier,
                                 &edit);
        }
    }
    PendingChange change;
    change.recordCount = count - static_cast<std::int64_t>(deleted.size()) +
                         static_cast<std::int64_t>(inserted.size());
    // What tells that the catalogue came: a few hundred of the records it writes, spread over
    // them, and the last (an import of a million writes a million).
    constexpr std::size_t MostTold = 256;
    const std::size_t step = written.size() / MostTold + 1;
    for (std::size_t k = 0; k < written.size(); k += step) {
        change.written.emplace_back(written[k].first, written[k].second->record);
    }
    if (!written.empty() && (written.size() - 1) % step != 0) {
        change.written.emplace_back(written.back().first, written.back().second->record);
    }
    // Only a change that touches details reads where the records of their values stand.
    ValuePositions before(touchesDetails ? values : std::vector<ArticleRecord>{});
    ValuePositions after(touchesDetails ? values : std::vector<ArticleRecord>{});
    if (touchesDetails) {
        before.Find(file, count);
        std::vector<std::pair<std::int64_t, ArticleRecord>> newRecords;
        for (const ArticleRecord& value : values) {
            for (const std::int64_t old : before.Of(value)) {
                if (!isDeleted(old) && overwriteAt(old) == nullptr) {
                    newRecords.emplace_back(newPosition(old), value);
                }
            }
        }
        for (const auto& [position, edit] : written) {
            newRecords.emplace_back(position, edit->record);
        }
        std::sort(newRecords.begin(), newRecords.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        newRecords.erase(
            std::unique(newRecords.begin(), newRecords.end(),
                        [](const auto& a, const auto& b) { return a.first == b.first; }),
            newRecords.end());
        after.Take(newRecords);
    }

    store_->InTransaction([&] {
        const std::int64_t id = store_->BeginChange(change);
        std::unordered_set<std::int64_t> seenRows;
        for (const ArticleRecord& value : touchesDetails ? values : std::vector<ArticleRecord>{}) {
            for (const DetailsRow& row : store_->RowsOf(value, false)) {
                if (row.setAside || !seenRows.insert(row.id).second) {
                    continue;
                }
                const std::int64_t old = before.PositionOf(row.key);
                if (old < 0) {
                    continue;  // bound to no record of the file: left as it is
                }
                if (isDeleted(old)) {
                    leaving_.emplace(old, store_->DetailsOf(row.id));
                    store_->DropPending(id, row.id);
                    continue;
                }
                const Edit* rewrite = overwriteAt(old);
                if (rewrite != nullptr && rewrite->details) {
                    // Its new details come in a row of their own.
                    leaving_.emplace(old, store_->DetailsOf(row.id));
                    store_->DropPending(id, row.id);
                    continue;
                }
                const ArticleRecord& record = rewrite != nullptr ? rewrite->record : value;
                const RecordKey key = after.KeyAt(record, newPosition(old));
                if (!SameKey(key, row.key)) {
                    store_->MovePending(id, row.id, key);
                }
            }
        }
        for (const auto& [position, edit] : written) {
            if (edit->details && !edit->details->Empty()) {
                store_->AddPending(id, after.KeyAt(edit->record, position), *edit->details);
            }
        }
        entry_ = AddHistoryOfChange(id);
        change_ = id;
    });
}

void DetailsChange::HistoryEditsOf(std::size_t begin, std::size_t end,
                                   std::vector<HistoryEdit>& edits) const {
    edits.clear();
    edits.reserve(end - begin);
    for (std::size_t k = begin; k < end; ++k) {
        const Edit& edit = edits_[k];
        HistoryEdit recorded;
        recorded.position = edit.position;
        switch (edit.kind) {
            case Edit::Kind::Delete:
                recorded.kind = HistoryEdit::Kind::Delete;
                recorded.before = edit.old;
                recorded.detailsBefore = DetailsLeaving(edit.position);
                break;
            case Edit::Kind::Insert:
                recorded.kind = HistoryEdit::Kind::Insert;
                recorded.after = edit.record;
                recorded.detailsAfter = edit.details ? *edit.details : ArticleDetails{};
                break;
            case Edit::Kind::Overwrite:
                recorded.kind = HistoryEdit::Kind::Overwrite;
                recorded.before = edit.old;
                recorded.after = edit.record;
                if (edit.details) {
                    recorded.detailsBefore = DetailsLeaving(edit.position);
                    recorded.detailsAfter = *edit.details;
                }
                break;
        }
        edits.push_back(std::move(recorded));
    }
}

std::int64_t DetailsChange::AddHistoryOfChange(std::int64_t change) {
    // A change of more than one edit is written a piece at a time: an import of a million is
    // not held whole a second time.
    constexpr std::size_t Piece = 128;
    std::string what = what_;
    if (what.empty() && edits_.size() > 1) {
        // Told by the kinds of its edits, which need not all be made first.
        std::array<std::size_t, 3> counts{};
        for (const Edit& edit : edits_) {
            ++counts[static_cast<std::size_t>(edit.kind)];
        }
        what = CountsDescribed(counts[static_cast<std::size_t>(Edit::Kind::Insert)],
                               counts[static_cast<std::size_t>(Edit::Kind::Overwrite)],
                               counts[static_cast<std::size_t>(Edit::Kind::Delete)]);
    }
    const std::size_t first = what.empty() ? edits_.size() : std::min(edits_.size(), Piece);
    std::vector<HistoryEdit> edits;
    HistoryEditsOf(0, first, edits);
    HistoryEntry entry = NewHistoryEntry(std::move(edits), what);
    entry.reverts = reverts_;
    std::size_t next = first;
    // Each piece in the room of the one before: fresh memory for each would cost more than
    // writing it.
    return store_->AddHistory(entry, change, [&](std::vector<HistoryEdit>& piece) {
        const std::size_t begin = next;
        next = std::min(edits_.size(), begin + Piece);
        HistoryEditsOf(begin, next, piece);
        return begin < next;
    });
}

void DetailsChange::Commit() {
    if (change_ != 0) {
        std::optional<RecordFile> file;
        try {
            file.emplace(RecordFile::OpenForReading(SystemFileIo(), cataloguePath_));
        } catch (const CatalogueError&) {
            // Without the file's state, the next writer compares the records themselves.
        }
        store_->CommitChange(change_, file ? CatalogueStateOf(file->Descriptor()) : "");
        change_ = 0;
        if (file) {
            try {
                RefreshKnownRecords(*store_, *file, file->SizeInRecords());
            } catch (const CatalogueError&) {
                // The snapshot stays as it was, and so do the edits it is replayed with.
            }
            file->Close();
        }
    }
}

ArticleDetails DetailsChange::DetailsLeaving(std::int64_t position) const {
    const auto leaving = leaving_.find(position);
    return leaving != leaving_.end() ? leaving->second : ArticleDetails{};
}

void SettleDetails(DetailsStore& store, const RecordFile& file, std::int64_t count) {
    if (const std::optional<PendingChange> change = store.Pending()) {
        if (Reached(*change, file, count)) {
            store.CommitChange(change->id, CatalogueStateOf(file.Descriptor()));
        } else {
            store.AbandonChange(change->id);
        }
    }
}

std::int64_t ReachedPendingChange(const DetailsStore& store, const std::string& cataloguePath) {
    const std::optional<PendingChange> change = store.Pending();
    if (!change) {
        return 0;
    }
    try {
        RecordFile file = RecordFile::OpenForReading(SystemFileIo(), cataloguePath);
        const bool reached = Reached(*change, file, file.SizeInRecords());
        file.Close();
        return reached ? change->id : 0;
    } catch (const CatalogueError&) {
        return 0;
    }
}

bool ChangeReached(const PendingChange& change, const ArticleTables& tables) {
    if (tables.ArticleCount != change.recordCount) {
        return false;
    }
    return std::all_of(change.written.begin(), change.written.end(), [&](const auto& written) {
        const std::int64_t n = written.first + 1;
        return n >= 1 && n <= tables.ArticleCount &&
               SameRecord(tables.Records[static_cast<std::size_t>(n)], written.second);
    });
}

namespace {

// The rows bound to the records: findPositions(positions) finds the records of their bytes.
// A row set aside, or whose record is not there or is no longer one of as many, binds to none;
// two rows that name one record, the first only.
// Binds the row to the record at that position, -1 for none; a row whose record is gone, or
// is another row's already, stays unbound.
void BindRow(BoundRows& bound, const DetailsRow& row, std::int64_t position) {
    if (position < 0 || row.setAside || bound.rowAt[static_cast<std::size_t>(position)] != 0) {
        bound.unbound.push_back(row);
    } else {
        bound.rowAt[static_cast<std::size_t>(position)] = row.id;
    }
}

template <typename FindPositions>
BoundRows Bind(const std::vector<DetailsRow>& rows, std::int64_t count,
               const FindPositions& findPositions) {
    std::vector<ArticleRecord> values;
    values.reserve(rows.size());
    for (const DetailsRow& row : rows) {
        values.push_back(row.key.record);
    }
    ValuePositions positions(values);
    findPositions(positions);
    BoundRows bound;
    bound.rowAt.assign(static_cast<std::size_t>(count), 0);
    for (const DetailsRow& row : rows) {
        BindRow(bound, row, row.setAside ? -1 : positions.PositionOf(row.key));
    }
    return bound;
}

}  // namespace

BoundRows BindRows(const DetailsStore& store, const ArticleTables& tables) {
    const std::optional<PendingChange> pending = store.Pending();
    // Every row is looked at once as it is read: a million rows are not held, nor their keys.
    const RecordPositions positions(tables);
    BoundRows bound;
    bound.rowAt.assign(static_cast<std::size_t>(tables.ArticleCount), 0);
    store.ForEachRow(pending && ChangeReached(*pending, tables), [&](const DetailsRow& row) {
        BindRow(bound, row, row.setAside ? -1 : positions.PositionOf(row.key));
    });
    return bound;
}

BoundRows BindRows(const DetailsStore& store, const RecordFile& file, std::int64_t count) {
    const std::optional<PendingChange> pending = store.Pending();
    return Bind(store.AllRows(pending && Reached(*pending, file, count)), count,
                [&](ValuePositions& positions) { positions.Find(file, count); });
}

std::vector<DetailsRow> UnboundRows(const DetailsStore& store, const ArticleTables& tables) {
    return BindRows(store, tables).unbound;
}

std::vector<DetailsRow> UnboundRows(const DetailsStore& store, const RecordFile& file,
                                    std::int64_t count) {
    return BindRows(store, file, count).unbound;
}

std::optional<std::int64_t> DetailsRowOf(const DetailsStore& store, const ArticleTables& tables,
                                         std::int32_t n) {
    if (n < 1 || n > tables.ArticleCount) {
        return std::nullopt;
    }
    const ArticleRecord& record = tables.Records[static_cast<std::size_t>(n)];
    const std::optional<PendingChange> pending = store.Pending();
    const bool reached = pending && ChangeReached(*pending, tables);
    const std::vector<DetailsRow> rows = store.RowsOf(record, reached);
    if (rows.empty()) {
        return std::nullopt;
    }
    ValuePositions positions({&record, 1});
    positions.Find(tables);
    for (const DetailsRow& row : rows) {
        if (!row.setAside && positions.PositionOf(row.key) == n - 1) {
            return row.id;
        }
    }
    return std::nullopt;
}

std::optional<ArticleDetails> DetailsOfArticle(const DetailsStore& store,
                                               const ArticleTables& tables, std::int32_t n) {
    if (const std::optional<std::int64_t> id = DetailsRowOf(store, tables, n)) {
        return store.DetailsOf(*id);
    }
    return std::nullopt;
}

}  // namespace kwo

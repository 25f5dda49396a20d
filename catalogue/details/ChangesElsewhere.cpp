/*
 * Compares the catalogue file with the records the store last knew, as multisets of raw record
 * bytes: a record that only moved is no difference, and a changed one counts as one taken away and
 * one added. The file's size and time decide first whether a comparison is needed at all. If it
 * is, the records are read and sorted, the store's snapshot is brought up to date by replaying the
 * later history edits, and the copies of each value are counted on both sides. The differences go
 * into the history together with the file's new state. Pending changes must be settled beforehand,
 * or they would be taken for another program's.
 */
#include "catalogue/details/ChangesElsewhere.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "catalogue/details/DetailsChange.h"
#include "catalogue/file/CatalogueError.h"

namespace kwo {
namespace {

// The view points into the record itself, so it must not outlive it; keys kept for longer are
// copied into strings.
std::string_view Bytes(const ArticleRecord& record) {
    return {reinterpret_cast<const char*>(&record), RecordSize};
}

// The catalogue's records, and their positions in the order of their bytes.
struct SortedRecords {
    // Must stay declared before `order`, whose size is taken from it during construction.
    std::vector<ArticleRecord> records;
    std::vector<std::uint32_t> order;

    SortedRecords(const RecordFile& file, std::int64_t count)
        : records(static_cast<std::size_t>(count)), order(records.size()) {
        ForEachRecord(file, count, [&](const ArticleRecord& record, std::int64_t position) {
            records[static_cast<std::size_t>(position)] = record;
        });
        for (std::size_t k = 0; k < order.size(); ++k) {
            order[k] = static_cast<std::uint32_t>(k);
        }
        // Equal records are ordered by position, so the end of a run holds the copies that stand
        // last in the file.
        std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
            const int compared = Bytes(records[a]).compare(Bytes(records[b]));
            return compared < 0 || (compared == 0 && a < b);
        });
    }
    std::vector<ArticleRecord> InOrder() const {
        std::vector<ArticleRecord> sorted;
        sorted.reserve(order.size());
        for (const std::uint32_t at : order) {
            sorted.push_back(records[at]);
        }
        return sorted;
    }
    // Where the records of these bytes lie in `order`.
    std::pair<std::size_t, std::size_t> RunOf(std::string_view value) const {
        // The run is half open; for bytes the file does not hold, both ends are the same and its
        // length is 0.
        const auto first = std::lower_bound(
            order.begin(), order.end(), value,
            [&](std::uint32_t at, std::string_view sought) { return Bytes(records[at]) < sought; });
        auto last = first;
        while (last != order.end() && Bytes(records[*last]) == value) {
            ++last;
        }
        return {static_cast<std::size_t>(first - order.begin()),
                static_cast<std::size_t>(last - order.begin())};
    }
};

// What differs between the records the store knows (its snapshot with the edits since) and
// the file's: one edit a record.
std::vector<HistoryEdit> Differences(const DetailsStore& store,
                                     const DetailsStore::KnownRecords& known,
                                     const SortedRecords& file, std::int64_t count) {
    // Net copies gained or lost since the snapshot, by record bytes. An overwrite takes one from
    // the old value and gives one to the new, so a count may be negative.
    std::unordered_map<std::string, std::int64_t> replayed;
    store.ForEachEditAfter(known.snapshotEntry, [&](const HistoryEdit& edit) {
        if (edit.kind == HistoryEdit::Kind::Delete || edit.kind == HistoryEdit::Kind::Overwrite) {
            --replayed[std::string(Bytes(edit.before))];
        }
        if (edit.kind == HistoryEdit::Kind::Insert || edit.kind == HistoryEdit::Kind::Overwrite) {
            ++replayed[std::string(Bytes(edit.after))];
        }
    });
    std::vector<HistoryEdit> edits;
    std::vector<bool> seen(file.order.size(), false);
    // Settles one value. With 2 expected and 3 in the file, `extra` is 1 and order[last - 1]
    // becomes an Insert; with 3 expected and 1 in the file, two Deletes are made. An expected
    // count below 0 is taken as 0, since `extra` would otherwise exceed the run and reach into the
    // records of another value.
    const auto compare = [&](std::string_view value, std::int64_t expected) {
        const auto [first, last] = file.RunOf(value);
        for (std::size_t k = first; k < last; ++k) {
            seen[k] = true;
        }
        const auto inFile = static_cast<std::int64_t>(last - first);
        // The last of equal records are taken for the new ones, as a revert takes them.
        for (std::int64_t extra = inFile - std::max<std::int64_t>(expected, 0); extra > 0;
             --extra) {
            HistoryEdit edit;
            edit.kind = HistoryEdit::Kind::Insert;
            edit.position = file.order[last - static_cast<std::size_t>(extra)];
            edit.after = file.records[static_cast<std::size_t>(edit.position)];
            edits.push_back(edit);
        }
        // The size check keeps the copy below from reading past a known value that is shorter than
        // a record.
        for (std::int64_t gone = expected - inFile; gone > 0 && value.size() == RecordSize;
             --gone) {
            HistoryEdit edit;
            edit.kind = HistoryEdit::Kind::Delete;
            edit.position = count;  // where it stood is not known: it goes back at the end
            std::memcpy(&edit.before, value.data(), RecordSize);
            edits.push_back(edit);
        }
    };
    store.ForEachKnown([&](std::span<const char> record, std::int64_t copies) {
        const std::string value(record.data(), record.size());
        const auto change = replayed.find(value);
        std::int64_t expected = copies;
        if (change != replayed.end()) {
            expected += change->second;
            // Taken out once used, so that what remains in the map are values the snapshot does
            // not hold, which start from 0 copies.
            replayed.erase(change);
        }
        compare(value, expected);
    });
    for (const auto& [value, expected] : replayed) {
        compare(value, expected);
    }
    // Values found neither in the snapshot nor in the replayed edits were never compared, so every
    // copy of them is new. `seen` goes by place in `order`, not by position in the file.
    for (std::size_t k = 0; k < seen.size(); ++k) {
        if (!seen[k]) {
            HistoryEdit edit;
            edit.kind = HistoryEdit::Kind::Insert;
            edit.position = file.order[k];
            edit.after = file.records[file.order[k]];
            edits.push_back(edit);
        }
    }
    std::sort(edits.begin(), edits.end(), [](const HistoryEdit& a, const HistoryEdit& b) {
        return a.kind != b.kind ? a.kind < b.kind : a.position < b.position;
    });
    return edits;
}

}  // namespace

// The text is only compared for equality, so the nanoseconds need no padding. A file rewritten
// with the same records gets a new state too, which costs a comparison but yields no edits.
std::string CatalogueStateOf(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        ThrowForErrno(errno);
    }
    // Not its identity: a copy (a backup put back, a folder moved) keeps what it holds.
    return std::to_string(info.st_size) + ":" + std::to_string(info.st_mtim.tv_sec) + "." +
           std::to_string(info.st_mtim.tv_nsec);
}

void RecordChangesElsewhere(DetailsStore& store, const RecordFile& file, std::int64_t count) {
    // Read before the records: a write that comes after this leaves the file with another state
    // than the one stored, and is noticed next time.
    const std::string state = CatalogueStateOf(file.Descriptor());
    const std::optional<DetailsStore::KnownRecords> known = store.Known();
    if (known && known->state == state) {
        return;
    }
    const SortedRecords records(file, count);
    if (!known) {
        // Told once: every record is the catalogue's as the history begins.
        store.TakeSnapshot(records.InOrder(), state);
        return;
    }
    const std::vector<HistoryEdit> edits = Differences(store, *known, records, count);
    // The entry and the state belong together: with the entry alone, the next writer would find
    // the same differences and record them again.
    store.InTransaction([&] {
        if (!edits.empty()) {
            const auto added = static_cast<std::size_t>(std::count_if(
                edits.begin(), edits.end(),
                [](const HistoryEdit& edit) { return edit.kind == HistoryEdit::Kind::Insert; }));
            HistoryEntry entry =
                NewHistoryEntry(edits, "changed elsewhere: " + std::to_string(added) + " added, " +
                                           std::to_string(edits.size() - added) + " taken away");
            entry.who = "unknown";
            entry.program = "another program";
            store.AddHistory(entry, 0);
        }
        // Set even when nothing differs, so that a file merely touched is not read and sorted
        // again by the next writer.
        store.SetKnownState(state, static_cast<std::int64_t>(edits.size()));
    });
}

void NoticeChangesElsewhere(const std::string& cataloguePath) {
    const std::unique_ptr<DetailsStore> store =
        DetailsStore::Open(cataloguePath, DetailsStore::Access::Write);
    // A store that knows no records yet has nothing to compare with; its first snapshot is left to
    // the next change.
    if (!store || !store->Known()) {
        return;
    }
    std::optional<RecordFile> opened;
    try {
        // Only a failure to open is passed over; errors from the reading and comparing below go to
        // the caller.
        opened.emplace(RecordFile::OpenForReading(SystemFileIo(), cataloguePath));
    } catch (const CatalogueError&) {
        return;  // no catalogue to compare: its load tells why
    }
    RecordFile& file = *opened;
    const std::int64_t count = file.SizeInRecords();
    // A change of ours cut short is settled first, as every writer does.
    SettleDetails(*store, file, count);
    RecordChangesElsewhere(*store, file, count);
    file.Close();
}

void RefreshKnownRecords(DetailsStore& store, const RecordFile& file, std::int64_t count) {
    constexpr std::int64_t LeastEdits = 100000;
    const std::optional<DetailsStore::KnownRecords> known = store.Known();
    // With 150000 records the limit is 100000 edits, as half would be only 75000; with 1000000 it
    // is 500000. A wanted snapshot is taken below the limit too, but a first one is never taken
    // here.
    if (!known ||
        (known->editsSince <= std::max(LeastEdits, count / 2) && !store.SnapshotWanted())) {
        return;
    }
    const SortedRecords records(file, count);
    // The file is accepted as it stands, without comparison: a change by another program not yet
    // recorded would vanish into the snapshot and never reach the history.
    store.TakeSnapshot(records.InOrder(), CatalogueStateOf(file.Descriptor()));
}

}  // namespace kwo

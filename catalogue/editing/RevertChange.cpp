#include "catalogue/editing/RevertChange.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "catalogue/details/DetailsChange.h"
#include "catalogue/details/DetailsStore.h"
#include "catalogue/details/RecordKeys.h"
#include "catalogue/editing/EditEntry.h"
#include "catalogue/file/Catalogue.h"
#include "catalogue/file/CatalogueError.h"
#include "catalogue/file/RecordFile.h"
#include "catalogue/file/ReplaceFile.h"
#include "catalogue/text/Windows1252.h"

namespace kwo {
namespace {

using Kind = HistoryEdit::Kind;

// A refusal, its UTF-8 text in the catalogue's bytes as every message of the core.
[[noreturn]] void Refuse(const std::string& utf8) {
    throw CatalogueError(CatalogueFromUtf8(utf8));
}

std::string Named(const HistoryEntry& entry) {
    return "change " + std::to_string(entry.id) + " (" + entry.what + ")";
}

// The entries that still stand: not taken back by a revert that itself still stands.
std::unordered_set<std::int64_t> StandingEntries(const std::vector<HistoryEntry>& newestFirst) {
    std::unordered_set<std::int64_t> standing;
    std::unordered_set<std::int64_t> revertedByStanding;
    for (const HistoryEntry& entry : newestFirst) {
        if (revertedByStanding.count(entry.id) == 0) {
            standing.insert(entry.id);
            if (entry.reverts) {
                revertedByStanding.insert(*entry.reverts);
            }
        }
    }
    return standing;
}

// The records a change left behind (its written records, and those whose details it set), and
// those a change found (removed, overwritten, or given other details).
std::vector<ArticleRecord> Left(const HistoryEntry& entry) {
    std::vector<ArticleRecord> left;
    for (const HistoryEdit& edit : entry.edits) {
        if (edit.kind != Kind::Delete && edit.kind != Kind::References &&
            edit.kind != Kind::Aside) {
            left.push_back(edit.after);
        }
    }
    return left;
}

std::unordered_set<std::string_view> Found(const HistoryEntry& entry) {
    std::unordered_set<std::string_view> found;
    for (const HistoryEdit& edit : entry.edits) {
        if (edit.kind != Kind::Insert && edit.kind != Kind::References &&
            edit.kind != Kind::Aside) {
            found.insert(BytesOf(edit.before));
        }
    }
    return found;
}

// Refuses where a later change that still stands found one of the records `entry` left: its
// revert would undo that change too. A later change and its revert, both after `entry`, count
// as neither.
bool ChangesReferences(const HistoryEntry& entry) {
    return std::any_of(entry.edits.begin(), entry.edits.end(),
                       [](const HistoryEdit& edit) { return edit.kind == Kind::References; });
}

void RefuseLaterTouches(const DetailsStore& store, const HistoryEntry& entry,
                        const std::vector<HistoryEntry>& newestFirst,
                        const std::unordered_set<std::int64_t>& standing) {
    const std::vector<ArticleRecord> left = Left(entry);
    const bool references = ChangesReferences(entry);
    if (left.empty() && !references) {
        return;
    }
    // Oldest first: the change to revert first is the earliest in the way.
    for (auto later = newestFirst.rbegin(); later != newestFirst.rend(); ++later) {
        if (later->id <= entry.id || standing.count(later->id) == 0 ||
            (later->reverts && *later->reverts > entry.id)) {
            continue;
        }
        const std::optional<HistoryEntry> whole = store.HistoryOf(later->id);
        if (!whole) {
            continue;
        }
        if (references && ChangesReferences(*whole)) {
            Refuse("Nothing was reverted: " + Named(*whole) +
                   " changed the subjects' references later. Revert it first.");
        }
        const std::unordered_set<std::string_view> found = Found(*whole);
        for (const ArticleRecord& record : left) {
            if (found.count(BytesOf(record)) != 0) {
                Refuse("Nothing was reverted: " + Named(*whole) +
                       " changed the same articles later. Revert it first.");
            }
        }
    }
}

// What the revert does to the catalogue as it is now, in its positions.
struct Reversal {
    std::map<std::int64_t, ArticleRecord> removed;  // position, the record found there
    std::map<std::int64_t, std::pair<ArticleRecord, ArticleRecord>> rewritten;  // was, becomes
    std::map<std::int64_t, std::optional<ArticleDetails>> rewrittenDetails;
    // Put before the record at the position (the count: at the end), in this order.
    std::vector<std::pair<std::int64_t, HistoryEdit>> putBack;
};

Reversal ReversalOf(const HistoryEntry& entry, const RecordFile& file, std::int64_t count) {
    std::vector<ArticleRecord> sought = Left(entry);
    ValuePositions positions(sought);
    positions.Find(file, count);
    std::unordered_map<std::string_view, std::size_t> used;  // occurrences taken, by bytes
    const auto take = [&](const ArticleRecord& record) -> std::int64_t {
        const std::vector<std::int64_t>& at = positions.Of(record);
        std::size_t& taken = used[BytesOf(record)];
        if (taken >= at.size()) {
            Refuse("Nothing was reverted: the catalogue no longer holds '" +
                   ShownUtf8FromCatalogue(record.title.view()) + "', which change " +
                   std::to_string(entry.id) + " left. Another program has changed it since.");
        }
        // The last of them: an import's records stand after any older ones of the same bytes.
        return at[at.size() - 1 - taken++];
    };
    Reversal reversal;
    for (auto edit = entry.edits.rbegin(); edit != entry.edits.rend(); ++edit) {
        switch (edit->kind) {
            case Kind::Insert:
                reversal.removed.emplace(take(edit->after), edit->after);
                break;
            case Kind::Overwrite: {
                const std::int64_t at = take(edit->after);
                reversal.rewritten[at] = {edit->after, edit->before};
                if (edit->detailsAfter) {
                    reversal.rewrittenDetails[at] = edit->detailsBefore;
                }
                break;
            }
            case Kind::Details:
            case Kind::Delete:
            case Kind::References:
            case Kind::Aside:
                break;
        }
    }
    // The details an entry set besides its records (a rename's): of a record it rewrote, they
    // go back with it; of another, its record stays as it is.
    for (auto edit = entry.edits.rbegin(); edit != entry.edits.rend(); ++edit) {
        if (edit->kind == Kind::Details) {
            const auto rewrite = std::find_if(
                reversal.rewritten.begin(), reversal.rewritten.end(), [&](const auto& rewritten) {
                    return BytesOf(rewritten.second.first) == BytesOf(edit->after) &&
                           reversal.rewrittenDetails.count(rewritten.first) == 0;
                });
            const std::int64_t at =
                rewrite != reversal.rewritten.end() ? rewrite->first : take(edit->after);
            if (rewrite == reversal.rewritten.end()) {
                reversal.rewritten[at] = {edit->after, edit->after};
            }
            reversal.rewrittenDetails[at] = edit->detailsBefore;
        } else if (edit->kind == Kind::Delete) {
            reversal.putBack.emplace_back(std::min(edit->position, count), *edit);
        }
    }
    // Deleted ones go back in the order they stood.
    std::reverse(reversal.putBack.begin(), reversal.putBack.end());
    std::stable_sort(reversal.putBack.begin(), reversal.putBack.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    return reversal;
}

// Sets aside again the details a drop took away, and drops those a revert of it set aside, in
// one step with the revert's entry: the catalogue stays as it is.
void RevertDetailsSetAside(DetailsStore& store, const HistoryEntry& entry, const RecordFile& file,
                           std::int64_t count, const std::string& what) {
    std::vector<DetailsRow> unbound = UnboundRows(store, file, count);
    store.InTransaction([&] {
        std::vector<HistoryEdit> edits;
        for (const HistoryEdit& edit : entry.edits) {
            HistoryEdit back = edit;
            std::swap(back.detailsBefore, back.detailsAfter);
            if (edit.detailsBefore) {
                store.SetAside(store.Add({edit.before, 0, 0}, *edit.detailsBefore));
            } else if (edit.detailsAfter) {
                const auto row =
                    std::find_if(unbound.begin(), unbound.end(), [&](const DetailsRow& each) {
                        return BytesOf(each.key.record) == BytesOf(edit.before) &&
                               store.DetailsOf(each.id) == *edit.detailsAfter;
                    });
                if (row == unbound.end()) {
                    Refuse("Nothing was reverted: the details set aside of '" + TitleOfEdit(edit) +
                           "' are no longer set aside.");
                }
                store.Remove(row->id);
                unbound.erase(row);
            }
            edits.push_back(std::move(back));
        }
        HistoryEntry revert = NewHistoryEntry(std::move(edits), what);
        revert.reverts = entry.id;
        store.AddHistory(revert, 0);
    });
}

// The new file: the old records with the reversal's removals, rewrites and records put back.
void WriteReversal(const RecordFile& source, std::int64_t count, const Reversal& reversal,
                   RecordFile& target) {
    std::set<std::int64_t> stops;
    for (const auto& [at, record] : reversal.removed) {
        stops.insert(at);
    }
    for (const auto& [at, records] : reversal.rewritten) {
        stops.insert(at);
    }
    for (const auto& [at, edit] : reversal.putBack) {
        stops.insert(at);
    }
    std::int64_t copied = 0;
    auto putBack = reversal.putBack.begin();
    for (const std::int64_t at : stops) {
        CopyRecordRange(source, copied, at - copied, target);
        copied = at;
        for (; putBack != reversal.putBack.end() && putBack->first == at; ++putBack) {
            target.Write(putBack->second.before);
        }
        if (at == count) {
            break;
        }
        if (reversal.removed.count(at) != 0) {
            copied = at + 1;
        } else if (const auto rewrite = reversal.rewritten.find(at);
                   rewrite != reversal.rewritten.end()) {
            target.Write(rewrite->second.second);
            copied = at + 1;
        }
    }
    CopyRecordRange(source, copied, count - copied, target);
}

}  // namespace

std::vector<HistoryEntry> ChangesOf(const Catalogue& catalogue) {
    std::vector<HistoryEntry> changes;
    if (catalogue.File().IsNamed()) {
        if (const auto store =
                DetailsStore::Open(catalogue.File().Path(), DetailsStore::Access::Read)) {
            store->ForEachHistory([&](const HistoryEntry& entry) { changes.push_back(entry); },
                                  ReachedPendingChange(*store, catalogue.File().Path()));
        }
    }
    return changes;
}

std::optional<HistoryEntry> ChangeOf(const Catalogue& catalogue, std::int64_t id,
                                     std::size_t most) {
    if (!catalogue.File().IsNamed()) {
        return std::nullopt;
    }
    const auto store = DetailsStore::Open(catalogue.File().Path(), DetailsStore::Access::Read);
    return store ? store->HistoryOf(id, most, ReachedPendingChange(*store, catalogue.File().Path()))
                 : std::nullopt;
}

std::string RevertChange(Catalogue& catalogue, std::int64_t id) {
    RecordFile source = OpenCatalogueForChange(catalogue);
    const std::int64_t count = source.SizeInRecords();
    const std::unique_ptr<DetailsStore> store =
        DetailsStore::Open(catalogue.File().Path(), DetailsStore::Access::Write);
    if (store) {
        // A change whose writer was stopped before it settled it is one the history names.
        SettleDetails(*store, source, count);
    }
    std::optional<HistoryEntry> entry = store ? store->HistoryOf(id) : std::nullopt;
    if (!entry) {
        Refuse("The history holds no change " + std::to_string(id) + ".");
    }
    std::vector<HistoryEntry> newestFirst;
    store->ForEachHistory([&](const HistoryEntry& each) { newestFirst.push_back(each); });
    const std::unordered_set<std::int64_t> standing = StandingEntries(newestFirst);
    if (standing.count(id) == 0) {
        for (const HistoryEntry& each : newestFirst) {
            if (each.reverts == id && standing.count(each.id) != 0) {
                Refuse("Nothing was reverted: " + Named(*entry) + " was reverted already, by " +
                       "change " + std::to_string(each.id) + ".");
            }
        }
    }
    RefuseLaterTouches(*store, *entry, newestFirst, standing);

    const Reversal reversal = ReversalOf(*entry, source, count);
    std::string what = "revert of " + std::to_string(id) + ": " + entry->what;
    // The references as they were before the change, where it changed them.
    std::optional<SubjectReferences> references;
    for (const HistoryEdit& edit : entry->edits) {
        if (edit.kind == Kind::References && !references) {
            references = DetailsStore::ReferencesFromBytes(edit.referencesBefore);
        }
    }
    const auto setReferencesBack = [&](DetailsStore& into, std::int64_t revertEntry) {
        into.InTransaction([&] {
            std::vector<HistoryEdit> edits = {into.ReferencesEdit(*references)};
            if (revertEntry != 0) {
                into.AddHistoryEdits(revertEntry, edits);
            } else {
                HistoryEntry revert = NewHistoryEntry(std::move(edits), what);
                revert.reverts = id;
                into.AddHistory(revert, 0);
            }
            into.SetReferences(*references);
        });
    };
    if (!entry->edits.empty() &&
        std::all_of(entry->edits.begin(), entry->edits.end(),
                    [](const HistoryEdit& edit) { return edit.kind == Kind::Aside; })) {
        RevertDetailsSetAside(*store, *entry, source, count, what);
        source.Close();
        return what;
    }
    if (references && reversal.removed.empty() && reversal.rewritten.empty() &&
        reversal.putBack.empty()) {
        // The vocabulary alone: the catalogue stays as it is.
        source.Close();
        setReferencesBack(*store, 0);
        return what;
    }
    DetailsChange detailsChange(catalogue.File().Path());
    detailsChange.Describe(what, id);
    for (const auto& [at, record] : reversal.removed) {
        detailsChange.Delete(at, record);
    }
    for (const auto& [at, records] : reversal.rewritten) {
        const auto details = reversal.rewrittenDetails.find(at);
        detailsChange.Overwrite(
            at, records.first, records.second,
            details == reversal.rewrittenDetails.end()
                ? std::nullopt
                : std::optional<ArticleDetails>(details->second.value_or(ArticleDetails{})));
    }
    for (const auto& [at, edit] : reversal.putBack) {
        detailsChange.Insert(at, edit.before, edit.detailsBefore);
    }
    detailsChange.Prepare(source, count);
    ReplaceFile(catalogue.File().Io(), catalogue.File().Path(),
                [&](RecordFile& target) { WriteReversal(source, count, reversal, target); });
    source.Close();
    detailsChange.Commit();
    if (references) {
        // In a step of its own, as the change made it: the entry holds what was done.
        setReferencesBack(*store, detailsChange.HistoryEntryId());
    }
    return what;
}

}  // namespace kwo

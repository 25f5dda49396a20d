#pragma once

// Changes of the catalogue file made by a program that keeps no history (an older copy of this
// one, a script), noticed by the next writer of ours and kept in the history as one change.

#include <cstdint>
#include <string>

#include "catalogue/details/DetailsStore.h"
#include "catalogue/file/RecordFile.h"

namespace kwo {

// What tells one state of the catalogue file open at `fd` from another: its size and the time
// it was last written.
std::string CatalogueStateOf(int fd);

// Where the catalogue (its file, of `count` records) is not as the last change of ours left it,
// keeps what differs in the history as one change "changed elsewhere": the records it added and
// those it took away, so that it can be reverted. The first time, the store is told every
// record. For a writer, under the catalogue's lock, with no change of ours pending.
void RecordChangesElsewhere(DetailsStore& store, const RecordFile& file, std::int64_t count);

// The same for a writer that opens the catalogue at that path (the window, holding its lock):
// where it has a history, a change made by another program since is kept before anything else.
// A catalogue without a details file stays without one.
void NoticeChangesElsewhere(const std::string& cataloguePath);

// Takes a new snapshot of the records the store knows once the edits to replay over the last
// one outnumber half the catalogue's records (and a hundred thousand), or the history's oldest
// entries, beyond its bounds, come after it: a change by another program is then told from it
// quickly, and they may go. The file as the last change of ours left it, under the lock.
void RefreshKnownRecords(DetailsStore& store, const RecordFile& file, std::int64_t count);

}  // namespace kwo

#pragma once

// Changes of the catalogue file made by a program that keeps no history (an older copy of this
// one, a script), noticed by the next writer of ours and kept in the history as one change.

#include <cstdint>
#include <string>

#include "catalogue/details/DetailsStore.h"
#include "catalogue/file/RecordFile.h"

namespace kwo {

// What tells one state of the catalogue file open at `fd` from another: its identity, size and
// time of change.
std::string CatalogueStateOf(int fd);

// Where the catalogue (its file, of `count` records) is not as the last change of ours left it,
// keeps what differs in the history as one change "changed elsewhere": the records it added and
// those it took away, so that it can be reverted. The first time, the store is told every
// record. For a writer, under the catalogue's lock, with no change of ours pending.
void RecordChangesElsewhere(DetailsStore& store, const RecordFile& file, std::int64_t count);

}  // namespace kwo

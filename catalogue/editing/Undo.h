#pragma once

#include <cstdint>
#include <vector>

#include "catalogue/editing/EditHistory.h"

namespace kwo {

class Catalogue;

// Takes back the last step of the history and drops it: an added record is removed,
// a changed one gets its old bytes back, a deleted one is put back at its old position, renamed
// ones get their old names back. The
// file is first checked to still show what the step left; when it does not, another program has
// changed it: nothing is written, the history is forgotten and CatalogueChanged thrown. The
// new version is written beside the file and renamed over it.
void UndoLastEdit(Catalogue& catalogue, EditHistory& history);

}  // namespace kwo

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/details/History.h"

namespace kwo {

class Catalogue;

// Takes back change `id` of the catalogue's history, whoever made it and whenever: an import's
// or an add's articles removed, a deleted article put back with its details, a change or a
// rename set back. The revert is itself a change of the history, which names the change it took
// back, so that it too can be reverted. It is all or nothing: it refuses (CatalogueError, with
// the reason) where the history has no such change, where the change was reverted already,
// where a later change touched the same articles (naming it: that one is reverted first), and
// where the catalogue no longer holds what the change left. Returns what the history calls the
// revert ("revert of 12: delete of 'Ferns of the Moor'"). For a writer, under the lock.
std::string RevertChange(Catalogue& catalogue, std::int64_t id);

// The catalogue's history, newest first, each change without its edits; and one change.
std::vector<HistoryEntry> ChangesOf(const Catalogue& catalogue);
// Of a change, its first `most` edits (editCount tells them all).
std::optional<HistoryEntry> ChangeOf(const Catalogue& catalogue, std::int64_t id, std::size_t most);

}  // namespace kwo

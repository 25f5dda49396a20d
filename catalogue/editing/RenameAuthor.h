#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "catalogue/editing/AuthorVariants.h"
#include "catalogue/editing/EditHistory.h"
#include "catalogue/file/Catalogue.h"

namespace kwo {

// The name as a rename stores it: without blanks or control characters at either end, as the
// list shows names.
AuthorName StoredAuthorName(const AuthorName& name);

// Why `name` cannot be stored as an author's name, told in the user's words: its stored form has
// no surname, a control character (a line break or TAB would split every row that shows it), or
// a part longer than its field (25 bytes). Empty when it can.
std::string AuthorNameRefusal(const AuthorName& name);

// Gives every article whose trimmed forename and surname are one of `from` the author
// `newName`, in one change of the file: the file's records are copied into a new file beside it
// with those names changed, which is renamed over the catalogue (a process killed at any moment
// leaves the old file or the new one). The change is one step of the session's history, which
// Undo takes back whole. Returns the number of articles changed; with none, nothing is written.
// The new name is stored as StoredAuthorName gives it; one AuthorNameRefusal refuses is refused
// before anything is read.
// The authors of the articles' details of one of those names are renamed too, co-authors as well,
// and count among the articles changed.
std::int64_t RenameAuthors(Catalogue& catalogue, EditHistory& history,
                           const std::vector<AuthorName>& from, const AuthorName& newName);

// Gives the authors of the details a rename renamed their names back: a part of its undo, kept
// in the undo's entry of the history (0: in one of its own).
void UndoRenameInDetails(const Catalogue& catalogue, const EditStep& step, std::int64_t entry);

}  // namespace kwo

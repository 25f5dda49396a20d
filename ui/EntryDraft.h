#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <string>

#include "catalogue/editing/EditEntry.h"

namespace kwo {

// The editor's typing, kept when the system ends the program (a logout, a shutdown) before it
// was saved, and given back at the next start on the same catalogue. The texts are kept as
// typed, also characters the catalogue cannot hold, with what the editor was open for, so that
// a Save of a changed entry still writes over the entry picked, or finds that it has changed.
struct EntryDraft {
    QStringList texts;  // title, forename, surname, page, year, issue
    EditTarget target;
};

// Where the draft of the catalogue at `cataloguePath` is kept: one file for each catalogue
// file, in "voroduve/drafts" of the user's state folder, which only the user may read. Empty
// when the user has no state folder.
QString DraftPathFor(const std::string& cataloguePath);

// Writes the draft whole or not at all; false when it could not be written.
bool KeepDraft(const QString& path, const EntryDraft& draft);

// The draft kept at `path`, which is removed once read; none when there is none or it cannot
// be read.
std::optional<EntryDraft> TakeDraft(const QString& path);

}  // namespace kwo

#pragma once

// The history of every change of a catalogue, kept in its details file: when, who, with which
// program, what, and each record and its details before and after, enough to take the change
// back. A change of the catalogue writes its entry in the same pending step as its details
// (DetailsChange.h): a kill leaves both or neither.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/details/ArticleDetails.h"
#include "catalogue/file/ArticleRecord.h"

namespace kwo {

// What this process is, for the history of the changes it makes: "the window", or
// "kwoindex import". Set once, at the start.
void SetChangingProgram(std::string program);
const std::string& ChangingProgram();
// Who makes the changes: the login name of the process's user (its number where it has none).
std::string LoginName();

// One record's part of a change, in the positions of the file before it (from 0).
struct HistoryEdit {
    // References: the vocabulary's see and see-also references, as they were and became
    // (`referencesBefore`, `referencesAfter`, in the store's form); no record.
    // Aside: details set aside, bound to no article, dropped (`detailsBefore`) or put back
    // (`detailsAfter`); `before` the record they were bound to, the catalogue untouched.
    enum class Kind { Delete, Insert, Overwrite, Details, References, Aside };
    Kind kind = Kind::Insert;
    std::int64_t position = 0;
    ArticleRecord before{};  // Delete, Overwrite, Details: the record as it was
    ArticleRecord after{};   // Insert, Overwrite: the record written; Details: as before
    // The article's details as they were and as the change left them, where it changed them
    // (empty details: none); neither where they went with the record unchanged.
    std::optional<ArticleDetails> detailsBefore;
    std::optional<ArticleDetails> detailsAfter;
    std::string referencesBefore;
    std::string referencesAfter;
    bool operator==(const HistoryEdit&) const;
};

struct HistoryEntry {
    std::int64_t id = 0;
    std::int64_t at = 0;         // seconds since 1970, UTC
    std::int64_t utcOffset = 0;  // the local time's offset from UTC then, in seconds
    std::string who;
    std::string program;
    std::string what;                     // "delete of 'Ferns of the Moor'"
    std::optional<std::int64_t> reverts;  // the change a revert took back
    std::vector<HistoryEdit> edits;
    std::size_t editCount = 0;  // read back: every edit, where only the first were read
};

// A new entry of this process's user and program, made now, with the edits' texts described
// where `what` is empty ("add of 'Ferns'", "import of 214 articles").
HistoryEntry NewHistoryEntry(std::vector<HistoryEdit> edits, std::string what = {});

// What the history calls a rename of one name, or a merge of several, each quoted:
// `rename` + "'A' to 'B'", or `merge` + "'A', 'B' and 'C' into 'D'".
// What the history calls a change of several edits, by how many of each kind: "import of 214
// articles" (inserts alone), "2 added, 1 changed, 3 deleted".
std::string CountsDescribed(std::size_t inserts, std::size_t overwrites, std::size_t deletes);

std::string RenameDescribed(std::string_view rename, std::string_view merge,
                            const std::vector<std::string>& from, const std::string& to);

// The article an edit names, as a reader says it: its whole title where its details have one,
// else the record's title, in UTF-8.
std::string TitleOfEdit(const HistoryEdit& edit);

// The details as the history keeps them, and back.
std::string DetailsBytes(const ArticleDetails& details);
ArticleDetails DetailsFromBytes(std::string_view bytes);

// The time as the history shows it: local time with its offset, "2027-01-03T13:22:05+01:00".
std::string HistoryTime(std::int64_t at, std::int64_t utcOffset);

}  // namespace kwo

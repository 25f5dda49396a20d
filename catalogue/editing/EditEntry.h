#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "catalogue/details/ArticleDetails.h"
#include "catalogue/editing/EditHistory.h"
#include "catalogue/file/Catalogue.h"
#include "catalogue/file/Prompts.h"
#include "catalogue/file/RecordFile.h"

namespace kwo {

// The six texts of the entry editor, as catalogue bytes, exactly as typed.
struct EntryTexts {
    std::string title;
    std::string forename;
    std::string surname;  // or the organisation's name
    std::string page;
    std::string year;
    std::string issue;
};

// The texts a record fills the editor with when it is picked: the title and names without their
// trailing blanks, page, year and issue as stored.
EntryTexts EntryTextsOf(const ArticleRecord& record);

// The checks of an entry before it is saved, in the order they are made: the first that fails
// stops the entry. Only a text with no characters at all counts as missing.
enum class EntryCheck {
    Passed,
    TitleMissing,
    PageMissing,
    YearMissing,
    IssueMissing,
    SurnameMissing,   // may be let through: an organisation has no author
    ForenameMissing,  // may be let through
    // Only the editor's Save checks these, after the missing fields and before its questions:
    // a page, year or issue that is not digits would stop every export and every count.
    PageNotDigits,
    YearNotDigits,
    IssueNotDigits,
};

// Is the text a whole number written as digits only, as page, year and issue must be?
bool IsDigits(std::string_view text);

// The first check the entry fails, with no one asked.
EntryCheck FirstFailedCheck(const EntryTexts& entry);

// What is missing when the check fails, in the editor's words ("Article Title is missing").
std::string_view EntryCheckReason(EntryCheck check);

// Whether the user may let an entry through that check (when asked, and answers Yes).
bool MayBeLetThrough(EntryCheck check);

// The checks made as Save makes them: a missing title, page, year or issue is told in a plain
// message; a missing surname or forename is a question, and Yes lets the entry through (Passed).
// One message at most.
EntryCheck ValidateEntry(const EntryTexts& entry, Prompts& prompts);

// Opens the catalogue file to change it. A catalogue the user may read but not write is refused
// with "The catalogue is read-only: nothing was changed.", and a copy of the program that may
// not write (its file's WritesRefused) with its reason.
RecordFile OpenCatalogueForChange(const Catalogue& catalogue);

// Reads the record of number `record` (from 1) from the file and checks that it is the article
// the tables show under that number; returns its bytes. Throws CatalogueChanged when it is not,
// as when the list is older than the file.
ArticleRecord PickRecord(const Catalogue& catalogue, std::int32_t record);

// What the entry editor was last opened for: a new entry, or a title picked for change or for
// deletion.
enum class EditMode { Add, Change, Delete };

// Where a Save puts the editor's entry. It belongs to the editor and goes with each Save.
struct EditTarget {
    EditMode mode = EditMode::Add;
    bool filledForChange = false;  // the editor holds an entry picked for change
    std::int64_t position = 0;     // the picked record's place from 0; after an add, the new one's
    ArticleRecord picked{};        // the file's bytes of the entry picked for change

    // Over the picked record only while the editor holds it and the mode still is change;
    // otherwise after the last record.
    bool OverwritesPicked() const { return filledForChange && mode == EditMode::Change; }
};

// Whether a Save of the target could still write over the entry it was picked for: true for a
// target that overwrites nothing, and for one whose record still holds the bytes picked. False
// once another program changed that record, moved it or removed it.
bool PickedStillThere(const Catalogue& catalogue, const EditTarget& target);

// The record a save writes for the entry: blanks, then each text cut to its field, with every
// control character a blank (a TAB or line break would break the lines of an export).
ArticleRecord RecordFromEntry(const EntryTexts& entry);

// Whether the text holds a byte that a save makes a blank (a control character).
bool HoldsControlCharacter(std::string_view bytes);

// Checks the entry and, when it passes, writes it to the catalogue file and flushes it to the
// disk: over the picked record when the target says so, otherwise after the last record (the
// target's position becomes that place). The record written is RecordFromEntry's. An overwrite
// first checks that the record still holds the picked bytes (else CatalogueChanged) and then holds
// the new ones as picked, so that a second Save writes over the first; an append that fails cuts
// the file back to its old size. Returns the result of ValidateEntry; nothing is written unless it
// is Passed.
// The article keeps its details; where `details` are given, they become its details (empty:
// none).
EntryCheck SaveEntry(Catalogue& catalogue, EditHistory& history, Prompts& prompts,
                     const EntryTexts& entry, EditTarget& target,
                     const std::optional<ArticleDetails>& details = std::nullopt);

// Adds the records after the last whole one of the file, all or none: the file's records and the
// new ones are written into a new file beside it, which is flushed and renamed over the
// catalogue in one step, so that a process killed at any moment leaves the catalogue as it was
// or with every record added. A missing catalogue is made with only these records (returns
// true then).
// details[k], where given, are the details of records[k]. The history calls the change `what`
// ("import of 214 articles from spring.tsv") where it is given.
bool AppendRecords(Catalogue& catalogue, std::span<const ArticleRecord> records,
                   std::span<const ArticleDetails> details = {}, const std::string& what = {});

// Removes the record at a 0-based position from the catalogue file, once it is found to hold
// `picked` (else CatalogueChanged, and nothing is written). The file's own records, all but
// that one, are copied into a new file beside it, which is flushed to the disk and then renamed
// over the catalogue in one step: at every moment the catalogue is either the old file or the
// new one, whole. On failure the catalogue is left as it was and the new file removed.
void DeleteRecord(Catalogue& catalogue, EditHistory& history, std::int64_t position,
                  const ArticleRecord& picked);

// The confirmation asked before an article is deleted.
std::string DeleteQuestion(std::string_view title);

}  // namespace kwo

/*
 * Checks an entry, turns it into a record and changes the catalogue file by overwriting, appending
 * or deleting. SaveEntry writes into the file in place, whereas AppendRecords and DeleteRecord
 * build a whole new file through ReplaceFile. The change to the articles' details runs alongside:
 * it is described to a DetailsChange, prepared before the records are written and committed after
 * them. A record picked earlier is compared with the one on disk before it is overwritten or
 * deleted, and a mismatch throws CatalogueChanged. Saving and deleting add their EditStep to the
 * history only after that commit.
 */
#include "catalogue/editing/EditEntry.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

#include "catalogue/details/DetailsChange.h"
#include "catalogue/file/ArticleTables.h"
#include "catalogue/file/CatalogueError.h"
#include "catalogue/file/LoadCatalogue.h"
#include "catalogue/file/RecordFile.h"
#include "catalogue/file/ReplaceFile.h"

namespace kwo {
namespace {

// The record at `position`, or CatalogueChanged when the file has no such record any more.
ArticleRecord RecordAt(const RecordFile& file, std::int64_t count, std::int64_t position) {
    // Positions count from 0, so a file of 10 records has 0 to 9; a position of 10 means the file
    // has become shorter since.
    if (position < 0 || position >= count) {
        throw CatalogueChanged();
    }
    ArticleRecord record;
    file.ReadManyAt(position, {&record, 1});
    return record;
}

// The cast matters where char is signed: an accented letter's byte, 128 or above, would be
// negative there and pass for a control byte.
bool IsControlByte(char c) {
    return static_cast<unsigned char>(c) < 32;
}

std::string WithoutControlCharacters(std::string text) {
    std::replace_if(text.begin(), text.end(), IsControlByte, ' ');
    return text;
}

// Writes the records after the last one in one write and flushes them; a write or flush that
// fails leaves the file at its old length, without a part of a new record at its end.
void Append(FileIo& io, RecordFile& file, std::int64_t position,
            std::span<const ArticleRecord> records) {
    // The length is taken before anything is written, as it is what the file is cut back to on
    // failure.
    struct stat before {};
    if (io.Stat(file.Descriptor(), &before) != 0) {
        ThrowForErrno(errno);
    }
    try {
        file.Seek(position);
        file.WriteMany(records);
        file.Sync();
    } catch (const CatalogueError&) {
        io.Truncate(file.Descriptor(), before.st_size);
        throw;
    }
}

// Writes the record over the one at `position` and flushes it; a write or flush that fails puts
// the old record back, so that a failed change changes nothing.
void Overwrite(RecordFile& file, std::int64_t position, const ArticleRecord& record,
               const ArticleRecord& old) {
    // The old record comes from the caller, who must have checked that it is what the file holds
    // at this position; otherwise putting it back would itself change the file.
    try {
        file.Seek(position);
        file.Write(record);
        file.Sync();
    } catch (const CatalogueError&) {
        try {
            file.Seek(position);
            file.Write(old);
        } catch (const CatalogueError&) {
            // The first failure is the one to report.
        }
        throw;
    }
}

}  // namespace

// Empty text is refused explicitly, since all_of is true of an empty range. Signs and spaces fail
// too: "12" passes, "-12" and "12 " do not.
bool IsDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

RecordFile OpenCatalogueForChange(const Catalogue& catalogue) {
    catalogue.File().CheckMayWrite();
    try {
        return RecordFile::OpenExisting(catalogue.File().Io(), catalogue.File().Path());
    } catch (const FileError& refused) {
        const int error = refused.ErrorNumber();
        // Refusals for lack of permission or a read-only file system become one plain message; any
        // other error goes on unchanged with its own number.
        if (error == EACCES || error == EPERM || error == EROFS) {
            throw CatalogueError("The catalogue is read-only: nothing was changed.");
        }
        throw;
    }
}

// Record numbers here count from 1 and file positions from 0, so record 1 is read at position 0,
// and record 0 gives position -1, which RecordAt refuses.
ArticleRecord PickRecord(const Catalogue& catalogue, std::int32_t record) {
    RecordFile file = RecordFile::OpenForReading(catalogue.File().Io(), catalogue.File().Path());
    const ArticleRecord picked = RecordAt(file, file.SizeInRecords(), record - 1);
    file.Close();
    // The file may have grown since it was loaded: with 10 articles loaded and 11 in the file,
    // record 11 can be read but is in no table. The bound is tested first so that the comparison
    // is never asked about such a record.
    if (record > catalogue.Articles().ArticleCount ||
        !EntryShowsRecord(catalogue.Articles(), static_cast<std::size_t>(record), picked)) {
        throw CatalogueChanged();
    }
    return picked;
}

// Only the title and the names are trimmed; page, year and issue are taken as the record's view
// gives them.
EntryTexts EntryTextsOf(const ArticleRecord& record) {
    return {std::string(Trimmed(record.title.view())),
            std::string(Trimmed(record.forename.view())),
            std::string(Trimmed(record.surname.view())),
            std::string(record.page.view()),
            std::string(record.year.view()),
            std::string(record.issue.view())};
}

// The names come last on purpose of the callers: a result of SurnameMissing or ForenameMissing
// also says that title, page, year and issue are all filled in. With both names missing, the
// surname is the one reported.
EntryCheck FirstFailedCheck(const EntryTexts& entry) {
    if (entry.title.empty()) {
        return EntryCheck::TitleMissing;
    }
    if (entry.page.empty()) {
        return EntryCheck::PageMissing;
    }
    if (entry.year.empty()) {
        return EntryCheck::YearMissing;
    }
    if (entry.issue.empty()) {
        return EntryCheck::IssueMissing;
    }
    if (entry.surname.empty()) {
        return EntryCheck::SurnameMissing;
    }
    if (entry.forename.empty()) {
        return EntryCheck::ForenameMissing;
    }
    return EntryCheck::Passed;
}

bool MayBeLetThrough(EntryCheck check) {
    return check == EntryCheck::SurnameMissing || check == EntryCheck::ForenameMissing;
}

std::string_view EntryCheckReason(EntryCheck check) {
    switch (check) {
        case EntryCheck::TitleMissing:
            return "Article Title is missing";
        case EntryCheck::PageMissing:
            return "Page number is missing";
        case EntryCheck::YearMissing:
            return "Year of issue is missing";
        case EntryCheck::IssueMissing:
            return "Issue No is missing";
        case EntryCheck::SurnameMissing:
            return "Author's Surname missing";
        case EntryCheck::ForenameMissing:
            return "Author's Forename is missing";
        case EntryCheck::PageNotDigits:
            return "Page number must be digits";
        case EntryCheck::YearNotDigits:
            return "Year of issue must be digits";
        case EntryCheck::IssueNotDigits:
            return "Issue Number must be digits";
        case EntryCheck::Passed:
            break;
    }
    return {};
}

// Missing text is looked for first, then digits. The digit checks also run when only a name is
// missing, and their result takes its place: page "12a" without a surname reports the page and
// asks nothing. With page, year and issue in digits, the missing surname is put as a question, and
// a yes turns the result into Passed. Every other failure is shown as a message and stands.
EntryCheck ValidateEntry(const EntryTexts& entry, Prompts& prompts) {
    EntryCheck failed = FirstFailedCheck(entry);
    if (failed == EntryCheck::Passed || MayBeLetThrough(failed)) {
        failed = !IsDigits(entry.page)    ? EntryCheck::PageNotDigits
                 : !IsDigits(entry.year)  ? EntryCheck::YearNotDigits
                 : !IsDigits(entry.issue) ? EntryCheck::IssueNotDigits
                                          : failed;
    }
    if (failed == EntryCheck::Passed) {
        return failed;
    }
    if (MayBeLetThrough(failed)) {
        const std::string question = std::string(EntryCheckReason(failed)) + " - Continue?";
        return prompts.ConfirmQuestion(question) ? EntryCheck::Passed : failed;
    }
    prompts.PlainMessage(EntryCheckReason(failed));
    return failed;
}

bool HoldsControlCharacter(std::string_view bytes) {
    return std::any_of(bytes.begin(), bytes.end(), IsControlByte);
}

ArticleRecord RecordFromEntry(const EntryTexts& entry) {
    ArticleRecord record;
    BlankRecord(record);
    record.title.assign(WithoutControlCharacters(entry.title));
    record.forename.assign(WithoutControlCharacters(entry.forename));
    record.surname.assign(WithoutControlCharacters(entry.surname));
    record.page.assign(WithoutControlCharacters(entry.page));
    record.year.assign(WithoutControlCharacters(entry.year));
    record.issue.assign(WithoutControlCharacters(entry.issue));
    return record;
}

// An entry that overwrites nothing has no picked record to lose, so the file is not even opened
// for it.
bool PickedStillThere(const Catalogue& catalogue, const EditTarget& target) {
    if (!target.OverwritesPicked()) {
        return true;
    }
    RecordFile file = RecordFile::OpenForReading(catalogue.File().Io(), catalogue.File().Path());
    const bool there = HoldsRecord(file, file.SizeInRecords(), target.position, target.picked);
    file.Close();
    return there;
}

// Validation may ask the user, so it comes before the file is opened. The picked record is
// compared only after opening, just before the write, because the file may have changed while the
// entry was being edited. An exception on the way leaves the history and the picked record as they
// were.
EntryCheck SaveEntry(Catalogue& catalogue, EditHistory& history, Prompts& prompts,
                     const EntryTexts& entry, EditTarget& target,
                     const std::optional<ArticleDetails>& details) {
    const ArticleRecord record = RecordFromEntry(entry);

    const EntryCheck result = ValidateEntry(entry, prompts);
    if (result != EntryCheck::Passed) {
        return result;
    }
    RecordFile file = OpenCatalogueForChange(catalogue);
    // Only an entry picked for change is written back over its record; anything else is new.
    const bool overwrite = target.OverwritesPicked();
    const std::int64_t count = file.SizeInRecords();
    DetailsChange detailsChange(catalogue.File().Path());
    if (overwrite) {
        if (!HoldsRecord(file, count, target.position, target.picked)) {
            throw CatalogueChanged();
        }
        detailsChange.Overwrite(target.position, target.picked, record, details);
        detailsChange.Prepare(file, count);
        Overwrite(file, target.position, record, target.picked);
    } else {
        // Counting from 0, the place after the last record equals the count: with 10 records the
        // new one goes to position 10 and countAfter becomes 11.
        target.position = count;
        detailsChange.Insert(count, record, details);
        detailsChange.Prepare(file, count);
        Append(catalogue.File().Io(), file, count, {&record, 1});
    }
    file.Close();
    detailsChange.Commit();
    EditStep step;
    if (overwrite && details) {
        step.detailsBefore = detailsChange.DetailsLeaving(target.position);
    }
    step.kind = overwrite ? EditStep::Kind::Changed : EditStep::Kind::Added;
    step.position = target.position;
    step.countAfter = overwrite ? count : count + 1;
    step.before = target.picked;
    step.after = record;
    history.Add(step);
    if (overwrite) {
        target.picked = record;  // a second Save writes over what the first one wrote
    }
    return EntryCheck::Passed;
}

bool AppendRecords(Catalogue& catalogue, std::span<const ArticleRecord> records,
                   std::span<const ArticleDetails> details, const std::string& what) {
    // The details may be fewer than the records; a record beyond their end, or with empty details,
    // is inserted with none.
    const auto detailsOf = [&](std::size_t k) -> std::optional<ArticleDetails> {
        if (k < details.size() && !details[k].Empty()) {
            return details[k];
        }
        return std::nullopt;
    };
    FileIo& io = catalogue.File().Io();
    catalogue.File().CheckMayWrite();
    struct stat info {};
    // Only ENOENT means a new catalogue. Any other failure of stat goes on to the opening below,
    // which reports it, rather than letting a file that may exist be replaced by the new records
    // alone.
    const bool isNew = ::stat(catalogue.File().Path().c_str(), &info) != 0 && errno == ENOENT;
    DetailsChange detailsChange(catalogue.File().Path());
    detailsChange.Describe(what);
    detailsChange.Reserve(records.size());
    if (isNew) {
        ReplaceFile(io, catalogue.File().Path(), [&](RecordFile& target) {
            for (std::size_t k = 0; k < records.size(); ++k) {
                detailsChange.Insert(0, records[k], detailsOf(k));
            }
            detailsChange.Prepare(target, 0);
            target.WriteMany(records);
        });
        detailsChange.Commit();
        return true;
    }
    // Opened for writing although only read: a catalogue its user may not write is not replaced.
    RecordFile source = OpenCatalogueForChange(catalogue);
    const std::int64_t count = source.SizeInRecords();
    for (std::size_t k = 0; k < records.size(); ++k) {
        // Each record is given the same position, the old count, and not count + k.
        detailsChange.Insert(count, records[k], detailsOf(k));
    }
    detailsChange.Prepare(source, count);
    // The old records are copied first and the new ones follow, all into the new file. The source
    // is closed as soon as it has been copied, before ReplaceFile puts the new file in its place.
    ReplaceFile(io, catalogue.File().Path(), [&](RecordFile& target) {
        CopyRecords(source, count, target);
        source.Close();
        target.WriteMany(records);
    });
    detailsChange.Commit();
    return false;
}

// The record must still be at its position with the same content, or nothing is deleted. The
// history step is filled in while the source can still be read, but added last, so a deletion that
// throws leaves no step behind.
void DeleteRecord(Catalogue& catalogue, EditHistory& history, std::int64_t position,
                  const ArticleRecord& picked) {
    FileIo& io = catalogue.File().Io();
    // Opened for writing although only read: a catalogue its user may not write is not replaced.
    RecordFile source = OpenCatalogueForChange(catalogue);
    const std::int64_t count = source.SizeInRecords();
    if (!HoldsRecord(source, count, position, picked)) {
        throw CatalogueChanged();
    }
    EditStep step;
    step.kind = EditStep::Kind::Deleted;
    step.position = position;
    step.countAfter = count - 1;
    step.before = picked;
    // Keeps the record that moves up into the gap. Deleting position 3 of 10 keeps the one at 4,
    // which is then at 3; deleting position 9 has no follower and leaves this field as it was
    // made.
    if (position + 1 < count) {
        step.after = RecordAt(source, count, position + 1);
    }
    DetailsChange detailsChange(catalogue.File().Path());
    detailsChange.Delete(position, picked);
    detailsChange.Prepare(source, count);
    step.detailsBefore = detailsChange.DetailsLeaving(position);
    // The file's own records are copied, not the tables: entries saved since the last load
    // stay, and a remnant after the last whole record is left out.
    ReplaceFile(io, catalogue.File().Path(), [&](RecordFile& target) {
        // The last argument is the position to leave out of the copy.
        CopyRecords(source, count, target, position);
        source.Close();
    });
    detailsChange.Commit();
    history.Add(step);
}

std::string DeleteQuestion(std::string_view title) {
    std::string question = "You are CERTAIN that you wish to DELETE\nthe article ";
    question += title;
    return question;
}

}  // namespace kwo

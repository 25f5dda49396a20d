/*
 * Checks the texts of an entry, writes them to the catalogue file as one record, and deletes
 * records. SaveEntry opens the file only once ValidateEntry has returned 0, then either overwrites
 * the record at EditPosition or appends. DeleteRecord rewrites the file through ReplaceFile
 * instead of changing it in place.
 */
#include "catalogue/EditEntry.h"

#include "catalogue/RecordFile.h"
#include "catalogue/ReplaceFile.h"

namespace kwo {

// Returns 0 when the entry may be saved, otherwise the number of the field that stopped it: 1
// title, 2 page, 3 year, 4 issue, 5 surname, 6 forename. The first empty field decides, so the
// user sees one prompt at most; the first four cannot be waived.
int ValidateEntry(const EntryTexts& entry, Prompts& prompts) {
    if (entry.title.empty()) {
        prompts.PlainMessage("Article Title is missing");
        return 1;
    }
    if (entry.page.empty()) {
        prompts.PlainMessage("Page number is missing");
        return 2;
    }
    if (entry.year.empty()) {
        prompts.PlainMessage("Year of issue is missing");
        return 3;
    }
    if (entry.issue.empty()) {
        prompts.PlainMessage("Issue No is missing");
        return 4;
    }
    if (entry.surname.empty()) {
        // A yes returns 0 at once, so an entry with neither surname nor forename is asked about
        // only once.
        return prompts.ConfirmQuestion("Author's Surname missing - Continue?") ? 0 : 5;
    }
    if (entry.forename.empty()) {
        return prompts.ConfirmQuestion("Author's Forename is missing - Continue?") ? 0 : 6;
    }
    return 0;
}

int SaveEntry(Catalogue& catalogue, Prompts& prompts, const EntryTexts& entry) {
    ArticleRecord& record = catalogue.RecordBuffer;
    BlankRecord(record);
    record.title.assign(entry.title);
    record.forename.assign(entry.forename);
    record.surname.assign(entry.surname);
    record.page.assign(entry.page);
    record.year.assign(entry.year);
    record.issue.assign(entry.issue);

    const int result = ValidateEntry(entry, prompts);
    if (result != 0) {
        return result;
    }
    RecordFile file = RecordFile::OpenExisting(*catalogue.Io, catalogue.CataloguePath);
    // Only an entry picked for change is written back over its record; anything else is new.
    const bool overwrite = catalogue.EditorFilledForChange && catalogue.EditMode == 1;
    if (!overwrite) {
        // With 12 records in the file the new one goes to position 12, just past the last.
        // EditPosition keeps that value after the save.
        catalogue.EditPosition = file.SizeInRecords();
    }
    file.Seek(catalogue.EditPosition);
    file.Write(record);
    file.Sync();
    file.Close();
    return 0;
}

void DeleteRecord(Catalogue& catalogue, std::int64_t position) {
    FileIo& io = *catalogue.Io;
    RecordFile source = RecordFile::OpenExisting(io, catalogue.CataloguePath);
    const std::int64_t count = source.SizeInRecords();
    // The file's own records are copied, not the tables: entries saved since the last load
    // stay, and a remnant after the last whole record is left out.
    ReplaceFile(io, catalogue.CataloguePath, [&](RecordFile& target) {
        // The record at `position` is the one left out. The source is closed inside the callback,
        // once its records are copied and before ReplaceFile carries on.
        CopyRecords(source, count, target, position);
        source.Close();
    });
}

std::string DeleteQuestion(std::string_view title) {
    std::string question = "You are CERTAIN that you wish to DELETE\nthe article ";
    question += title;
    return question;
}

}  // namespace kwo

/*
 * Fills the article tables from the catalogue file, first making a one-entry file where none is
 * found. LoadCatalogue makes that check and leaves the reading to ReadCatalogue, which fills fresh
 * tables in parallel and hands them to the Catalogue, moving its version on. Failures leave as
 * exceptions before that hand-over. DigitKey and EntryShowsRecord take no part in loading: they
 * form a key from a text's digits and compare a table entry with a record.
 */
#include "catalogue/file/LoadCatalogue.h"

#include <sys/stat.h>

#include <limits>
#include <span>

#include "catalogue/file/CatalogueError.h"
#include "catalogue/file/RecordFile.h"
#include "catalogue/machine/Parallel.h"

namespace kwo {
namespace {

constexpr std::string_view StarterMessage =
    "Datafile 'catalog.kwc' is missing.\n"
    "\n"
    "A new data file containing one\n"
    "dummy entry has been created.";

// A part of the file that is worth a thread of its own.
constexpr std::size_t RecordsPerPart = 65536;

bool FileExists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

}  // namespace

void ReadCatalogue(Catalogue& catalogue) {
    RecordFile file = RecordFile::OpenForReading(catalogue.File().Io(), catalogue.File().Path());
    const std::int64_t size = file.SizeInRecords();
    // The limit lies 30 below the largest 32-bit value, so the narrowing below loses nothing and
    // the entry numbers, one higher than the record numbers, still fit.
    if (size > std::numeric_limits<std::int32_t>::max() - 30) {
        throw CatalogueError("The catalogue file is too large");
    }
    const auto count = static_cast<std::int32_t>(size);

    ArticleTables tables;
    tables.SizeFor(count);

    // Parts of the file are read at once, each straight into its own table entries.
    RunInParts(static_cast<std::size_t>(count), RecordsPerPart,
               [&](std::size_t, std::size_t begin, std::size_t end) {
                   // Records count from 0 in the file and from 1 in the tables: begin 0 and end 3
                   // fill entries 1 to 3. The parts write to separate entries and so need no lock.
                   file.ReadManyAt(static_cast<std::int64_t>(begin),
                                   std::span(tables.Records).subspan(begin + 1, end - begin));
               });
    file.Close();

    catalogue.TakeTables(std::move(tables));
}

namespace {

void WriteStarterFile(Catalogue& catalogue) {
    // Checked before Create, so that a copy that may only read leaves no new file behind.
    catalogue.File().CheckMayWrite();
    RecordFile file = RecordFile::Create(catalogue.File().Io(), catalogue.File().Path());
    ArticleRecord record{};
    record.title.assign("Dummy Title");
    record.forename.assign("Forename");
    record.surname.assign("Surname");
    record.page.assign("1");
    record.year.assign("2016");
    record.issue.assign("1");
    file.Write(record);
    file.Close();
}

}  // namespace

std::string DigitKey(std::string_view text) {
    // Two bytes more than the text leave room for the zeros: "7" needs three for "007". The resize
    // then cuts the key to the length actually used.
    std::string key(text.size() + 2, '\0');
    key.resize(AppendDigitKey(text, key.data(), 0, key.size()));
    return key;
}

// The record's title and names are trimmed before comparing, while page, year and issue are
// compared as they stand.
bool EntryShowsRecord(const ArticleTables& tables, std::size_t n, const ArticleRecord& record) {
    return tables.Titles(n) == Trimmed(record.title.view()) &&
           tables.Forenames(n) == Trimmed(record.forename.view()) &&
           tables.Surnames(n) == Trimmed(record.surname.view()) &&
           tables.Pages(n) == record.page.view() && tables.Years(n) == record.year.view() &&
           tables.Issues(n) == record.issue.view();
}

void LoadCatalogue(Catalogue& catalogue, Prompts& prompts) {
    if (!FileExists(catalogue.File().Path())) {
        WriteStarterFile(catalogue);
        // Read before the message appears, so the tables already hold the new entry while the user
        // is being told.
        ReadCatalogue(catalogue);
        prompts.InformationMessage(StarterMessage);
    }
    ReadCatalogue(catalogue);
}

}  // namespace kwo

/*
 * Brings the catalogue file into memory as tables with one entry per record, and creates a
 * one-record starter file where none is found. LoadCatalogue sets the path first, because the
 * writing and the reading both take it from the catalogue. ReadCatalogue then reads blocks of
 * records in several threads and turns them into table entries through FillArticleEntry, which
 * trims the texts and derives the sort key and the author's name. EntryShowsRecord makes the
 * opposite check, whether an entry still matches a record.
 */
#include "catalogue/LoadCatalogue.h"

#include <sys/stat.h>

#include <algorithm>
#include <limits>
#include <vector>

#include "catalogue/CatalogueError.h"
#include "catalogue/Parallel.h"
#include "catalogue/RecordFile.h"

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

// Joins the three texts into at most N characters: what goes beyond is cut off at the end, so the
// later texts lose first.
template <std::size_t N>
void AssignJoined(ShortText<N>& field, std::string_view first, std::string_view second,
                  std::string_view third) {
    char joined[N];
    std::size_t used = 0;
    for (std::string_view part : {first, second, third}) {
        const std::size_t taken = std::min(part.size(), N - used);
        std::copy_n(part.data(), taken, joined + used);
        used += taken;
    }
    field.assign({joined, used});
}

}  // namespace

void ReadCatalogue(Catalogue& catalogue) {
    RecordFile file = RecordFile::OpenExisting(*catalogue.Io, catalogue.CataloguePath);
    const std::int64_t size = file.SizeInRecords();
    // Keeps the narrowing to 32 bits below lossless, and leaves room for the 30 extra places that
    // Order gets past the record count.
    if (size > std::numeric_limits<std::int32_t>::max() - 30) {
        throw CatalogueError("The catalogue file is too large");
    }
    const auto count = static_cast<std::int32_t>(size);

    // Filled apart from the catalogue and moved in after the last read, so that a read that throws
    // leaves the catalogue's tables, order and record buffer as they were.
    ArticleTables tables;
    tables.SizeFor(count);

    ArticleRecord lastRead = catalogue.RecordBuffer;
    // Parts of the file are read and converted at once; each fills its own table entries.
    RunInParts(static_cast<std::size_t>(count), RecordsPerPart,
               [&](std::size_t, std::size_t begin, std::size_t end) {
                   // The parts share `file` and `tables` without a lock: that holds as long as
                   // reads name their own position and no two parts write the same entry.
                   std::vector<ArticleRecord> block(std::min(RecordsPerBlock, end - begin));
                   for (std::size_t position = begin; position < end; position += block.size()) {
                       block.resize(std::min(block.size(), end - position));
                       file.ReadManyAt(static_cast<std::int64_t>(position), block);
                       for (std::size_t i = 0; i < block.size(); ++i) {
                           // Positions in the file count from 0, table entries from 1: the record
                           // at position 0 fills entry 1.
                           FillArticleEntry(tables, position + i + 1, block[i]);
                       }
                   }
                   // True for the last part alone, so one thread at most writes lastRead. An empty
                   // file leaves it as the buffer was.
                   if (end == static_cast<std::size_t>(count) && !block.empty()) {
                       lastRead = block.back();
                   }
               });
    file.Close();

    catalogue.Articles = std::move(tables);
    catalogue.Order.assign(static_cast<std::size_t>(count) + 30, 0);
    catalogue.RecordBuffer = lastRead;
}

namespace {

void WriteStarterFile(Catalogue& catalogue) {
    RecordFile file = RecordFile::Create(*catalogue.Io, catalogue.CataloguePath);
    ArticleRecord& record = catalogue.RecordBuffer;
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

std::string CataloguePathFor(const std::string& workingDir) {
    std::string path = workingDir;
    path += '/';
    path += CatalogueFileName;
    return path;
}

std::string_view Trimmed(std::string_view text) {
    // Compared as unsigned, since a char above 127 may be negative and would then pass for a
    // blank. Control characters are cut like spaces.
    auto isBlank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
    while (!text.empty() && isBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// Pads one or two digits to three, so that keys compare as text in number order up to 999: "7"
// gives "007", "p. 12" gives "012". Text without digits gives an empty key.
std::string DigitKey(std::string_view text) {
    std::string digits;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            digits += c;
        }
    }
    if (digits.size() == 1 || digits.size() == 2) {
        return std::string(3 - digits.size(), '0') + digits;
    }
    return digits;
}

void FillArticleEntry(ArticleTables& tables, std::size_t n, const ArticleRecord& record) {
    tables.Titles[n].assign(Trimmed(record.title.view()));
    tables.Forenames[n].assign(Trimmed(record.forename.view()));
    tables.Surnames[n].assign(Trimmed(record.surname.view()));
    tables.Pages[n].assign(record.page.view());
    tables.Years[n].assign(record.year.view());
    tables.Issues[n].assign(record.issue.view());
    // Issue "5" and page "12" give "005012", which sorts by issue and then by page.
    AssignJoined(tables.IssuePageKeys[n], DigitKey(record.issue.view()),
                 DigitKey(record.page.view()), {});
    const std::string_view forename = tables.Forenames[n].view();
    const std::string_view surname = tables.Surnames[n].view();
    if (forename.empty()) {
        tables.AuthorNames[n].assign(surname);
    } else {
        AssignJoined(tables.AuthorNames[n], forename, " ", surname);
    }
}

// Must trim the same fields as FillArticleEntry does, or an unchanged record would seem to differ.
// The joined columns are left out, being computed from fields compared here.
bool EntryShowsRecord(const ArticleTables& tables, std::size_t n, const ArticleRecord& record) {
    return tables.Titles[n].view() == Trimmed(record.title.view()) &&
           tables.Forenames[n].view() == Trimmed(record.forename.view()) &&
           tables.Surnames[n].view() == Trimmed(record.surname.view()) &&
           tables.Pages[n].view() == record.page.view() &&
           tables.Years[n].view() == record.year.view() &&
           tables.Issues[n].view() == record.issue.view();
}

void LoadCatalogue(Catalogue& catalogue, Prompts& prompts) {
    catalogue.CataloguePath = CataloguePathFor(catalogue.WorkingDir);
    if (!FileExists(catalogue.CataloguePath)) {
        WriteStarterFile(catalogue);
        // Read before the message is shown, so the dummy entry is already in the tables while the
        // message is up.
        ReadCatalogue(catalogue);
        prompts.InformationMessage(StarterMessage);
    }
    ReadCatalogue(catalogue);
}

}  // namespace kwo

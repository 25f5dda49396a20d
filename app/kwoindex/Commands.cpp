#include "app/kwoindex/Commands.h"

#include "app/kwoindex/CommandTable.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <stdexcept>

#include "catalogue/editing/AuthorVariants.h"
#include "catalogue/editing/AuthorsApart.h"
#include "catalogue/editing/EditEntry.h"
#include "catalogue/editing/ImportEntries.h"
#include "catalogue/editing/RenameAuthor.h"
#include "catalogue/file/CatalogueError.h"
#include "catalogue/file/CatalogueLock.h"
#include "catalogue/file/LoadCatalogue.h"
#include "catalogue/file/RecordFile.h"
#include "catalogue/file/ReplaceFile.h"
#include "catalogue/order/ArticleOrder.h"
#include "catalogue/order/RowKeepingList.h"
#include "catalogue/order/RowLines.h"
#include "catalogue/output/Backup.h"
#include "catalogue/output/CheckCatalogue.h"
#include "catalogue/output/IssueExport.h"
#include "catalogue/output/References.h"
#include "catalogue/search/FindArticles.h"
#include "catalogue/search/SearchArticles.h"
#include "catalogue/text/Windows1252.h"
#include "unicode/Nfc.h"
#include "unicode/QueryFolding.h"
#include "web/PublishWebCatalogue.h"

namespace kwo::cli {
namespace {

// A failure that names its file, in UTF-8 as the command line prints everything.
class NamedFailure : public std::runtime_error {
  public:
    NamedFailure(const std::string& path, const FileError& failure)
        : std::runtime_error(path + ": " + Utf8FromCatalogue(failure.what())) {}
};

// Runs work; a file operation that fails in it is told with the name of the file it concerns.
template <typename Work>
decltype(auto) About(const std::string& path, Work&& work) {
    try {
        return work();
    } catch (const FileError& failure) {
        throw NamedFailure(path, failure);
    }
}

// Output is written a block at a time: a long listing never lies whole in memory.
constexpr std::size_t PrintBlockBytes = 1 << 16;

// Writes the text to standard output and empties it; a write that fails fails the command.
void Print(std::string& text) {
    if (!text.empty() && std::fwrite(text.data(), 1, text.size(), stdout) != text.size()) {
        ThrowForErrno(errno);
    }
    text.clear();
}

// Prints the rows of the list as the list shows them, a line each.
void PrintRows(const Catalogue& catalogue, const RowKeepingList& rows) {
    WriteRowLines(catalogue.Articles(), rows.rows, Print);
}

// Shows the whole list in the order the command line asks for, as the window would.
void ShowListAsAsked(const Invocation& invocation, Catalogue& catalogue, RowKeepingList& rows) {
    ShowArticleList(catalogue, rows, invocation.sort, invocation.descending);
}

}  // namespace

Catalogue CatalogueAt(const std::string& path) {
    Catalogue catalogue;
    catalogue.CataloguePath = path;
    const std::filesystem::path file(path);
    catalogue.WorkingDir = file.has_parent_path() ? file.parent_path().string() : ".";
    return catalogue;
}

Catalogue ReadCatalogueNamed(const std::string& path) {
    Catalogue catalogue = CatalogueAt(path);
    About(path, [&catalogue] { ReadCatalogue(catalogue); });
    return catalogue;
}

bool OutputRefusedAsReadOnly(const Invocation& invocation) {
    // A file the user has marked read-only is kept unless the command is told to replace it.
    const std::string& path = invocation.output;
    struct stat info {};
    const bool readOnly =
        ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
        ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(path.c_str(), W_OK) != 0);
    if (readOnly && !invocation.force) {
        std::cerr << "kwoindex: " << path << " is read-only; --force replaces it.\n";
        return true;
    }
    return false;
}

std::string MagazineName(const Invocation& invocation) {
    if (!IsWellFormedUtf8(invocation.title)) {
        throw UsageError{"--title must be UTF-8 text"};
    }
    return invocation.title.empty() ? std::string(DefaultMagazineName) : invocation.title;
}

int List(const Invocation& invocation) {
    Catalogue catalogue = ReadCatalogueNamed(invocation.catalogue);
    RowKeepingList rows;
    ShowListAsAsked(invocation, catalogue, rows);
    PrintRows(catalogue, rows);
    return 0;
}

int Find(const Invocation& invocation) {
    std::string query;
    for (const std::string& word : invocation.operands) {
        query += word;
        query += ' ';
    }
    const std::vector<std::string> words = FoldedQueryWords(query);
    if (words.empty()) {
        // Punctuation alone folds to no word: a search for nothing would list everything.
        throw UsageError{"find needs a word with a letter or a digit"};
    }
    Catalogue catalogue = ReadCatalogueNamed(invocation.catalogue);
    RowKeepingList rows;
    ShowListAsAsked(invocation, catalogue, rows);
    const WordIndex index(catalogue.Articles());
    ListPositions positions;
    if (FindArticles(catalogue, index, positions, rows, words) == 0) {
        std::cerr << "kwoindex: No matches found\n";
        return 1;
    }
    PrintRows(catalogue, rows);
    return 0;
}

int Search(const Invocation& invocation) {
    const std::string& where = invocation.operands[0];
    const std::optional<SearchField> field = where == "title" ? std::optional(SearchField::Title)
                                             : where == "author"
                                                 ? std::optional(SearchField::Author)
                                             : where == "year"  ? std::optional(SearchField::Year)
                                             : where == "issue" ? std::optional(SearchField::Issue)
                                                                : std::nullopt;
    const std::string phrase = CatalogueFromUtf8(invocation.operands[1]);
    if (!field || phrase.empty()) {
        throw UsageError{"search takes title, author, year or issue and a phrase"};
    }
    Catalogue catalogue = ReadCatalogueNamed(invocation.catalogue);
    RowKeepingList rows;
    ShowArticleList(catalogue, rows, SortMode::ByTitle, false);
    const std::vector<std::int32_t> matches = SearchArticles(catalogue, *field, phrase);
    if (matches.empty()) {
        std::cerr << "kwoindex: No matches found\n";  // as the window says it
        return 1;
    }
    ShowMatches(rows, catalogue.Articles().ArticleCount, matches);
    PrintRows(catalogue, rows);
    return 0;
}

int Export(const Invocation& invocation) {
    std::int32_t issue = 0;
    try {
        issue = IssueNumber(CatalogueFromUtf8(invocation.operands[0]));
    } catch (const CatalogueError& notANumber) {
        throw UsageError{Utf8FromCatalogue(notANumber.what())};  // a wrong command line
    }
    Catalogue catalogue = ReadCatalogueNamed(invocation.catalogue);
    if (!invocation.output.empty()) {
        if (OutputRefusedAsReadOnly(invocation)) {
            return 1;
        }
        About(invocation.output,
              [&] { ExportIssueTo(catalogue, issue, *invocation.asText, invocation.output); });
        return 0;
    }
    const std::string contents = IssueContents(catalogue, issue, *invocation.asText);
    WriteFully(SystemFileIo(), STDOUT_FILENO, contents.data(), contents.size());
    return 0;
}

// An import reads at most this much, a good many times a million articles: an endless input (a
// pipe, /dev/zero) is refused here instead of filling the memory.
constexpr std::size_t MostImportBytes = std::size_t{256} << 20;
constexpr std::string_view MostImportSize = "256 MiB";

// The whole file, read with the system's own errors (a folder is "Is a directory", not a stream
// library's complaint); nothing when it is longer than `most` bytes.
std::optional<std::string> ReadWholeFile(const std::string& path, std::size_t most) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        ThrowForErrno(errno);
    }
    std::string text;
    char block[65536];
    for (;;) {
        const ssize_t got = ::read(fd, block, sizeof block);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            const int error = errno;
            ::close(fd);
            ThrowForErrno(error);
        }
        if (got == 0) {
            break;
        }
        if (text.size() + static_cast<std::size_t>(got) > most) {
            ::close(fd);
            return std::nullopt;
        }
        text.append(block, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return text;
}

// Takes the catalogue's lock for a command that writes it; false, told on standard error, when
// another writer has it or it cannot be taken.
bool TookLock(const CatalogueLock& lock, const std::string& catalogue) {
    switch (lock.outcome()) {
        case CatalogueLock::Outcome::Held:
            return true;
        case CatalogueLock::Outcome::HeldByWindow:
            std::cerr << "kwoindex: The index is open in the program; close it first.\n";
            return false;
        case CatalogueLock::Outcome::HeldByAnother:
            std::cerr << "kwoindex: Another program is writing the catalogue; try again later.\n";
            return false;
        case CatalogueLock::Outcome::Failed:
            if (::access(catalogue.c_str(), W_OK) != 0 && errno != ENOENT) {
                throw CatalogueError("The catalogue is read-only: nothing was changed.");
            }
            std::cerr << "kwoindex: Cannot lock the catalogue: " << lock.failure() << "\n";
            return false;
    }
    return false;
}

// "line 3 is" or "lines 3, 7 and 9 are", the first few of many named.
std::string DescribeLines(const std::vector<std::size_t>& lines) {
    constexpr std::size_t MostNamed = 10;
    if (lines.size() == 1) {
        return "line " + std::to_string(lines.front()) + " is";
    }
    std::string text = "lines ";
    const std::size_t named = std::min(lines.size(), MostNamed);
    for (std::size_t n = 0; n < named; ++n) {
        if (n > 0) {
            text += n + 1 == named && named == lines.size() ? " and " : ", ";
        }
        text += std::to_string(lines[n]);
    }
    if (named < lines.size()) {
        text += " and " + std::to_string(lines.size() - named) + " more";
    }
    return text + " are";
}

int Import(const Invocation& invocation) {
    const std::string& file = invocation.operands[0];
    const std::optional<std::string> read =
        About(file, [&file] { return ReadWholeFile(file, MostImportBytes); });
    if (!read) {
        std::cerr << "kwoindex: " << file << " is longer than " << MostImportSize
                  << ", the most an import reads: nothing was imported\n";
        return 1;
    }
    const ImportText text = ImportTextFromFile(*read);
    if (!text.windows1252Lines.empty()) {
        // A spreadsheet saves TAB text in the code page of the system, which is the catalogue's.
        std::cerr << "kwoindex: " << file << ": " << DescribeLines(text.windows1252Lines)
                  << " not UTF-8; read as Windows-1252\n";
    }
    // Accents pasted as a letter and a combining mark are stored as the letter they make.
    const ImportedEntries imported = ReadImportedEntries(NfcFromUtf8(text.utf8));
    std::vector<ImportProblem> told = imported.problems;
    told.insert(told.end(), imported.changes.begin(), imported.changes.end());
    std::stable_sort(told.begin(), told.end(), [](const ImportProblem& a, const ImportProblem& b) {
        return a.line < b.line;
    });
    for (const ImportProblem& problem : told) {
        std::cerr << invocation.operands[0] << ":" << problem.line << ": " << problem.reason
                  << "\n";
    }
    if (!imported.problems.empty()) {
        std::cerr << "kwoindex: nothing was imported\n";
        return 1;
    }
    if (!imported.changes.empty() && !invocation.cut) {
        std::cerr << "kwoindex: nothing was imported; --cut stores such lines as the editor "
                     "would\n";
        return 1;
    }
    // One writer at a time, whoever runs it: the window, or another import.
    const CatalogueLock lock(invocation.catalogue, CatalogueLock::Holder::CommandLine);
    if (!TookLock(lock, invocation.catalogue)) {
        return 1;
    }
    // Holding the lock, no other writer can be replacing the catalogue: new versions left by a
    // writer that was killed are of no use.
    RemoveLeftTemporaries(invocation.catalogue);
    Catalogue catalogue = CatalogueAt(invocation.catalogue);
    const bool made =
        About(invocation.catalogue, [&] { return AppendRecords(catalogue, imported.records); });
    if (made) {
        std::cout << "new catalogue " << invocation.catalogue << " made\n";
    }
    const std::size_t added = imported.records.size();
    std::cout << added << (added == 1 ? " entry added\n" : " entries added\n");
    return 0;
}

int Backup(const Invocation& invocation) {
    Catalogue catalogue = CatalogueAt(invocation.catalogue);
    // The catalogue is opened first, so that what fails after it is the target's.
    About(invocation.catalogue, [&catalogue] {
        RecordFile::OpenForReading(*catalogue.Io, catalogue.CataloguePath).Close();
    });
    const std::string& target = invocation.operands[0];
    switch (About(target, [&] { return ExamineBackupTarget(catalogue, target); })) {
        case BackupTarget::IsTheCatalogue:
            std::cerr << "kwoindex: " << BackupOntoTheCatalogue << "\n";
            return 1;
        case BackupTarget::Exists:
            if (!invocation.force) {
                std::cerr << "kwoindex: The target exists; --force replaces it.\n";
                return 1;
            }
            break;
        case BackupTarget::New:
            break;
    }
    About(target, [&] { CopyCatalogue(catalogue, target); });
    return 0;
}

int Check(const Invocation& invocation) {
    const Catalogue catalogue = CatalogueAt(invocation.catalogue);
    // The findings are printed as they are met, after the count, which is known from the size.
    std::string findings;
    const auto print = [&findings](const NumberProblem& problem) {
        findings += "record " + std::to_string(problem.record) + " (" +
                    ShownUtf8FromCatalogue(problem.title) + "): " + problem.field + " '" +
                    ShownUtf8FromCatalogue(problem.text) +
                    (problem.wholeNumber ? "' is not a year of four digits\n"
                                         : "' is not a whole number\n");
        if (findings.size() >= PrintBlockBytes) {
            Print(findings);
        }
    };
    const auto head = [&findings](const CatalogueReport& size) {
        findings += "records: " + std::to_string(size.records) + "\n";
        if (size.remnantBytes > 0) {
            findings +=
                "remnant: " + std::to_string(size.remnantBytes) + " bytes after the last record\n";
        }
    };
    const CatalogueReport report =
        About(invocation.catalogue, [&] { return CheckCatalogue(catalogue, head, print); });
    Print(findings);
    return report.remnantBytes > 0 || report.problems > 0 ? 1 : 0;
}

// Writes the catalogue's web catalogue into the folder named, complete or not at all.
int Publish(const Invocation& invocation) {
    if (invocation.operands[0].empty()) {
        throw UsageError{"publish needs the name of the folder to write the web catalogue into"};
    }
    web::Site site{MagazineName(invocation), {}};
    if (!invocation.baseUrl.empty()) {
        const std::optional<std::string> address = web::SiteAddressOf(invocation.baseUrl);
        if (!address) {
            throw UsageError{
                "--base-url takes the http:// or https:// address of the folder the catalogue "
                "will be read at"};
        }
        site.address = *address;
    }
    Catalogue catalogue = ReadCatalogueNamed(invocation.catalogue);
    web::PublishWebCatalogue(catalogue.Articles(), invocation.operands[0], site,
                             HoldableFoldsBeyondTheCodePage(),
                             [](std::size_t, std::size_t) { return true; });
    return 0;
}

// The author's name as the list shows it, in UTF-8.
std::string ShownAuthor(const ArticleTables& tables, const AuthorEntry& author) {
    return ShownUtf8FromCatalogue(
        tables.AuthorNames(static_cast<std::size_t>(author.record)).view());
}

// Every author with the number of articles and the first and last issue, in the author order;
// or only the groups of likely variants, or only the names that fit more than one author.
int Authors(const Invocation& invocation) {
    Catalogue catalogue = ReadCatalogueNamed(invocation.catalogue);
    const ArticleTables& tables = catalogue.Articles();
    const std::vector<AuthorEntry> authors = ListAuthors(tables);
    std::string out;
    const auto flush = [&out] {
        if (out.size() >= PrintBlockBytes) {
            Print(out);
        }
    };
    if (!invocation.variants && !invocation.unsure) {
        for (const AuthorEntry& author : authors) {
            out += std::to_string(author.articles) + "\t" + ShownAuthor(tables, author) + "\t" +
                   ShownUtf8FromCatalogue(IssueLabel(tables, author.firstRecord)) + "\t" +
                   ShownUtf8FromCatalogue(IssueLabel(tables, author.lastRecord)) + "\n";
            flush();
        }
        Print(out);
        return 0;
    }
    const AuthorVariants variants = FindAuthorVariants(
        tables, authors, ReadAuthorsApart(AuthorsApartPathFor(catalogue.CataloguePath)));
    if (invocation.variants) {
        for (std::size_t g = 0; g < variants.groups.size(); ++g) {
            if (g > 0) {
                out += "\n";
            }
            for (const std::size_t n : variants.groups[g]) {
                out += std::to_string(authors[n].articles) + "\t" +
                       ShownAuthor(tables, authors[n]) + "\n";
            }
            flush();
        }
    } else {
        for (const UnsureAuthor& unsure : variants.unsure) {
            out += ShownAuthor(tables, authors[unsure.author]);
            for (const std::size_t n : unsure.mightBe) {
                out += '\t';
                out += ShownAuthor(tables, authors[n]);
            }
            out += "\n";
            flush();
        }
    }
    Print(out);
    return 0;
}

// A text given on the command line as a message shows it: a line break or an escape in it
// reaches no terminal.
std::string ShownAsListed(std::string text) {
    std::replace_if(
        text.begin(), text.end(),
        [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }, ' ');
    return text;
}

// A name given on the command line, in the catalogue's bytes; a new name must be held as typed.
AuthorName NameFromArguments(const std::string& forename, const std::string& surname,
                             bool mustBeHeld) {
    AuthorName name;
    for (const auto& [given, kept] :
         {std::pair(&forename, &name.forename), {&surname, &name.surname}}) {
        if (!IsWellFormedUtf8(*given)) {
            throw UsageError{"names must be UTF-8 text"};
        }
        const std::string composed = NfcFromUtf8(*given);
        *kept = CatalogueFromUtf8(composed);
        if (mustBeHeld && Utf8FromCatalogue(*kept) != composed) {
            throw std::runtime_error("\"" + composed +
                                     "\" has a character the catalogue cannot hold: nothing "
                                     "was changed.");
        }
    }
    return name;
}

int RenameAuthor(const Invocation& invocation) {
    const std::vector<std::string>& words = invocation.operands;
    const AuthorName from = NameFromArguments(words[0], words[1], false);
    const AuthorName to = NameFromArguments(words[2], words[3], true);
    if (const std::string refusal = AuthorNameRefusal(to); !refusal.empty()) {
        throw CatalogueError(refusal);
    }
    // One writer at a time, whoever runs it: the window, or an import.
    const CatalogueLock lock(invocation.catalogue, CatalogueLock::Holder::CommandLine);
    if (!TookLock(lock, invocation.catalogue)) {
        return 1;
    }
    RemoveLeftTemporaries(invocation.catalogue);
    Catalogue catalogue = CatalogueAt(invocation.catalogue);
    const std::int64_t changed =
        About(invocation.catalogue, [&] { return RenameAuthors(catalogue, {from}, to); });
    if (changed == 0) {
        std::cerr << "kwoindex: no article's author is \"" << ShownAsListed(words[0])
                  << (words[0].empty() ? "" : " ") << ShownAsListed(words[1])
                  << "\": nothing was changed\n";
        return 1;
    }
    std::cout << changed << (changed == 1 ? " article changed\n" : " articles changed\n");
    return 0;
}

// The references of the articles chosen (all, an issue's or a year's), in the list's issue
// order, in the format asked for.
int Citations(const Invocation& invocation) {
    const std::string magazine = MagazineName(invocation);
    // An issue is chosen as the web catalogue groups them: by its number, or where it is no
    // number (an older file's "S1"), by its text.
    const std::string issueText = CatalogueFromUtf8(invocation.chosenIssue);
    const std::optional<std::int32_t> issue = WholeNumberOf(issueText);
    const std::optional<std::int32_t> year = NumberOption(invocation.chosenYear, "--year");
    const ReferenceFormat format = *invocation.references;
    Catalogue catalogue = ReadCatalogueNamed(invocation.catalogue);
    const ArticleTables& tables = catalogue.Articles();
    RowKeepingList rows;
    ShowArticleList(catalogue, rows, SortMode::ByIssueAndPage, false);
    std::vector<std::int32_t> chosen;
    chosen.reserve(rows.rows.size());
    for (std::size_t row = 1; row < rows.rows.size(); ++row) {
        const auto record = static_cast<std::size_t>(rows.rows[row]);
        const bool ofIssue =
            issueText.empty() || (issue ? WholeNumberOf(tables.Issues(record)) == issue
                                        : Trimmed(tables.Issues(record)) == Trimmed(issueText));
        if (ofIssue && (!year || WholeNumberOf(tables.Years(record)) == year)) {
            chosen.push_back(rows.rows[row]);
        }
    }
    const std::vector<std::string> keys = ReferenceKeys(tables);
    std::string out;
    if (invocation.output.empty()) {
        WriteReferences(tables, chosen, keys, format, magazine, out, Print);
        return 0;
    }
    if (OutputRefusedAsReadOnly(invocation)) {
        return 1;
    }
    About(invocation.output, [&] {
        WriteOutputFile(
            catalogue, invocation.output,
            "This is the catalogue itself: references must go to another file.", [&](int fd) {
                WriteReferences(tables, chosen, keys, format, magazine, out,
                                [fd](std::string& text) {
                                    WriteFully(SystemFileIo(), fd, text.data(), text.size());
                                    text.clear();
                                });
            });
    });
    return 0;
}

int RunCommand(const Invocation& invocation) {
    return CommandNamed(invocation.command)->run(invocation);
}

}  // namespace kwo::cli

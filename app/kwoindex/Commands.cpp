#include "app/kwoindex/Commands.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>

#include "catalogue/ArticleOrder.h"
#include "catalogue/Backup.h"
#include "catalogue/CatalogueError.h"
#include "catalogue/CatalogueLock.h"
#include "catalogue/CheckCatalogue.h"
#include "catalogue/EditEntry.h"
#include "catalogue/ImportEntries.h"
#include "catalogue/IssueExport.h"
#include "catalogue/LoadCatalogue.h"
#include "catalogue/RowKeepingList.h"
#include "catalogue/SearchArticles.h"
#include "catalogue/Windows1252.h"

namespace kwo::cli {
namespace {

// Messages of the core go to standard error; questions are answered by the command line.
class ConsolePrompts : public Prompts {
  public:
    explicit ConsolePrompts(bool yes = false) : yes_(yes) {}
    void PlainMessage(std::string_view text) override { told.emplace_back(text); }
    void InformationMessage(std::string_view text) override { told.emplace_back(text); }
    bool ConfirmQuestion(std::string_view text) override { return Answer(text); }
    bool WarningQuestion(std::string_view text) override { return Answer(text); }
    std::vector<std::string> told;

  private:
    bool Answer(std::string_view text) {
        if (!yes_) {
            told.emplace_back(text);
        }
        return yes_;
    }
    bool yes_;
};

Catalogue CatalogueAt(const std::string& path) {
    Catalogue catalogue;
    catalogue.CataloguePath = path;
    const std::filesystem::path file(path);
    catalogue.WorkingDir = file.has_parent_path() ? file.parent_path().string() : ".";
    return catalogue;
}

void PrintRows(const Catalogue& catalogue, const RowKeepingList& rows) {
    std::string out;
    for (std::size_t row = 1; row < rows.rows.size(); ++row) {
        const auto texts =
            RowText(catalogue.Articles, rows.rows[row], static_cast<std::int64_t>(row));
        for (std::size_t column = 0; column < texts.size(); ++column) {
            out += Utf8FromCatalogue(texts[column]);
            out += column + 1 < texts.size() ? '\t' : '\n';
        }
    }
    if (std::fwrite(out.data(), 1, out.size(), stdout) != out.size()) {
        ThrowForErrno(errno);
    }
}

// A file the user has marked read-only is kept unless the command is told to replace it.
bool IsReadOnlyFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 ||
            ::access(path.c_str(), W_OK) != 0);
}

int List(const Invocation& invocation) {
    Catalogue catalogue = CatalogueAt(invocation.catalogue);
    ReadCatalogue(catalogue);
    catalogue.SortDescending = invocation.descending ? 1 : 0;
    const int mode = invocation.sort == "surname"  ? BySurname
                     : invocation.sort == "author" ? ByAuthorName
                     : invocation.sort == "issue"  ? ByIssueAndPage
                                                   : ByTitle;
    RowKeepingList rows;
    ShowArticleList(catalogue, rows, mode);
    PrintRows(catalogue, rows);
    return 0;
}

int Search(const Invocation& invocation) {
    const std::string& where = invocation.operands[0];
    const int field = where == "title"    ? InTitle
                      : where == "author" ? InAuthor
                      : where == "year"   ? InYear
                      : where == "issue"  ? InIssue
                                          : 0;
    Catalogue catalogue = CatalogueAt(invocation.catalogue);
    catalogue.SearchText = CatalogueFromUtf8(invocation.operands[1]);
    if (field == 0 || catalogue.SearchText.empty()) {
        throw UsageError{"search takes title, author, year or issue and a phrase"};
    }
    ReadCatalogue(catalogue);
    RowKeepingList rows;
    ShowArticleList(catalogue, rows, ByTitle);
    ConsolePrompts prompts;
    SearchArticles(catalogue, rows, prompts, field);
    if (!prompts.told.empty()) {  // "No matches found"
        return 1;
    }
    PrintRows(catalogue, rows);
    return 0;
}

int Export(const Invocation& invocation) {
    const std::int32_t issue = IssueNumber(invocation.operands[0]);
    Catalogue catalogue = CatalogueAt(invocation.catalogue);
    ReadCatalogue(catalogue);
    if (!invocation.output.empty()) {
        if (!invocation.force && IsReadOnlyFile(invocation.output)) {
            std::cerr << "kwoindex: " << invocation.output
                      << " is read-only; --force replaces it.\n";
            return 1;
        }
        ExportIssueTo(catalogue, issue, *invocation.asText, invocation.output);
        return 0;
    }
    const std::string contents = IssueContents(catalogue, issue, *invocation.asText);
    WriteFully(SystemFileIo(), STDOUT_FILENO, contents.data(), contents.size());
    return 0;
}

std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        ThrowForErrno(errno);
    }
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int Import(const Invocation& invocation) {
    const ImportedEntries imported = ReadImportedEntries(ReadWholeFile(invocation.operands[0]));
    for (const ImportProblem& problem : imported.problems) {
        std::cerr << invocation.operands[0] << ":" << problem.line << ": " << problem.reason
                  << "\n";
    }
    if (!imported.problems.empty()) {
        std::cerr << "kwoindex: nothing was imported\n";
        return 1;
    }
    // One writer at a time, whoever runs it: the window, or another import.
    const CatalogueLock lock(invocation.catalogue, CatalogueLock::Holder::CommandLine);
    switch (lock.outcome()) {
        case CatalogueLock::Outcome::Held:
            break;
        case CatalogueLock::Outcome::HeldByWindow:
            std::cerr << "kwoindex: The index is open in the program; close it first.\n";
            return 1;
        case CatalogueLock::Outcome::HeldByAnother:
            std::cerr << "kwoindex: Another program is writing the catalogue; try again later.\n";
            return 1;
        case CatalogueLock::Outcome::Failed:
            if (::access(invocation.catalogue.c_str(), W_OK) != 0 && errno != ENOENT) {
                throw CatalogueError("The catalogue is read-only: nothing was changed.");
            }
            throw CatalogueError("Cannot lock the catalogue (" + lock.path() +
                                 "): " + MessageForErrno(lock.errorCode()));
    }
    Catalogue catalogue = CatalogueAt(invocation.catalogue);
    AppendRecords(catalogue, imported.records);
    std::cout << imported.records.size() << " entries added\n";
    return 0;
}

int Backup(const Invocation& invocation) {
    Catalogue catalogue = CatalogueAt(invocation.catalogue);
    ConsolePrompts prompts(invocation.force);
    if (BackupCatalogue(catalogue, prompts, invocation.operands[0])) {
        return 0;
    }
    const bool exists = !prompts.told.empty() && prompts.told.back().starts_with("File exists");
    std::cerr << "kwoindex: "
              << (exists ? "The target exists; --force replaces it." : prompts.told.back()) << "\n";
    return 1;
}

int Check(const Invocation& invocation) {
    Catalogue catalogue = CatalogueAt(invocation.catalogue);
    const CatalogueReport report = CheckCatalogue(catalogue);
    std::cout << "records: " << report.records << "\n";
    if (report.remnantBytes > 0) {
        std::cout << "remnant: " << report.remnantBytes << " bytes after the last record\n";
    }
    for (const NumberProblem& problem : report.problems) {
        std::cout << "record " << problem.record << " (" << Utf8FromCatalogue(problem.title)
                  << "): " << problem.field << " '" << Utf8FromCatalogue(problem.text)
                  << "' is not a whole number\n";
    }
    return report.remnantBytes > 0 || !report.problems.empty() ? 1 : 0;
}

}  // namespace

int RunCommand(const Invocation& invocation) {
    const std::string& command = invocation.command;
    if (command == "list") {
        return List(invocation);
    }
    if (command == "search") {
        return Search(invocation);
    }
    if (command == "export") {
        return Export(invocation);
    }
    if (command == "import") {
        return Import(invocation);
    }
    if (command == "backup") {
        return Backup(invocation);
    }
    return Check(invocation);
}

}  // namespace kwo::cli

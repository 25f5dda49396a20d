#include "app/kwoindex/CommandSupport.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <iostream>

#include "catalogue/file/LoadCatalogue.h"
#include "catalogue/order/ArticleOrder.h"
#include "catalogue/order/RowLines.h"
#include "catalogue/output/IssueExport.h"
#include "catalogue/text/Windows1252.h"

namespace kwo::cli {

NamedFailure::NamedFailure(const std::string& path, const FileError& failure)
    : std::runtime_error(path + ": " + Utf8FromCatalogue(failure.what())) {}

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

void PrintWholeOrder(const Catalogue& catalogue, const ListOrder& order) {
    const auto rows = static_cast<std::size_t>(catalogue.Articles().ArticleCount) + 1;
    WriteRowLines(catalogue.Articles(), std::span(order.Records()).first(rows), Print);
}

Catalogue CatalogueAt(const std::string& path) {
    return Catalogue(CatalogueFile(path));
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

// Takes the catalogue's lock for a command that writes it; false, told on standard error, when
// another writer has it or it cannot be taken.
bool TookLock(const CatalogueLock& lock, const std::string& catalogue) {
    switch (lock.Result()) {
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
            std::cerr << "kwoindex: Cannot lock the catalogue: " << lock.Failure() << "\n";
            return false;
    }
    return false;
}

}  // namespace kwo::cli

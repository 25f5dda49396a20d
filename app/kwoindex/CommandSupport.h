#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

#include "app/kwoindex/Invocation.h"
#include "catalogue/file/Catalogue.h"
#include "catalogue/file/CatalogueError.h"
#include "catalogue/file/CatalogueLock.h"
#include "catalogue/file/ReplaceFile.h"
#include "catalogue/order/ListOrder.h"
#include "catalogue/order/RowKeepingList.h"

namespace kwo::cli {

// A failure that names its file, in UTF-8 as the command line prints everything.
class NamedFailure : public std::runtime_error {
  public:
    NamedFailure(const std::string& path, const FileError& failure);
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
void Print(std::string& text);

// Prints the rows of the list as the list shows them, a line each.
void PrintRows(const Catalogue& catalogue, const RowKeepingList& rows);

// Prints the whole list as it would show the catalogue's order now: the rows are the order, so
// none is kept apart from it (four bytes a record less at the peak).
void PrintWholeOrder(const Catalogue& catalogue, const ListOrder& order);

// The catalogue at a path, not yet read; the same read, a failure naming it.
Catalogue CatalogueAt(const std::string& path);
Catalogue ReadCatalogueNamed(const std::string& path);

// Whether -o names a read-only file that --force does not replace (then told on standard error).
bool OutputRefusedAsReadOnly(const Invocation& invocation);

// The magazine's name: --title (UTF-8) or the default.
std::string MagazineName(const Invocation& invocation);

// Takes the catalogue's lock for a command that writes it; false, told on standard error, when
// another writer has it or it cannot be taken.
bool TookLock(const CatalogueLock& lock, const std::string& catalogue);

// Runs change(catalogue) under the catalogue's lock, as every writer does: one writer at a time,
// whoever runs it (the window, an import), and new versions left by a writer that was killed
// removed first. Returns what the change returns, 1 where the lock cannot be taken.
template <typename Change>
int UnderLock(const Invocation& invocation, Change&& change) {
    const CatalogueLock lock(invocation.catalogue, CatalogueLock::Holder::CommandLine);
    if (!TookLock(lock, invocation.catalogue)) {
        return 1;
    }
    RemoveLeftTemporaries(invocation.catalogue);
    Catalogue catalogue = CatalogueAt(invocation.catalogue);
    return About(invocation.catalogue, [&] { return change(catalogue); });
}

}  // namespace kwo::cli

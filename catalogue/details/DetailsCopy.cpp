/*
 * Snapshots the SQLite store under a hidden name, then renames it over the target. A non-empty
 * written_ marks the object that still has to unlink the hidden file.
 */
#include "catalogue/details/DetailsCopy.h"

#include <sqlite3.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "catalogue/details/DetailsStore.h"
#include "catalogue/details/internal/Sqlite.h"
#include "catalogue/file/CatalogueError.h"

namespace kwo {

std::optional<DetailsCopy> DetailsCopy::Make(const std::string& cataloguePath,
                                             const std::string& targetCataloguePath) {
    const auto store = DetailsStore::Open(cataloguePath, DetailsStore::Access::Read);
    if (!store) {
        return std::nullopt;
    }
    const std::string target = DetailsPathFor(targetCataloguePath);
    const std::filesystem::path place(target);
    // Appended, not concatenated: GCC 12 warns of an overlap that "." + name cannot have.
    std::string hidden(".");
    // For b/spring.kwc the target is b/spring.kwd and this gives b/.spring.kwd.new; sharing the
    // directory lets rename replace the target in one step.
    hidden += place.filename().string();
    hidden += ".new";
    std::string written = (place.parent_path() / hidden).string();
    ::unlink(written.c_str());
    // Made before the database is opened, so that a throw below still unlinks the partial file.
    DetailsCopy copy(written, target);
    sqlite::Database destination(written, sqlite::Database::Access::Create);
    destination.Execute("PRAGMA synchronous = FULL");
    // SQLite's online backup: a consistent picture of the store, written page by page.
    sqlite3_backup* backup =
        sqlite3_backup_init(destination.Handle(), "main", store->Database().Handle(), "main");
    if (backup == nullptr) {
        destination.Fail(sqlite3_errcode(destination.Handle()));
    }
    // -1 copies all pages in one call; finish must run even after a failed step, to release the
    // backup.
    const int stepped = sqlite3_backup_step(backup, -1);
    const int finished = sqlite3_backup_finish(backup);
    if (stepped != SQLITE_DONE) {
        destination.Fail(stepped);
    }
    if (finished != SQLITE_OK) {
        destination.Fail(finished);
    }
    return copy;
}

DetailsCopy::DetailsCopy(DetailsCopy&& other) noexcept
    : written_(std::move(other.written_)), target_(std::move(other.target_)) {
    // A moved-from string may keep its text, and this destructor would then unlink the new owner's
    // file.
    other.written_.clear();
}

DetailsCopy::~DetailsCopy() {
    if (!written_.empty()) {
        ::unlink(written_.c_str());
    }
}

void DetailsCopy::PutInPlace() {
    if (::rename(written_.c_str(), target_.c_str()) != 0) {
        ThrowForErrno(errno);
    }
    // Reached only after the rename; on failure the destructor still removes the copy.
    written_.clear();
}

}  // namespace kwo

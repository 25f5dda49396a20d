#include "catalogue/output/Backup.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <optional>

#include "catalogue/details/DetailsCopy.h"
#include "catalogue/details/DetailsStore.h"
#include "catalogue/editing/AuthorsApart.h"
#include "catalogue/file/CatalogueError.h"
#include "catalogue/file/CatalogueLock.h"
#include "catalogue/file/RecordFile.h"
#include "catalogue/file/ReplaceFile.h"

namespace kwo {

bool IsCatalogueFile(const Catalogue& catalogue, const std::string& target) {
    struct stat catalogueInfo {};
    struct stat targetInfo {};
    return ::stat(catalogue.File().Path().c_str(), &catalogueInfo) == 0 &&
           ::stat(target.c_str(), &targetInfo) == 0 && catalogueInfo.st_dev == targetInfo.st_dev &&
           catalogueInfo.st_ino == targetInfo.st_ino;
}

void CopyCatalogue(Catalogue& catalogue, const std::string& target) {
    RecordFile source = RecordFile::OpenForReading(catalogue.File().Io(), catalogue.File().Path());
    const std::int64_t count = source.SizeInRecords();
    // The details go beside a copy that is a file (not a device or a pipe): written whole
    // first, put in place right after the catalogue's copy, so that the two give back every
    // article with its details.
    struct stat existing {};
    const bool toAFile = ::stat(target.c_str(), &existing) != 0 || S_ISREG(existing.st_mode);
    std::optional<DetailsCopy> details =
        toAFile ? DetailsCopy::Make(catalogue.File().Path(), target) : std::nullopt;
    ReplaceFile(catalogue.File().Io(), target,
                [&](RecordFile& copy) { CopyRecords(source, count, copy); });
    source.Close();
    if (details) {
        details->PutInPlace();
    } else if (toAFile) {
        // The details of the copy replaced are not of this one. A copy whose name leaves no room
        // for the details' ending has none beside it.
        const std::string stale = DetailsPathFor(target);
        if (::unlink(stale.c_str()) != 0 && errno != ENOENT && errno != ENAMETOOLONG) {
            ThrowForErrno(errno);
        }
    }
    // The editor's decisions on authors go with the catalogue, beside a copy that is a file.
    const std::string decisions = AuthorsApartPathFor(catalogue.File().Path());
    struct stat copied {};
    if (::stat(target.c_str(), &copied) == 0 && S_ISREG(copied.st_mode) &&
        ::access(decisions.c_str(), F_OK) == 0) {
        KeepAuthorsApart(catalogue.File().Io(), AuthorsApartPathFor(target),
                         ReadAuthorsApart(decisions));
    }
}

BackupTarget ExamineBackupTarget(const Catalogue& catalogue, const std::string& target) {
    if (IsCatalogueFile(catalogue, target)) {
        return BackupTarget::IsTheCatalogue;
    }
    if (CatalogueIsHeld(target)) {
        throw CatalogueError(std::string(OpenCatalogueTarget));
    }
    std::error_code error;
    const bool exists = std::filesystem::exists(target, error);
    if (error) {
        ThrowForErrno(error.value());
    }
    return exists ? BackupTarget::Exists : BackupTarget::New;
}

bool BackupCatalogue(Catalogue& catalogue, Prompts& prompts, const std::string& target) {
    switch (ExamineBackupTarget(catalogue, target)) {
        case BackupTarget::IsTheCatalogue:
            prompts.PlainMessage(BackupOntoTheCatalogue);
            return false;
        case BackupTarget::Exists:
            if (!prompts.WarningQuestion("File exists - Overwrite (Y/N)")) {
                return false;
            }
            break;
        case BackupTarget::New:
            break;
    }
    CopyCatalogue(catalogue, target);
    return true;
}

}  // namespace kwo

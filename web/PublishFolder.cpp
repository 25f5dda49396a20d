#include "web/PublishFolder.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <stdio.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

#include "web/HtmlText.h"

namespace kwo::web {
namespace {

namespace fs = std::filesystem;

bool IsEmptyFolder(const fs::path& folder) {
    return fs::directory_iterator(folder) == fs::directory_iterator();
}

// Refuses a target that is there and is neither an empty folder nor a web catalogue.
void CheckReplaceable(const fs::path& target) {
    const fs::file_status status = fs::symlink_status(target);
    if (!fs::exists(status)) {
        return;
    }
    if (!fs::is_directory(status)) {
        throw PublishError(Concat(target.string(), " is not a folder."));
    }
    if (!fs::exists(target / MarkerFileName) && !IsEmptyFolder(target)) {
        throw PublishError(Concat(target.string(),
                                  " holds other files: a web catalogue is written only into an "
                                  "empty folder or over one written before."));
    }
}

// Exchanges two folders in one step, so that no reader ever finds the target missing.
bool ExchangeFolders(const fs::path& a, const fs::path& b) {
    return ::syscall(SYS_renameat2, AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0;
}

// Removes a folder tree; what cannot be removed is left, as the new catalogue is in place.
void RemoveQuietly(const fs::path& folder) {
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}

}  // namespace

void ThrowPublishError(const fs::path& path, int error) {
    throw PublishError(Concat(path.string(), ": ", std::strerror(error)));
}

void WriteWholeFile(const fs::path& path, std::string_view contents) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        ThrowPublishError(path, errno);
    }
    const bool written = std::fwrite(contents.data(), 1, contents.size(), file) == contents.size();
    const int error = errno;
    if (std::fclose(file) != 0 || !written) {
        ThrowPublishError(path, written ? errno : error);
    }
}

PublishFolder::PublishFolder(fs::path target) : target_(std::move(target)) {
    if (target_.filename().empty()) {
        target_ = target_.parent_path();  // "out/" names the folder "out"
    }
    CheckReplaceable(target_);
    const fs::path parent = target_.has_parent_path() ? target_.parent_path() : fs::path(".");
    std::string pattern =
        (parent / Concat(".", target_.filename().string(), ".new-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        ThrowPublishError(parent, errno);
    }
    building_ = pattern;
    fs::permissions(building_, fs::perms::owner_all | fs::perms::group_read |
                                   fs::perms::group_exec | fs::perms::others_read |
                                   fs::perms::others_exec);
}

PublishFolder::~PublishFolder() {
    if (!committed_) {
        RemoveQuietly(building_);
    }
}

void PublishFolder::Commit() {
    WriteWholeFile(building_ / MarkerFileName,
                   "A web catalogue written by kwoindex publish; the next publish replaces it.\n");
    CheckReplaceable(target_);  // again: another program may have written there meanwhile
    if (fs::exists(fs::symlink_status(target_))) {
        if (!ExchangeFolders(building_, target_)) {
            ThrowPublishError(target_, errno);
        }
        committed_ = true;
        RemoveQuietly(building_);  // the previous catalogue now lies here
        return;
    }
    if (::rename(building_.c_str(), target_.c_str()) != 0) {
        ThrowPublishError(target_, errno);
    }
    committed_ = true;
}

}  // namespace kwo::web

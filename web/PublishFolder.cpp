#include "web/PublishFolder.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <system_error>

#include "web/HtmlText.h"

namespace kwo::web {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view MarkerText =
    "A web catalogue written by kwoindex publish; the next publish replaces it.\n"
    "Every file and folder it wrote follows; any other makes the next publish refuse.\n";

// What a publish of an earlier version, whose mark lists nothing, wrote: these pages, and these
// folders whole.
constexpr std::string_view EarlierWrites[] = {"index.html",   "issues.html", "titles.html",
                                              "authors.html", "style.css",   "i",
                                              "titles",       "authors",     "search"};

using PathSet = std::set<std::string>;

// Every file and folder under `folder`, as paths relative to it.
PathSet ContentsOf(const fs::path& folder) {
    PathSet paths;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        paths.insert(entry.path().lexically_relative(folder).generic_string());
    }
    return paths;
}

// What the mark of an earlier publish lists; nothing for a mark that lists nothing.
std::optional<PathSet> WrittenBefore(const fs::path& target) {
    std::ifstream mark(target / MarkerFileName, std::ios::binary);
    std::string line;
    std::getline(mark, line);
    if (!std::getline(mark, line)) {
        return std::nullopt;
    }
    PathSet paths;
    while (std::getline(mark, line)) {
        if (!line.empty()) {
            paths.insert(line);
        }
    }
    return paths;
}

// The first file or folder of the target that no publish wrote, if any, relative to the target:
// it is someone's own (a logo, notes, a server's settings), and a publish never removes it.
std::optional<fs::path> ForeignEntry(const fs::path& target, const PathSet& written) {
    const std::optional<PathSet> before = WrittenBefore(target);
    for (auto entry = fs::recursive_directory_iterator(target);
         entry != fs::recursive_directory_iterator(); ++entry) {
        const std::string path = entry->path().lexically_relative(target).generic_string();
        const std::string first = path.substr(0, path.find('/'));
        const bool ours = path == MarkerFileName || written.contains(path) ||
                          (before ? before->contains(path)
                                  : std::find(std::begin(EarlierWrites), std::end(EarlierWrites),
                                              first) != std::end(EarlierWrites));
        if (!ours) {
            return fs::path(path);
        }
    }
    return std::nullopt;
}

// Refuses a target that is there and is neither an empty folder nor a web catalogue, or a web
// catalogue that holds a file or folder no publish wrote (`written`: what the new one writes).
// The messages name the target as the user did (`named`).
void CheckReplaceable(const fs::path& target, const fs::path& named, const PathSet& written) {
    const fs::file_status status = fs::symlink_status(target);
    if (!fs::exists(status)) {
        return;
    }
    if (!fs::is_directory(status)) {
        throw PublishError(Concat(named.string(), " is not a folder."));
    }
    if (!fs::exists(target / MarkerFileName)) {
        if (fs::directory_iterator(target) != fs::directory_iterator()) {
            throw PublishError(Concat(named.string(),
                                      " holds other files: a web catalogue is written only into "
                                      "an empty folder or over one written before."));
        }
        return;
    }
    if (const std::optional<fs::path> foreign = ForeignEntry(target, written)) {
        throw PublishError(Concat((named / *foreign).string(),
                                  " was not written by a publish, which replaces the whole "
                                  "folder: move it out of the folder, then publish again."));
    }
}

// Removes the folders that publishes into `target` left when they were killed: a folder being
// built is locked by its publish, so only abandoned ones can be locked here.
void RemoveAbandonedBuilds(const fs::path& parent, const std::string& prefix) {
    std::error_code error;
    for (auto entry = fs::directory_iterator(parent, error);
         !error && entry != fs::directory_iterator(); entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        if (name.size() != prefix.size() + 6 || !name.starts_with(prefix) ||
            !entry->is_directory(error) || entry->is_symlink(error)) {
            continue;
        }
        const int fd = ::open(entry->path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            std::error_code ignored;
            fs::remove_all(entry->path(), ignored);
        }
        if (fd >= 0) {
            ::close(fd);
        }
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

void WriteFileInPieces(const fs::path& path, const std::function<void(const PieceWriter&)>& write) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        ThrowPublishError(path, errno);
    }
    bool written = true;
    int error = 0;
    const PieceWriter put = [&](std::string_view piece) {
        if (written && std::fwrite(piece.data(), 1, piece.size(), file) != piece.size()) {
            written = false;
            error = errno;
        }
    };
    try {
        write(put);
    } catch (...) {
        std::fclose(file);
        throw;
    }
    if (std::fclose(file) != 0 || !written) {
        ThrowPublishError(path, written ? errno : error);
    }
}

void WriteWholeFile(const fs::path& path, std::string_view contents) {
    WriteFileInPieces(path, [contents](const PieceWriter& put) { put(contents); });
}

PublishFolder::PublishFolder(const fs::path& target) {
    // The folder itself, whatever names it: ".", "out/", a link to a folder.
    std::error_code error;
    target_ = fs::weakly_canonical(fs::absolute(target), error);
    if (error) {
        ThrowPublishError(target, error.value());
    }
    named_ = target.filename().empty() ? target.parent_path() : target;
    CheckReplaceable(target_, named_, {});
    const fs::path parent = target_.parent_path();
    const std::string prefix = Concat(".", target_.filename().string(), ".new-");
    RemoveAbandonedBuilds(parent, prefix);
    std::string pattern = (parent / Concat(prefix, "XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        const int made = errno;
        if (made == EACCES || made == EPERM || made == EROFS) {
            throw PublishError(Concat(
                "Cannot write in ", parent.string(), " (", std::strerror(made),
                "): a web catalogue is built beside its folder and then put in its place, so "
                "the folder that holds ",
                target_.filename().string(),
                " must be writable too. Publish into a folder inside one you may write, or ask "
                "for the right to write ",
                parent.string(), "."));
        }
        ThrowPublishError(parent, made);
    }
    building_ = pattern;
    // Held while it is built: the next publish removes only folders no publish is building.
    buildingLock_ = ::open(building_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (buildingLock_ >= 0) {
        ::flock(buildingLock_, LOCK_EX);
    }
    fs::permissions(building_, fs::perms::owner_all | fs::perms::group_read |
                                   fs::perms::group_exec | fs::perms::others_read |
                                   fs::perms::others_exec);
}

PublishFolder::~PublishFolder() {
    if (!committed_) {
        RemoveQuietly(building_);
    }
    if (buildingLock_ >= 0) {
        ::close(buildingLock_);
    }
}

void PublishFolder::Commit() {
    const PathSet written = ContentsOf(building_);
    std::string mark(MarkerText);
    for (const std::string& path : written) {
        mark += path;
        mark += '\n';
    }
    WriteWholeFile(building_ / MarkerFileName, mark);
    // Again: another program may have written there meanwhile.
    CheckReplaceable(target_, named_, written);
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

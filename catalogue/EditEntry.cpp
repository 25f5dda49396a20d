#include "catalogue/EditEntry.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

#include "catalogue/CatalogueError.h"
#include "catalogue/RecordFile.h"

namespace kwo {
namespace {

constexpr std::size_t RecordsPerCopyBlock = 8192;

std::string FolderOf(const std::string& path) {
    const std::string folder = std::filesystem::path(path).parent_path().string();
    return folder.empty() ? "." : folder;
}

// Makes a rename in the folder last through a power failure.
void SyncFolder(FileIo& io, const std::string& folder) {
    const int fd = io.Open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (fd < 0) {
        ThrowForErrno(errno);
    }
    const int synced = io.Sync(fd);
    const int error = errno;
    io.Close(fd);
    if (synced != 0) {
        ThrowForErrno(error);
    }
}

// A new file of a unique name in a folder; removed again unless Keep() is called.
class TemporaryFile {
  public:
    TemporaryFile(FileIo& io, const std::string& folder) : io_(io) {
        std::string pattern = folder + "/.catalog.kwc.XXXXXX";
        const int fd = io.OpenUnique(pattern.data());
        if (fd < 0) {
            ThrowForErrno(errno);
        }
        path_ = pattern;
        file_.emplace(RecordFile::Adopt(io, fd));
    }
    ~TemporaryFile() {
        if (!kept_) {
            file_.reset();
            io_.Unlink(path_.c_str());
        }
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    RecordFile& file() { return *file_; }
    const std::string& path() const { return path_; }
    void Keep() { kept_ = true; }

  private:
    FileIo& io_;
    std::string path_;
    std::optional<RecordFile> file_;
    bool kept_ = false;
};

}  // namespace

int ValidateEntry(const EntryTexts& entry, Prompts& prompts) {
    if (entry.title.empty()) {
        prompts.PlainMessage("Article Title is missing");
        return 1;
    }
    if (entry.page.empty()) {
        prompts.PlainMessage("Page number is missing");
        return 2;
    }
    if (entry.year.empty()) {
        prompts.PlainMessage("Year of issue is missing");
        return 3;
    }
    if (entry.issue.empty()) {
        prompts.PlainMessage("Issue No is missing");
        return 4;
    }
    if (entry.surname.empty()) {
        return prompts.ConfirmQuestion("Author's Surname missing - Continue?") ? 0 : 5;
    }
    if (entry.forename.empty()) {
        return prompts.ConfirmQuestion("Author's Forename is missing - Continue?") ? 0 : 6;
    }
    return 0;
}

int SaveEntry(Catalogue& catalogue, Prompts& prompts, const EntryTexts& entry) {
    ArticleRecord& record = catalogue.RecordBuffer;
    BlankRecord(record);
    record.title.assign(entry.title);
    record.forename.assign(entry.forename);
    record.surname.assign(entry.surname);
    record.page.assign(entry.page);
    record.year.assign(entry.year);
    record.issue.assign(entry.issue);

    const int result = ValidateEntry(entry, prompts);
    if (result != 0) {
        return result;
    }
    RecordFile file = RecordFile::OpenExisting(*catalogue.Io, catalogue.CataloguePath);
    // Only an entry picked for change is written back over its record; anything else is new.
    const bool overwrite = catalogue.EditorFilledForChange && catalogue.EditMode == 1;
    if (!overwrite) {
        catalogue.EditPosition = file.SizeInRecords();
    }
    file.Seek(catalogue.EditPosition);
    file.Write(record);
    file.Sync();
    file.Close();
    return 0;
}

void DeleteRecord(Catalogue& catalogue, std::int64_t position) {
    FileIo& io = *catalogue.Io;
    RecordFile source = RecordFile::OpenExisting(io, catalogue.CataloguePath);
    const std::int64_t count = source.SizeInRecords();
    struct stat info {};
    const std::string folder = FolderOf(catalogue.CataloguePath);

    TemporaryFile target(io, folder);
    if (::stat(catalogue.CataloguePath.c_str(), &info) == 0 &&
        io.ChangeMode(target.file().Descriptor(), info.st_mode & 07777) != 0) {
        ThrowForErrno(errno);
    }
    std::vector<ArticleRecord> block(
        static_cast<std::size_t>(std::clamp<std::int64_t>(count, 1, RecordsPerCopyBlock)));
    for (std::int64_t at = 0; at < count;) {
        const auto chunk = static_cast<std::size_t>(
            std::min<std::int64_t>(static_cast<std::int64_t>(block.size()), count - at));
        source.ReadManyAt(at, {block.data(), chunk});
        std::span<const ArticleRecord> kept(block.data(), chunk);
        if (position >= at && position < at + static_cast<std::int64_t>(chunk)) {
            const auto skipped = static_cast<std::size_t>(position - at);
            target.file().WriteMany(kept.first(skipped));
            target.file().WriteMany(kept.subspan(skipped + 1));
        } else {
            target.file().WriteMany(kept);
        }
        at += static_cast<std::int64_t>(chunk);
    }
    source.Close();
    target.file().Sync();
    target.file().Close();
    if (io.Rename(target.path().c_str(), catalogue.CataloguePath.c_str()) != 0) {
        ThrowForErrno(errno);
    }
    target.Keep();
    SyncFolder(io, folder);
}

std::string DeleteQuestion(std::string_view title) {
    std::string question = "You are CERTAIN that you wish to DELETE\nthe article ";
    question += title;
    return question;
}

}  // namespace kwo

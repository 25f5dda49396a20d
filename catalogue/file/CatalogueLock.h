#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace kwo {

// The lock that belongs to one catalogue file, whoever writes it: the window holds it while it
// has the catalogue open, the command line while it writes. It is an flock on a hidden file
// beside the catalogue (".catalog.kwc.lock"), so that it works across sessions, users and
// environments, and the system frees it when its holder ends. The lock is named after the
// catalogue's resolved path, so that every path to one file (a link, "..", a bind mount) meets
// the same lock. Only those who may write the catalogue may open the lock file, so no one else
// can hold the catalogue's writers off; a lock file that someone else made (a shared folder lets
// anyone make files) is passed over for one beside it that names the catalogue's owner.
// Readers take no lock.
class CatalogueLock {
  public:
    // What the holder is, written into the lock file for a refused writer to tell the user.
    enum class Holder { Window, CommandLine };
    enum class Outcome {
        Held,           // this process holds it
        HeldByWindow,   // the program's window has the catalogue open
        HeldByAnother,  // another writer kept it for longer than the wait
        Failed,         // the lock file could not be made or opened: ErrorCode(), Failure()
    };

    // Takes the lock of the catalogue at `cataloguePath`, waiting up to `wait` while another
    // writer that is not a window holds it (a window holds it for a whole session).
    CatalogueLock(const std::string& cataloguePath, Holder self,
                  std::chrono::milliseconds wait = std::chrono::seconds(5));
    ~CatalogueLock();
    CatalogueLock(const CatalogueLock&) = delete;
    CatalogueLock& operator=(const CatalogueLock&) = delete;

    Outcome Result() const { return outcome_; }
    int ErrorCode() const { return errorCode_; }
    // The lock file this process holds or tried to take.
    const std::string& Path() const { return path_; }
    // Why the lock could not be taken, naming the lock file (Failed only).
    std::string Failure() const;

  private:
    // Opens the lock file at `path`, or sees that it is someone else's: -1 then, with
    // errorCode_ 0 for a file to pass over and the system's error otherwise.
    int Open(const std::string& path, bool& made);
    // Takes the lock of the open file, waiting while a writer that is no window holds it.
    Outcome Take(int fd, std::chrono::steady_clock::time_point deadline);

    Outcome outcome_ = Outcome::Failed;
    int errorCode_ = 0;
    int fd_ = -1;
    int spareFd_ = -1;  // the lock beside a passed-over one, also held where it is used
    bool madeFile_ = false;
    std::string cataloguePath_;
    std::string path_;
};

// The lock file of the catalogue at `cataloguePath`: beside the file the path resolves to.
std::string CatalogueLockPath(const std::string& cataloguePath);

// What a window that cannot take the lock tells on every change, in catalogue bytes.
std::string ReadOnlyBecause(const CatalogueLock& lock);

// Does a writer (a window, an import) hold the catalogue at `path` now? False for a file that is
// no catalogue of any writer's. An export or a backup is never written over such a file.
bool CatalogueIsHeld(const std::string& path);

// What the user is told when an export or a backup is aimed at a catalogue a writer holds.
inline constexpr std::string_view OpenCatalogueTarget =
    "This is a catalogue open in the program or being written: choose another file.";

}  // namespace kwo

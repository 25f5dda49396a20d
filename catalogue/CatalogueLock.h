#pragma once

#include <chrono>
#include <string>

namespace kwo {

// The lock that belongs to one catalogue file, whoever writes it: the window holds it while it
// has the catalogue open, the command line while it writes. It is an flock on a hidden file
// beside the catalogue (".catalog.kwc.lock"), so that it works across sessions, users and
// environments, and the system frees it when its holder ends. Only those who may write the
// catalogue may open the lock file, so no one else can hold the catalogue's writers off.
// Readers take no lock.
class CatalogueLock {
  public:
    // What the holder is, written into the lock file for a refused writer to tell the user.
    enum class Holder { Window, CommandLine };
    enum class Outcome {
        Held,           // this process holds it
        HeldByWindow,   // the program's window has the catalogue open
        HeldByAnother,  // another writer kept it for longer than the wait
        Failed,         // the lock file could not be made or opened: errorCode()
    };

    // Takes the lock of the catalogue at `cataloguePath`, waiting up to `wait` while another
    // writer that is not a window holds it (a window holds it for a whole session).
    CatalogueLock(const std::string& cataloguePath, Holder self,
                  std::chrono::milliseconds wait = std::chrono::seconds(5));
    ~CatalogueLock();
    CatalogueLock(const CatalogueLock&) = delete;
    CatalogueLock& operator=(const CatalogueLock&) = delete;

    Outcome outcome() const { return outcome_; }
    int errorCode() const { return errorCode_; }
    const std::string& path() const { return path_; }

  private:
    Outcome outcome_ = Outcome::Failed;
    int errorCode_ = 0;
    int fd_ = -1;
    std::string path_;
};

// The lock file of the catalogue at `cataloguePath`.
std::string CatalogueLockPath(const std::string& cataloguePath);

}  // namespace kwo

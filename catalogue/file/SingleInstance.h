#pragma once

#include <string>

namespace kwo {

// The fixed name that every copy of the program locks, so that one copy runs per login.
inline constexpr const char* SingleInstanceName = "6F1C2A4E-9B3D-4E7A-8C21-5D0B7E93A4F6";

// The user's folder for what the program keeps between its runs: $XDG_STATE_HOME, else
// ~/.local/state. Empty when the user has no home folder.
std::string UserStateFolder();

// The per-user lock of the single-instance guard. The operating system releases it when the
// process ends, crash included; the program never releases it itself.
class SingleInstanceGuard {
  public:
    enum class Outcome { First, AlreadyRunning, Failed };

    // Takes the lock file in `folder`, or, when folder is empty, in a folder that only the
    // user can change: $XDG_RUNTIME_DIR, else voroduve in the user's state folder.
    explicit SingleInstanceGuard(const std::string& folder = {});
    ~SingleInstanceGuard();
    SingleInstanceGuard(const SingleInstanceGuard&) = delete;
    SingleInstanceGuard& operator=(const SingleInstanceGuard&) = delete;

    Outcome Result() const { return outcome_; }
    // For Failed: the system's error number and its text.
    int ErrorCode() const { return errorCode_; }
    std::string ErrorText() const;
    const std::string& LockPath() const { return path_; }
    // The folder of the lock, which only the user can change.
    const std::string& Folder() const { return folder_; }
    // For Failed: the folder the lock was to lie in, when one was found.
    const std::string& TriedFolder() const { return triedFolder_; }

  private:
    Outcome outcome_ = Outcome::Failed;
    int errorCode_ = 0;
    int fd_ = -1;
    std::string triedFolder_;  // made before folder_, which finding the folder fills in
    std::string folder_;
    std::string path_;
};

}  // namespace kwo

#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kwo::test {

// A fresh temporary folder that is the current directory while the object lives. It is open
// to every user, so that a check run without privileges can work in it.
class TestFolder {
  public:
    TestFolder();
    ~TestFolder();
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string str() const { return path_.string(); }

  private:
    std::filesystem::path path_;
    std::filesystem::path previous_;
};

std::vector<unsigned char> ReadFileBytes(const std::filesystem::path& path);
void WriteFileBytes(const std::filesystem::path& path, const std::vector<unsigned char>& bytes);

// Runs work in a child process without root's privileges (as the user nobody when the tests run
// as root), so that file permissions are really enforced. Returns the text work returned.
std::string RunUnprivileged(const std::function<std::string()>& work);

// A user that work runs as when the tests run as root: ids need no account.
struct UserIdentity {
    uid_t uid = 65534;  // nobody
    gid_t gid = 65534;
    std::vector<gid_t> groups;    // the supplementary groups
    std::optional<mode_t> umask;  // the caller's unless given
};

// Runs work in a child process as that user (as the caller where it is not root).
std::string RunAs(const UserIdentity& who, const std::function<std::string()>& work);

}  // namespace kwo::test

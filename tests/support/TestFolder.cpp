/*
 * Gives tests a scratch folder to work in, whole-file reading and writing of bytes, and a way to
 * run work in a forked child under another user. The folder object changes the working directory
 * of the whole process and puts the previous one back at its end, so objects whose lives overlap
 * must end in reverse order of creation. The child sends its text back through a pipe, and a child
 * that fails to take on its identity becomes an exception in the parent.
 */
#include "tests/support/TestFolder.h"

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace kwo::test {

TestFolder::TestFolder() : previous_(std::filesystem::current_path()) {
    // mkdtemp replaces the six X characters in place, so the pattern must be a writable string,
    // and the folder's real name is known only after the call.
    std::string pattern = (std::filesystem::temp_directory_path() / "kwo-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot make a temporary folder");
    }
    path_ = pattern;
    // mkdtemp makes the folder for its owner alone; without this a child running as another user
    // could not enter it.
    std::filesystem::permissions(path_, std::filesystem::perms::all);
    std::filesystem::current_path(path_);
}

TestFolder::~TestFolder() {
    // The calls below report errors here instead of throwing, since an exception leaving a
    // destructor would end the test process.
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
    // Give back write access to anything a test locked, so that the folder can go.
    for (auto it = std::filesystem::recursive_directory_iterator(path_, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
        // The rights are added before the iterator moves on, because moving on is what opens a
        // subfolder just visited.
        std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
    }
    std::filesystem::permissions(path_, std::filesystem::perms::all, ignored);
    std::filesystem::remove_all(path_, ignored);
}

std::vector<unsigned char> ReadFileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + path.string());
    }
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFileBytes(const std::filesystem::path& path, const std::vector<unsigned char>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

std::string RunUnprivileged(const std::function<std::string()>& work) {
    return RunAs(UserIdentity{}, work);
}

std::string RunAs(const UserIdentity& who, const std::function<std::string()>& work) {
    int channel[2];
    if (::pipe(channel) != 0) {
        throw std::runtime_error("pipe failed");
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        // The order matters: once setuid has given up root, the process may no longer change its
        // groups. An empty group list drops root's supplementary groups too. When the caller is
        // not root, the whole switch is skipped and work runs as the caller.
        if (::geteuid() == 0 && (::setgroups(who.groups.size(), who.groups.data()) != 0 ||
                                 ::setgid(who.gid) != 0 || ::setuid(who.uid) != 0)) {
            ::_exit(2);
        }
        if (who.umask) {
            ::umask(*who.umask);
        }
        std::string result;
        // The exception must not unwind into the child's copy of the test runner, so it travels
        // back as text: a runtime_error("no") arrives as "exception: no".
        try {
            result = work();
        } catch (const std::exception& e) {
            result = std::string("exception: ") + e.what();
        }
        const char* data = result.data();
        std::size_t left = result.size();
        // write may take fewer bytes than offered, so the loop goes on from the first byte not yet
        // taken.
        while (left > 0) {
            const ssize_t put = ::write(channel[1], data, left);
            if (put <= 0) {
                break;
            }
            data += put;
            left -= static_cast<std::size_t>(put);
        }
        ::_exit(0);
    }
    ::close(channel[1]);
    std::string result;
    char buffer[512];
    ssize_t got = 0;
    // Reading comes before waitpid: a child whose text is larger than the pipe holds would block
    // in write while the parent waited for its end. The loop ends when the child exits, as the
    // parent has closed its own writing end.
    while ((got = ::read(channel[0], buffer, sizeof buffer)) > 0) {
        result.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // Exit code 2 from a refused change of identity ends up here, as does death by a signal.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        throw std::runtime_error("the unprivileged child failed");
    }
    return result;
}

}  // namespace kwo::test

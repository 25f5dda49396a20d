/*
 * Starts another program with fork and execv and waits for it to end, either collecting its output
 * through temporary files or discarding the output and sending a signal after a delay. Both ways
 * build the argument array before the fork, so the child only has to redirect descriptors 1 and 2
 * and call execv. A child that cannot redirect its output or start the program leaves with 127,
 * which looks to the caller like an ordinary exit code.
 */
#include "tests/support/RunProgram.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

namespace kwo::test {
namespace {

std::string ReadAndRemove(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    in.close();
    std::filesystem::remove(path);
    return text;
}

// The program's name and its arguments as execv takes them; they point into the strings given.
std::vector<char*> ArgumentVector(const std::string& program,
                                  const std::vector<std::string>& arguments) {
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    // execv finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);
    return argv;
}

}  // namespace

ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& standardOutput) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path();
    static std::atomic<int> runs{0};  // programs may be run from several threads at once
    // The process id keeps the names of parallel test processes apart, the counter those of runs
    // within one process: the third run in process 500 writes kwo-run-500-3.out and
    // kwo-run-500-3.err.
    const std::string stem = "kwo-run-" + std::to_string(::getpid()) + "-" + std::to_string(++runs);
    const std::filesystem::path outPath = folder / (stem + ".out");
    const std::filesystem::path errPath = folder / (stem + ".err");
    std::vector<char*> argv = ArgumentVector(program, arguments);

    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0) {
        throw std::runtime_error("fork failed");
    }
    if (child == 0) {
        const int out = standardOutput.empty()
                            ? ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600)
                            : ::open(standardOutput.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (out < 0 || err < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0) {
            ::_exit(127);
        }
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ProgramResult result;
    // A program ended by a signal has no exit code and gives -1; one that returns 3 gives 3.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // A file named by the caller stays on disk for the caller to read; only the temporary ones are
    // removed.
    result.out = standardOutput.empty() ? ReadAndRemove(outPath) : std::string();
    result.err = ReadAndRemove(errPath);
    return result;
}

int RunProgramAndSignal(const std::string& program, const std::vector<std::string>& arguments,
                        std::chrono::microseconds delay, int signal) {
    std::vector<char*> argv = ArgumentVector(program, arguments);
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0) {
        throw std::runtime_error("fork failed");
    }
    if (child == 0) {
        const int nothing = ::open("/dev/null", O_WRONLY);
        if (nothing < 0 || ::dup2(nothing, 1) < 0 || ::dup2(nothing, 2) < 0) {
            ::_exit(127);
        }
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    // The delay runs from the fork, not from the program's start, so a very short one can strike
    // before execv. A child that has already ended stays a zombie until waitpid, so its id cannot
    // have passed to another process when the signal is sent.
    std::this_thread::sleep_for(delay);
    ::kill(child, signal);
    int status = 0;
    ::waitpid(child, &status, 0);
    // This is the raw status, to be taken apart with WIFSIGNALED, WTERMSIG and the like, so that a
    // caller can tell death by the signal from a normal end.
    return status;
}

}  // namespace kwo::test

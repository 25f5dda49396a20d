#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace kwo::test {

struct ProgramResult {
    int exitCode = -1;  // -1 when it did not end normally
    std::string out;
    std::string err;
};

// Runs a program with the arguments in the current folder and waits for it; what it writes to
// standard output and standard error is kept. With `standardOutput`, its standard output is that
// file instead (as a shell's `> FILE` would open it), and `out` stays empty.
ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& standardOutput = {});

// Runs a program with the arguments in the current folder, its output thrown away, sends it
// `signal` after `delay` and waits for it to end. Returns its wait status.
int RunProgramAndSignal(const std::string& program, const std::vector<std::string>& arguments,
                        std::chrono::microseconds delay, int signal);

}  // namespace kwo::test

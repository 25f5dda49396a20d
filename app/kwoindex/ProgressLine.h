#pragma once

#include <chrono>
#include <cstddef>
#include <string>

namespace kwo::cli {

// What a long command is doing and how far it is, for a user at a terminal: one line of standard
// error redrawn in place ("writing the web catalogue: 412 of 1,003 steps, 41 %"), at most four
// times a second and not before the command has run a quarter of a second, and wiped when the
// command ends. Nothing at all where standard error is no terminal (piped, or a script's).
class ProgressLine {
  public:
    explicit ProgressLine(std::string doing, std::string steps = "steps");
    ~ProgressLine();
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    // Tells that `done` of `total` are done. True: a command at a terminal goes on.
    bool operator()(std::size_t done, std::size_t total);

  private:
    using Clock = std::chrono::steady_clock;
    std::string doing_;
    std::string steps_;
    bool shown_;
    bool drawn_ = false;
    Clock::time_point next_;
};

}  // namespace kwo::cli

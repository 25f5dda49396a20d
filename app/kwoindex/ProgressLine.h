#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <iostream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>

namespace kwo::cli {

// What a long command is doing and how far it is, for a user at a terminal: one line of standard
// error redrawn in place ("writing the web catalogue: 412 of 1,003 steps, 41 %", or only
// "reading spring.tsv" where nothing is counted), four times a second from a quarter of a second
// on, by a thread of its own, and wiped when the command ends. Nothing at all where standard
// error is no terminal (piped, or a script's).
class ProgressLine {
  public:
    explicit ProgressLine(std::string doing, std::string steps = "steps");
    ~ProgressLine();
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    // Tells that `done` of `total` are done. True: a command at a terminal goes on. Costs two
    // stores: it may be told of every step.
    bool operator()(std::size_t done, std::size_t total);
    // What the command does from now on, counted from nothing.
    void Stage(std::string doing, std::string steps = "steps");

    // While one is held the line is wiped and left alone, so that the command can say something
    // on standard error.
    std::unique_lock<std::mutex> Quiet();
    // Says something on standard error, terminal or not, above the line.
    template <typename... Parts>
    void Say(const Parts&... parts) {
        std::ostringstream text;
        (text << ... << parts);
        const std::unique_lock quiet = Quiet();
        std::cerr << text.str() << std::flush;
    }
    // The line wiped for good: what the command prints now stands alone.
    void Done();

  private:
    void Tick();
    void Draw(const std::string& text);

    std::mutex mutex_;
    std::condition_variable ending_;
    bool ended_ = false;
    std::string doing_;
    std::string steps_;
    std::atomic<std::size_t> done_{0};
    std::atomic<std::size_t> total_{0};
    bool drawn_ = false;
    std::thread ticker_;
};

}  // namespace kwo::cli

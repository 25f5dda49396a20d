#include "app/kwoindex/ProgressLine.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <system_error>

#include "catalogue/text/GroupedNumber.h"

namespace kwo::cli {
namespace {

constexpr std::chrono::milliseconds Between{250};

}  // namespace

ProgressLine::ProgressLine(std::string doing, std::string steps)
    : doing_(std::move(doing)), steps_(std::move(steps)) {
    if (::isatty(STDERR_FILENO) == 1) {
        try {
            ticker_ = std::thread([this] { Tick(); });
        } catch (const std::system_error&) {
            // No thread left to give: the command runs on without showing how far it is.
        }
    }
}

ProgressLine::~ProgressLine() {
    Done();
}

void ProgressLine::Done() {
    if (!ticker_.joinable()) {
        return;
    }
    {
        const std::lock_guard lock(mutex_);
        ended_ = true;
    }
    ending_.notify_one();
    ticker_.join();
    if (drawn_) {
        Draw("");
        drawn_ = false;
    }
}

bool ProgressLine::operator()(std::size_t done, std::size_t total) {
    done_.store(done, std::memory_order_relaxed);
    total_.store(total, std::memory_order_relaxed);
    return true;
}

void ProgressLine::Stage(std::string doing, std::string steps) {
    const std::lock_guard lock(mutex_);
    doing_ = std::move(doing);
    steps_ = std::move(steps);
    done_.store(0, std::memory_order_relaxed);
    total_.store(0, std::memory_order_relaxed);
}

std::unique_lock<std::mutex> ProgressLine::Quiet() {
    std::unique_lock lock(mutex_);
    if (drawn_) {
        Draw("");
        drawn_ = false;
    }
    return lock;
}

void ProgressLine::Tick() {
    std::unique_lock lock(mutex_);
    while (!ending_.wait_for(lock, Between, [this] { return ended_; })) {
        const std::size_t total = total_.load(std::memory_order_relaxed);
        const std::size_t done = std::min(done_.load(std::memory_order_relaxed), total);
        std::string line = doing_;
        if (total > 0) {
            line.append(": ").append(GroupedNumber(done)).append(" of ");
            line.append(GroupedNumber(total)).append(" ").append(steps_).append(", ");
            line.append(std::to_string(done * 100 / total)).append(" %");
        }
        Draw(line);
        drawn_ = true;
    }
}

// The line as it stands on the terminal: from its first column, the rest of the old one wiped.
void ProgressLine::Draw(const std::string& text) {
    std::string line = "\r";
    line.append(text).append("\x1b[K");
    // A name given on the command line reaches the terminal as text, never as a control.
    std::replace_if(
        line.begin() + 1, line.end() - 3,
        [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }, ' ');
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
}

}  // namespace kwo::cli

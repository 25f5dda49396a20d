#include "app/kwoindex/ProgressLine.h"

#include <unistd.h>

#include <cstdio>

#include "catalogue/text/GroupedNumber.h"

namespace kwo::cli {
namespace {

constexpr std::chrono::milliseconds Between{250};

// The line as it stands on the terminal: from its first column, the rest of the old one wiped.
void Draw(const std::string& text) {
    std::fputs(("\r" + text + "\x1b[K").c_str(), stderr);
    std::fflush(stderr);
}

}  // namespace

ProgressLine::ProgressLine(std::string doing, std::string steps)
    : doing_(std::move(doing)),
      steps_(std::move(steps)),
      shown_(::isatty(STDERR_FILENO) == 1),
      next_(Clock::now() + Between) {}

ProgressLine::~ProgressLine() {
    if (drawn_) {
        Draw("");
    }
}

bool ProgressLine::operator()(std::size_t done, std::size_t total) {
    if (!shown_ || total == 0) {
        return true;
    }
    const Clock::time_point now = Clock::now();
    if (now < next_) {
        return true;
    }
    next_ = now + Between;
    std::string line = doing_;
    line.append(": ").append(GroupedNumber(done)).append(" of ").append(GroupedNumber(total));
    line.append(" ").append(steps_).append(", ");
    line.append(std::to_string(done * 100 / total)).append(" %");
    Draw(line);
    drawn_ = true;
    return true;
}

}  // namespace kwo::cli

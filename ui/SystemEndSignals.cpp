#include "ui/SystemEndSignals.h"

#include <sys/socket.h>
#include <unistd.h>
#include <QSocketNotifier>
#include <array>
#include <cerrno>
#include <csignal>

namespace kwo {
namespace {

constexpr std::array EndSignals = {SIGTERM, SIGHUP, SIGINT};

// Both ends of the pipe from the handler to the event loop: [0] written, [1] read.
int pipeEnds[2] = {-1, -1};

void OnEndSignal(int /*signal*/) {
    const int saved = errno;
    const char byte = 1;
    // A full pipe already holds a byte that will be read: nothing is lost.
    [[maybe_unused]] const ssize_t written = ::write(pipeEnds[0], &byte, 1);
    errno = saved;
}

}  // namespace

SystemEndSignals::SystemEndSignals(std::function<void()> onEnd, QObject* parent)
    : QObject(parent), onEnd_(std::move(onEnd)) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, pipeEnds) != 0) {
        return;  // then the signals keep their usual effect
    }
    notifier_ = new QSocketNotifier(pipeEnds[1], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &SystemEndSignals::Received);
    struct sigaction action {};
    action.sa_handler = OnEndSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : EndSignals) {
        ::sigaction(signal, &action, nullptr);
    }
}

SystemEndSignals::~SystemEndSignals() {
    if (notifier_ == nullptr) {
        return;
    }
    for (const int signal : EndSignals) {
        std::signal(signal, SIG_DFL);
    }
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    pipeEnds[0] = pipeEnds[1] = -1;
}

void SystemEndSignals::Received() {
    char bytes[16];
    while (::read(pipeEnds[1], bytes, sizeof bytes) > 0) {
    }
    onEnd_();
}

}  // namespace kwo

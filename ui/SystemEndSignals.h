#pragma once

#include <QObject>
#include <functional>

class QSocketNotifier;

namespace kwo {

// The signals with which the system ends a program (SIGTERM at a shutdown, SIGHUP when the
// session or terminal goes, SIGINT from the terminal), turned into a call in the event loop,
// so that the program ends through its own close path instead of at once. Self-pipe technique:
// the handler only writes a byte, which a notifier reads. One at a time.
class SystemEndSignals : public QObject {
  public:
    explicit SystemEndSignals(std::function<void()> onEnd, QObject* parent = nullptr);
    ~SystemEndSignals() override;
    SystemEndSignals(const SystemEndSignals&) = delete;
    SystemEndSignals& operator=(const SystemEndSignals&) = delete;

  private:
    void Received();

    std::function<void()> onEnd_;
    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace kwo

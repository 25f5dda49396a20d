#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <deque>

class QLocalServer;
class QLocalSocket;
class QWidget;

namespace kwo {

// A second start of the program brings the running copy's window to the front, so that a user
// who starts it twice sees their window. The two meet at a local socket in the user's private
// lock folder, which only the copy holding the lock serves.
class RunningCopy : public QObject {
  public:
    // Serves the socket in `folder` for the window; the caller holds the single-instance lock.
    RunningCopy(const QString& folder, QWidget* window);

    // From a second copy: asks the running one to show its window. False when none answered.
    static bool AskToShow(const QString& folder);

  private:
    void ShowWindow();

    QLocalServer* server_;
    QPointer<QWidget> window_;
    std::deque<QPointer<QLocalSocket>> callers_;  // connections open now, oldest first
};

}  // namespace kwo

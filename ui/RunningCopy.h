#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <deque>
#include <optional>

class QLocalServer;
class QLocalSocket;
class QWidget;

namespace kwo {

// A second start of the program brings the running copy's window to the front, so that a user
// who starts it twice sees their window. The two meet at a local socket in the user's private
// lock folder, which only the copy holding the lock serves.
class RunningCopy : public QObject {
  public:
    // Serves the socket in `folder` for the window, which has the catalogue in `catalogueFolder`
    // open; the caller holds the single-instance lock.
    RunningCopy(const QString& folder, QWidget* window, const QString& catalogueFolder);

    // From a second copy: asks the running one to show its window. Returns the folder of the
    // catalogue it has open (empty from a copy that does not say), nothing when none answered.
    static std::optional<QString> AskToShow(const QString& folder);

  private:
    void ShowWindow();

    QLocalServer* server_;
    QPointer<QWidget> window_;
    QString catalogueFolder_;
    std::deque<QPointer<QLocalSocket>> callers_;  // connections open now, oldest first
};

}  // namespace kwo

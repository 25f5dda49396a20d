#include "ui/RunningCopy.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QWidget>

#include "catalogue/SingleInstance.h"

namespace kwo {
namespace {

constexpr int AnswerWaitMilliseconds = 1000;
constexpr char ShowRequest[] = "show\n";

QString SocketPath(const QString& folder) {
    return QDir(folder).filePath(QString::fromLatin1(SingleInstanceName) +
                                 QStringLiteral(".socket"));
}

}  // namespace

RunningCopy::RunningCopy(const QString& folder, QWidget* window)
    : server_(new QLocalServer(this)), window_(window) {
    const QString path = SocketPath(folder);
    // A socket left by a copy that ended is nobody's: this copy holds the lock.
    QLocalServer::removeServer(path);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    server_->listen(path);
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* caller = server_->nextPendingConnection()) {
            connect(caller, &QLocalSocket::readyRead, this, [this, caller] {
                if (caller->readAll().startsWith("show")) {
                    ShowWindow();
                }
                caller->disconnectFromServer();
            });
            connect(caller, &QLocalSocket::disconnected, caller, &QObject::deleteLater);
        }
    });
}

void RunningCopy::ShowWindow() {
    if (window_ == nullptr) {
        return;
    }
    window_->setWindowState((window_->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window_->show();
    window_->raise();
    window_->activateWindow();
}

bool RunningCopy::AskToShow(const QString& folder) {
    QLocalSocket socket;
    socket.connectToServer(SocketPath(folder));
    if (!socket.waitForConnected(AnswerWaitMilliseconds)) {
        return false;
    }
    socket.write(ShowRequest);
    return socket.waitForBytesWritten(AnswerWaitMilliseconds);
}

}  // namespace kwo

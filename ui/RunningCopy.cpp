#include "ui/RunningCopy.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <QWidget>

#include "catalogue/file/SingleInstance.h"

namespace kwo {
namespace {

constexpr int AnswerWaitMilliseconds = 1000;
// A caller says what it wants at once; one that stays silent, or more callers than a user can
// start, only cost the window its files, and with them the socket.
constexpr int SilentCallerMilliseconds = 2000;
constexpr std::size_t MostCallers = 32;
constexpr int ListenCheckMilliseconds = 1000;
constexpr char ShowRequest[] = "show\n";

QString SocketPath(const QString& folder) {
    return QDir(folder).filePath(QString::fromLatin1(SingleInstanceName) +
                                 QStringLiteral(".socket"));
}

}  // namespace

RunningCopy::RunningCopy(const QString& folder, QWidget* window, const QString& catalogueFolder)
    : server_(new QLocalServer(this)), window_(window), catalogueFolder_(catalogueFolder) {
    const QString path = SocketPath(folder);
    // A socket left by a copy that ended is nobody's: this copy holds the lock.
    QLocalServer::removeServer(path);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    server_->listen(path);
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* caller = server_->nextPendingConnection()) {
            // The newest caller is the one a user may have just started: the oldest goes.
            std::erase_if(callers_, [](const QPointer<QLocalSocket>& c) { return c.isNull(); });
            while (callers_.size() >= MostCallers) {
                if (QLocalSocket* oldest = callers_.front()) {
                    oldest->abort();
                    oldest->deleteLater();
                }
                callers_.pop_front();
            }
            callers_.emplace_back(caller);
            connect(caller, &QLocalSocket::readyRead, this, [this, caller] {
                if (caller->readAll().startsWith("show")) {
                    ShowWindow();
                    // The caller may have been started for another catalogue: it is told which
                    // one this window has open.
                    caller->write(catalogueFolder_.toUtf8() + '\n');
                    caller->flush();
                }
                caller->disconnectFromServer();
            });
            connect(caller, &QLocalSocket::disconnected, caller, &QObject::deleteLater);
            QTimer::singleShot(SilentCallerMilliseconds, caller, [caller] {
                caller->abort();
                caller->deleteLater();
            });
        }
    });
    // A server that met an error it could not get over (no file left to accept with) has
    // stopped listening: it listens again.
    auto* watch = new QTimer(this);
    connect(watch, &QTimer::timeout, this, [this, path] {
        if (!server_->isListening()) {
            QLocalServer::removeServer(path);
            server_->listen(path);
        }
    });
    watch->start(ListenCheckMilliseconds);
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

std::optional<QString> RunningCopy::AskToShow(const QString& folder) {
    QLocalSocket socket;
    socket.connectToServer(SocketPath(folder));
    if (!socket.waitForConnected(AnswerWaitMilliseconds)) {
        return std::nullopt;
    }
    socket.write(ShowRequest);
    if (!socket.waitForBytesWritten(AnswerWaitMilliseconds)) {
        return std::nullopt;
    }
    QByteArray answer;
    while (!answer.contains('\n') && socket.waitForReadyRead(AnswerWaitMilliseconds)) {
        answer += socket.readAll();
    }
    answer += socket.readAll();
    return QString::fromUtf8(answer.left(answer.indexOf('\n')));
}

}  // namespace kwo

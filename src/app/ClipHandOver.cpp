/*
 * Lets a later start of the program pass a clip path to the viewer that is already running, over a
 * local socket whose path both sides get from ClipHandOverSocketPath. The running viewer's
 * ClipHandOverServer listens there and turns each line it receives into a clipHandedOver signal,
 * then closes that connection. The later start calls HandClipOver, which keeps trying to connect
 * until the timeout runs out, writes the path as one line and waits for the viewer to close its
 * end.
 */
#include "app/ClipHandOver.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QStandardPaths>
#include <QThread>
#include <unistd.h>

namespace rovana {
namespace {
constexpr int kMaxLineBytes = 64 * 1024; // far beyond any path; a longer line is refused
}

QString ClipHandOverSocketPath()
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    return dir + QStringLiteral("/rovana-viewer-%1").arg(::getuid());
}

ClipHandOverServer::ClipHandOverServer(QObject *parent)
    : QObject(parent), server_(new QLocalServer(this))
{
    // Only processes of the same user may connect to the socket.
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, &ClipHandOverServer::takeConnection);
}

bool ClipHandOverServer::Listen()
{
    const QString path = ClipHandOverSocketPath();
    QLocalServer::removeServer(path);
    return server_->listen(path);
}

void ClipHandOverServer::takeConnection()
{
    // One newConnection signal can stand for several waiting clients, so the loop takes every
    // pending connection.
    while (QLocalSocket *socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // The socket deletes itself once it disconnects; the QPointer becomes null then, so a late
        // readyRead does nothing.
        QPointer<QLocalSocket> guard(socket);
        connect(socket, &QLocalSocket::readyRead, this, [this, guard] {
            if (!guard)
                return;
            // Part of a line waits for more data, but more than kMaxLineBytes with no newline
            // drops the client.
            if (!guard->canReadLine()) {
                if (guard->bytesAvailable() > kMaxLineBytes)
                    guard->abort();
                return;
            }
            const QByteArray line = guard->readLine(kMaxLineBytes).trimmed();
            // Closing before the emit lets the sender's waitForDisconnected return while the
            // window handles the clip.
            guard->disconnectFromServer();
            emit clipHandedOver(QString::fromUtf8(line));
        });
    }
}

bool HandClipOver(const QString &path, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    const QString socketPath = ClipHandOverSocketPath();
    // The loop runs at least once, even when timeoutMs is 0, and each try uses a new socket.
    do {
        QLocalSocket socket;
        socket.connectToServer(socketPath);
        if (socket.waitForConnected(500)) {
            socket.write(path.toUtf8() + '\n');
            // A write that fails is not tried again.
            if (!socket.waitForBytesWritten(1000))
                return false;
            // The viewer closes its end once it has read the line.
            if (socket.state() == QLocalSocket::ConnectedState)
                socket.waitForDisconnected(1000);
            // Counts as handed over even if the close does not come within a second.
            return true;
        }
        // The first viewer holds the lock but may not be listening yet.
        QThread::msleep(50);
    } while (clock.elapsed() < timeoutMs);
    return false;
}

} // namespace rovana

#include "singleinstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>

#include "platform/messagesink.h"

namespace {
const QString kLockName = QStringLiteral("talvero-OneCopyMutex.lock");
const QString kSocketName = QStringLiteral("talvero-OneCopyMutex.socket");
} // namespace

SingleInstance::SingleInstance(const QString& folder, QObject* parent)
    : QObject(parent), m_folder(folder) {
    connect(&m_server, &QLocalServer::newConnection, this, [this] {
        Guarded([this] {
            while (QLocalSocket* socket = m_server.nextPendingConnection()) {
                connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
                connect(socket, &QLocalSocket::readyRead, this,
                        [this, socket] { Guarded([this, socket] { ReadRequest(socket); }); });
                ReadRequest(socket);
            }
        });
    });
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::RuntimeFolder() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return folder.isEmpty() ? QDir::tempPath() : folder;
}

QString SingleInstance::LockPath() const {
    return QDir(m_folder).filePath(kLockName);
}

QString SingleInstance::SocketPath() const {
    return QDir(m_folder).filePath(kSocketName);
}

bool SingleInstance::Acquire() {
    auto lock = std::make_unique<QLockFile>(LockPath());
    // A lock left by a process that died is taken over at once; the owner's is never stale.
    lock->setStaleLockTime(0);
    // Only a lock held by another copy stops this one; a lock that cannot be made at all (a
    // folder that is missing or not writable) lets this copy run without one.
    if (!lock->tryLock(0))
        return lock->error() != QLockFile::LockFailedError;
    m_lock = std::move(lock);
    // Holding the lock, any socket file left behind belongs to a dead copy.
    QLocalServer::removeServer(SocketPath());
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    m_server.listen(SocketPath());
    return true;
}

bool SingleInstance::AskFirstToComeForward(const QString& modulePath) {
    QLocalSocket socket;
    socket.connectToServer(SocketPath());
    if (!socket.waitForConnected(kInstanceRequestTimeoutMs))
        return false;
    socket.write(modulePath.toUtf8() + '\n');
    if (!socket.waitForBytesWritten(kInstanceRequestTimeoutMs))
        return false;
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(kInstanceRequestTimeoutMs);
    return true;
}

void SingleInstance::ReadRequest(QLocalSocket* socket) {
    if (!socket->canReadLine()) {
        if (socket->bytesAvailable() > kMaxInstanceRequestBytes)
            socket->abort();
        return;
    }
    const QByteArray line = socket->readLine(kMaxInstanceRequestBytes).trimmed();
    socket->disconnectFromServer();
    // Only a copy of this very program file is answered; one started from elsewhere is not.
    if (QString::fromUtf8(line) == QCoreApplication::applicationFilePath())
        emit ComeForwardRequested();
}

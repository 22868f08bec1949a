#include "SingleInstance.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QtGlobal>

namespace {

const QByteArray kFrontRequest = QByteArrayLiteral("front\n");
constexpr int kSocketWaitMilliseconds = 1000;
constexpr unsigned long kRetryMilliseconds = 50;
// A start writes its lock's contents right after making the file; one still empty after this is a leftover.
constexpr qint64 kLockWritingMilliseconds = 1000;

} // namespace

SingleInstance::SingleInstance(const QString& application, const QString& folder,
                               std::chrono::milliseconds patience)
    : m_place(placeOf(application, folder)) {
    if (m_place.lockFile.isEmpty()) {
        // Better a bell that a second start may double than no bell at all.
        qWarning("There is no folder of this user's own for the program's lock; this start does not check "
                 "for another one");
        m_role = Role::First;
        return;
    }
    m_lock = std::make_unique<QLockFile>(m_place.lockFile);
    // The holder keeps the lock as long as it runs: only a holder that is gone leaves it stale.
    m_lock->setStaleLockTime(0);
    const QDeadlineTimer deadline(patience);
    for (;;) {
        m_place.clearStrangerAtLock();
        if (m_lock->tryLock(0)) {
            m_role = Role::First;
            // With the lock held, a socket of that name can only be left over by a killed holder.
            m_place.clearSocket();
            listen();
            return;
        }
        if (askTheFirst()) {
            m_role = Role::AskedTheFirst;
            return;
        }
        if (m_lock->error() != QLockFile::LockFailedError) {
            // No lock can be made in the user's folder: the bell runs unguarded rather than not at all.
            qWarning("The lock %ls cannot be made; this start does not check for another one",
                     qUtf16Printable(m_lock->fileName()));
            m_role = Role::First;
            listen();
            return;
        }
        if (lockIsALeftover()) {
            m_place.removeLock();
            continue;
        }
        // The holder may have taken the lock an instant ago and not be listening yet.
        if (deadline.hasExpired()) {
            m_role = Role::FirstDoesNotAnswer;
            return;
        }
        QThread::msleep(kRetryMilliseconds);
    }
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::keyOf(const QString& application, const QString& folder) {
    const QDir dir(folder);
    QString path = dir.canonicalPath();
    if (path.isEmpty()) {
        path = QDir::cleanPath(dir.absolutePath());
    }
#ifdef Q_OS_WIN
    // The file system ignores case there: two spellings of a folder are one folder.
    path = path.toCaseFolded();
#endif
    // A hash keeps the name short and free of separators, as a socket name must be.
    const QByteArray hash = QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha256).toHex();
    return application + QLatin1Char('-') + QString::fromLatin1(hash.left(32));
}

InstancePlace SingleInstance::placeOf(const QString& application, const QString& folder) {
    return InstancePlace::of(application, keyOf(application, folder));
}

void SingleInstance::setFrontRequestHandler(std::function<void()> handler) {
    m_handler = std::move(handler);
    if (m_pendingRequest && m_handler) {
        m_pendingRequest = false;
        m_handler();
    }
}

bool SingleInstance::lockIsALeftover() const {
    // QLockFile takes over a lock whose process is gone, but never one it cannot read.
    qint64 pid = 0;
    QString host;
    QString application;
    if (m_lock->getLockInfo(&pid, &host, &application)) {
        return false;
    }
    const QFileInfo lock(m_place.lockFile);
    if (!lock.exists()) {
        return false;
    }
    const qint64 age = lock.lastModified().msecsTo(QDateTime::currentDateTime());
    return qAbs(age) > kLockWritingMilliseconds;
}

bool SingleInstance::askTheFirst() const {
    QLocalSocket socket;
    socket.connectToServer(m_place.socketName);
    if (!socket.waitForConnected(kSocketWaitMilliseconds)) {
        return false;
    }
    // Once written the request waits in the connection, also while the holder's thread is busy.
    socket.write(kFrontRequest);
    socket.waitForBytesWritten(kSocketWaitMilliseconds);
    const bool sent = socket.bytesToWrite() == 0;
    socket.disconnectFromServer();
    return sent;
}

void SingleInstance::listen() {
    m_server = std::make_unique<QLocalServer>();
    // Another user's start must not reach this user's window.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_place.socketName)) {
        qWarning("The socket %ls cannot listen (%ls); a later start cannot bring this one to the front",
                 qUtf16Printable(m_place.socketName), qUtf16Printable(m_server->errorString()));
        return;
    }
    QObject::connect(m_server.get(), &QLocalServer::newConnection, m_server.get(), [this] {
        while (QLocalSocket* socket = m_server->nextPendingConnection()) {
            auto take = [this, socket] {
                if (!socket->canReadLine()) {
                    return;
                }
                const bool front = socket->readLine() == kFrontRequest;
                socket->disconnectFromServer();
                if (front) {
                    frontRequested();
                }
            };
            QObject::connect(socket, &QLocalSocket::readyRead, socket, take);
            QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            // The request may have come with the connection.
            take();
        }
    });
}

void SingleInstance::frontRequested() {
    if (m_handler) {
        m_handler();
    } else {
        m_pendingRequest = true;
    }
}

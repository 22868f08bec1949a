#include "InstancePlace.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

InstancePlace InstancePlace::of(const QString& /*application*/, const QString& key) {
    // The temporary folder is the user's own there.
    const QString lockFile = QDir(QDir::tempPath()).filePath(key + QStringLiteral(".lock"));
    // Pipe names are one namespace for the whole machine: the user's name keeps each user's pipe apart.
    const QString user =
        qEnvironmentVariable("USERDOMAIN") + QLatin1Char('\\') + qEnvironmentVariable("USERNAME");
    const QByteArray userHash = QCryptographicHash::hash(user.toUtf8(), QCryptographicHash::Sha256).toHex();
    return {lockFile, key + QLatin1Char('-') + QString::fromLatin1(userHash.left(16))};
}

void InstancePlace::clearStrangerAtLock() const {}

void InstancePlace::clearSocket() const {}

void InstancePlace::removeLock() const {
    QFile::remove(lockFile);
}

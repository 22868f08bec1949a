#include "InstancePlace.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

InstancePlace InstancePlace::of(const QString& /*application*/, const QString& key) {
    // The temporary folder is the user's own there.
    const QString lockFile = QDir(QDir::tempPath()).filePath(key + QStringLiteral(".lock"));
    // Pipe names are one namespace for the whole machine: the user's name keeps each user's pipe apart.
    const QString user =
        qEnvironmentVariable("USERDOMAIN") + QLatin1Char('\\') + qEnvironmentVariable("USERNAME");
    const QByteArray userHash = QCryptographicHash::hash(user.toUtf8(), QCryptographicHash::Sha256).toHex();
    return {lockFile, key + QLatin1Char('-') + QString::fromLatin1(userHash.left(16))};
}

// The temporary folder is the user's alone, so what lies there is the user's own and QLockFile reads it.
void InstancePlace::clearStrangerAtLock() const {}

// A pipe goes with its process.
void InstancePlace::clearSocket() const {}

void InstancePlace::removeLock() const {
    const QFileInfo info(lockFile);
    if (info.isDir() && !info.isSymLink()) {
        QDir(lockFile).removeRecursively();
    } else {
        QFile::remove(lockFile);
    }
}

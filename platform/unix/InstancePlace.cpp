#include "InstancePlace.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QSysInfo>

#include <cerrno>

#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// sun_path holds the path and its closing zero, and Qt refuses a path that fills it to the last byte.
constexpr qsizetype kLongestSocketPath = qsizetype(sizeof(sockaddr_un::sun_path)) - 2;

// Only this user may list, add or remove anything in it; a link is never taken for the folder it names.
bool isPrivateFolder(const QString& path) {
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0) {
        return false;
    }
    return S_ISDIR(status.st_mode) && status.st_uid == ::geteuid() && (status.st_mode & 0777) == 0700;
}

// One that exists already is used only if it is this user's own and private.
bool makePrivateFolder(const QString& path) {
    if (::mkdir(QFile::encodeName(path).constData(), 0700) != 0 && errno != EEXIST) {
        return false;
    }
    return isPrivateFolder(path);
}

void removeWithoutFollowing(const QString& path) {
    struct stat status {};
    const QByteArray native = QFile::encodeName(path);
    if (::lstat(native.constData(), &status) != 0) {
        return;
    }
    if (S_ISDIR(status.st_mode)) {
        // Links inside are removed as links too.
        QDir(path).removeRecursively();
    } else {
        ::unlink(native.constData());
    }
}

QString choosePrivateFolder(const QString& application, const QString& key) {
    const auto socketFits = [&](const QString& folder) {
        return QFile::encodeName(folder).size() + 1 + QFile::encodeName(key).size() <= kLongestSocketPath;
    };
    // A trailing slash would make lstat follow a link.
    const QString runtime = QDir::cleanPath(qEnvironmentVariable("XDG_RUNTIME_DIR"));
    const bool runtimeSet = !qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR");
    if (runtimeSet && QDir::isAbsolutePath(runtime) && socketFits(runtime) && isPrivateFolder(runtime)) {
        return runtime;
    }
    // The temporary folder is shared, but its sticky bit keeps a folder there its maker's.
    const QString inTemp =
        QDir::tempPath() + QLatin1Char('/') + application + QLatin1Char('-') + QString::number(::geteuid());
    QString chosen;
    if (socketFits(inTemp) && makePrivateFolder(inTemp)) {
        chosen = inTemp;
    } else {
        // Someone else took that name first: the user's own cache folder cannot be taken. It may be shared
        // by several computers, and a lock or socket is only of use on the one that made it.
        const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
        const QString inCache =
            cache + QLatin1Char('/') + application + QLatin1Char('-') + QSysInfo::machineHostName();
        if (!cache.isEmpty() && QDir().mkpath(cache) && socketFits(inCache) && makePrivateFolder(inCache)) {
            chosen = inCache;
        }
    }
    if (runtimeSet) {
        qWarning("XDG_RUNTIME_DIR %ls is no folder of this user's alone, or too long a path for a socket; "
                 "the program's lock is kept in %ls instead",
                 qUtf16Printable(runtime),
                 qUtf16Printable(chosen.isEmpty() ? QStringLiteral("no place") : chosen));
    }
    return chosen;
}

} // namespace

InstancePlace InstancePlace::of(const QString& application, const QString& key) {
    const QString folder = choosePrivateFolder(application, key);
    if (folder.isEmpty()) {
        return {};
    }
    const QDir dir(folder);
    return {dir.filePath(key + QStringLiteral(".lock")), dir.filePath(key)};
}

void InstancePlace::clearStrangerAtLock() const {
    struct stat status {};
    if (::lstat(QFile::encodeName(lockFile).constData(), &status) != 0) {
        return;
    }
    if (!S_ISREG(status.st_mode) || status.st_uid != ::geteuid()) {
        removeWithoutFollowing(lockFile);
    }
}

void InstancePlace::clearSocket() const {
    removeWithoutFollowing(socketName);
}

void InstancePlace::removeLock() const {
    removeWithoutFollowing(lockFile);
}

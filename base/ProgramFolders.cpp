#include "ProgramFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace {

// The timetable's file name, as the store names it.
const QString kTimetableFile = QStringLiteral("jadual.ab");
const QString kOwnFolder = QStringLiteral("vesmora");

QString withSeparator(const QString& folder) {
    return QDir::toNativeSeparators(QDir::cleanPath(QDir(folder).absolutePath()) + QLatin1Char('/'));
}

QString comparable(const QString& folder) {
    const QFileInfo info(folder);
    const QString canonical = info.canonicalFilePath();
    const QString path = canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
#ifdef Q_OS_WIN
    return path.toCaseFolded();
#else
    return path;
#endif
}

// The configuration folders, the user's first and the machine's after it.
QStringList configFolders() {
    return QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation);
}

QString settingsFileIn(const QString& configFolder) {
    return configFolder + QLatin1Char('/') + kOwnFolder + QLatin1Char('/') +
           ProgramFolders::settingsFileName();
}

// The machine's one data folder for every account, where its settings name one.
QString machineDataFolder() {
    const QStringList folders = configFolders();
    // The nearer machine folder of XDG_CONFIG_DIRS counts over the farther, as with the other settings.
    for (qsizetype i = 1; i < folders.size(); ++i) {
        const QString file = settingsFileIn(folders.at(i));
        if (!QFileInfo(file).isFile()) {
            continue;
        }
        const QString value =
            QSettings(file, QSettings::IniFormat).value(ProgramFolders::dataFolderKey()).toString();
        // A relative path would mean a different folder for each start.
        if (!value.isEmpty() && QDir::isAbsolutePath(value)) {
            return value;
        }
    }
    return QString();
}

} // namespace

ProgramFolders ProgramFolders::portable(const QString& folder) {
    ProgramFolders folders;
    folders.m_data = withSeparator(folder);
    folders.m_shared = folders.m_data;
    folders.m_settingsFiles = {folders.m_data + settingsFileName()};
    return folders;
}

ProgramFolders ProgramFolders::of(const QString& programFolder) {
    const QDir program(programFolder);
    const QDir shared(program.filePath(QStringLiteral(VESMORA_SHARED_FROM_PROGRAM)));
    // A folder with its own timetable or settings is portable, and so is one beside no installed files.
    if (program.exists(kTimetableFile) || program.exists(settingsFileName()) || !shared.exists()) {
        return portable(programFolder);
    }
    ProgramFolders folders;
    folders.m_portable = false;
    folders.m_shared = withSeparator(shared.absolutePath());
    const QString machineData = machineDataFolder();
    folders.m_machineWide = !machineData.isEmpty();
    folders.m_data = withSeparator(
        folders.m_machineWide ? machineData
                              : QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                                    QLatin1Char('/') + kOwnFolder);
    const QStringList config = configFolders();
    for (qsizetype i = config.size() - 1; i >= 0; --i) {
        folders.m_settingsFiles << settingsFileIn(config.at(i));
    }
    return folders;
}

QString ProgramFolders::fileNamed(const QString& name) const {
    const QString own = m_data + name;
    if (m_shared == m_data || QFileInfo(own).isFile()) {
        return own;
    }
    const QString shipped = m_shared + name;
    return QFileInfo(shipped).isFile() ? shipped : own;
}

bool ProgramFolders::isMachineDataFolder(const QString& folder) {
    const QString machineData = machineDataFolder();
    return !machineData.isEmpty() && comparable(machineData) == comparable(folder);
}

void giveNewFileMode(const QString& path, bool forGroup) {
    QFileDevice::Permissions permissions =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser;
    if (forGroup) {
        permissions |= QFileDevice::ReadGroup | QFileDevice::WriteGroup;
    }
    QFile::setPermissions(path, permissions);
}

void restrictNewFiles(bool forGroup) {
#ifdef Q_OS_UNIX
    // The timetable, its journal, the settings and the recordings are nobody else's to read; SQLite
    // gives a journal its database's mode.
    ::umask(forGroup ? 007 : 077);
#else
    // The folders of a user's profile are the user's alone already.
    Q_UNUSED(forGroup);
#endif
}

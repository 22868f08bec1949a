#include "XdgAutoStart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

XdgAutoStart::XdgAutoStart(QString machineFolder, QString userFolder)
    : m_machineFolder(std::move(machineFolder)), m_userFolder(std::move(userFolder)) {}

QString XdgAutoStart::defaultUserFolder() {
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    // The variable counts only as an absolute path; otherwise the default applies.
    if (config.isEmpty() || QDir::isRelativePath(config)) {
        config = QDir::homePath() + QStringLiteral("/.config");
    }
    return config + QStringLiteral("/autostart");
}

QString XdgAutoStart::execValue(const QString& programPath) {
    QString quoted = QStringLiteral("\"");
    for (const QChar c : programPath) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') ||
            c == QLatin1Char('\\')) {
            quoted += QLatin1Char('\\');
        } else if (c == QLatin1Char('%')) {
            quoted += QLatin1Char('%'); // a literal percent sign, not a field code
        }
        quoted += c;
    }
    quoted += QLatin1Char('"');
    // The value is a string of the key file as well, whose escapes are undone before the quoting.
    QString value;
    for (const QChar c : quoted) {
        switch (c.unicode()) {
        case '\\':
            value += QStringLiteral("\\\\");
            break;
        case '\n':
            value += QStringLiteral("\\n");
            break;
        case '\t':
            value += QStringLiteral("\\t");
            break;
        case '\r':
            value += QStringLiteral("\\r");
            break;
        default:
            value += c;
        }
    }
    return value;
}

QString XdgAutoStart::entryFileName(const QString& name) {
    return name.toLower() + QStringLiteral(".desktop");
}

QString XdgAutoStart::folder(Scope scope) const {
    return scope == Scope::Machine ? m_machineFolder : m_userFolder;
}

void XdgAutoStart::registerProgram(Scope scope, const QString& name, const QString& programPath) {
    const QString dir = folder(scope);
    // The machine's folder belongs to the system and is never made here; the user's may not exist yet.
    if (scope == Scope::CurrentUser && !QDir().mkpath(dir)) {
        throw AutoStartError(QStringLiteral("the folder \"%1\" cannot be created").arg(dir));
    }
    if (!QFileInfo(dir).isDir()) {
        throw AutoStartError(QStringLiteral("the folder \"%1\" does not exist").arg(dir));
    }
    const QString path = QDir(dir).filePath(entryFileName(name));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        throw AutoStartError(QStringLiteral("\"%1\" cannot be written: %2").arg(path, file.errorString()));
    }
    const QString entry = QStringLiteral("[Desktop Entry]\n"
                                         "Type=Application\n"
                                         "Name=%1\n"
                                         "Exec=%2\n"
                                         "Terminal=false\n")
                              .arg(name, execValue(programPath));
    file.write(entry.toUtf8());
    if (!file.commit()) {
        throw AutoStartError(QStringLiteral("\"%1\" cannot be written: %2").arg(path, file.errorString()));
    }
    // Every user's session reads a machine-wide entry, whatever the umask of the one who wrote it.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                    QFileDevice::ReadOther);
}

void XdgAutoStart::unregisterProgram(Scope scope, const QString& name) {
    const QString path = QDir(folder(scope)).filePath(entryFileName(name));
    QFile file(path);
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink()) {
        return;
    }
    if (!file.remove()) {
        throw AutoStartError(QStringLiteral("\"%1\" cannot be removed: %2").arg(path, file.errorString()));
    }
}

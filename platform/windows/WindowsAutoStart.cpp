/*
 * Writes or removes a program's value under the Run key its scope selects. Each call opens the key
 * anew, syncs it so that a failed change shows in the status, and throws AutoStartError on
 * failure.
 */
#include "WindowsAutoStart.h"

#include <QDir>
#include <QSettings>

namespace {

QString accessProblem(QSettings::Status status) {
    return status == QSettings::AccessError ? QStringLiteral("access denied")
                                            : QStringLiteral("the registry could not be changed");
}

} // namespace

QString WindowsAutoStart::runKey(Scope scope) {
    return (scope == Scope::Machine ? QStringLiteral("HKEY_LOCAL_MACHINE")
                                    : QStringLiteral("HKEY_CURRENT_USER")) +
           QStringLiteral("\\Software\\Microsoft\\Windows\\CurrentVersion\\Run");
}

void WindowsAutoStart::registerProgram(Scope scope, const QString& name, const QString& programPath) {
    QSettings key(runKey(scope), QSettings::NativeFormat);
    // The quotes keep a path with spaces together as one program name.
    const QString command = QLatin1Char('"') + QDir::toNativeSeparators(programPath) + QLatin1Char('"');
    key.setValue(name, command);
    key.sync();
    if (key.status() != QSettings::NoError) {
        throw AutoStartError(QStringLiteral("the value \"%1\" of %2 cannot be written: %3")
                                 .arg(name, runKey(scope), accessProblem(key.status())));
    }
}

void WindowsAutoStart::unregisterProgram(Scope scope, const QString& name) {
    QSettings key(runKey(scope), QSettings::NativeFormat);
    // A value that is not there counts as removed, so a repeated call does not fail.
    if (!key.contains(name)) {
        return;
    }
    key.remove(name);
    key.sync();
    // A value still present is a failure even when the status reports none; the message then uses
    // the general wording.
    if (key.status() != QSettings::NoError || key.contains(name)) {
        throw AutoStartError(QStringLiteral("the value \"%1\" of %2 cannot be removed: %3")
                                 .arg(name, runKey(scope), accessProblem(key.status())));
    }
}

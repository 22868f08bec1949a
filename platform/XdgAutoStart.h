#pragma once

#include "AutoStart.h"

// Autostart entries of the freedesktop.org desktops: "<name in lower case>.desktop" in the
// machine's autostart folder or in the current user's ($XDG_CONFIG_HOME/autostart).
class XdgAutoStart : public AutoStart {
public:
    XdgAutoStart(QString machineFolder, QString userFolder);

    // $XDG_CONFIG_HOME/autostart, with ~/.config where the variable is unset.
    static QString defaultUserFolder();
    // The Exec value that runs the program with no arguments, quoted and escaped as the
    // desktop-entry format requires.
    static QString execValue(const QString& programPath);

    void registerProgram(Scope scope, const QString& name, const QString& programPath) override;
    void unregisterProgram(Scope scope, const QString& name) override;

private:
    static QString entryFileName(const QString& name);
    QString folder(Scope scope) const;

    QString m_machineFolder;
    QString m_userFolder;
};

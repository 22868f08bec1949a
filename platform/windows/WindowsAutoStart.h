#pragma once

#include "AutoStart.h"

// The Run keys of the Windows registry: HKEY_LOCAL_MACHINE's for every user, HKEY_CURRENT_USER's
// for the current user. The value is the program's path in quotes.
class WindowsAutoStart : public AutoStart {
public:
    void registerProgram(Scope scope, const QString& name, const QString& programPath) override;
    void unregisterProgram(Scope scope, const QString& name) override;

    static QString runKey(Scope scope);
};

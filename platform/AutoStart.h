#pragma once

#include "Errors.h"

#include <QString>

class AutoStartError : public Error {
public:
    using Error::Error;
    QString typeName() const override { return QStringLiteral("EAutoStartError"); }
};

// Where programs are registered to start with the user's desktop session: for every user of the
// machine, or for the current user alone.
class AutoStart {
public:
    enum class Scope { Machine, CurrentUser };

    virtual ~AutoStart() = default;

    // Registers the program under the name, replacing an entry of that name; the location's own
    // format quotes the path. Throws AutoStartError saying why when the entry cannot be written.
    virtual void registerProgram(Scope scope, const QString& name, const QString& programPath) = 0;
    // Removes the entry of that name; a missing entry is no error. Throws AutoStartError saying
    // why when an entry stays.
    virtual void unregisterProgram(Scope scope, const QString& name) = 0;
};

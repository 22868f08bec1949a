#pragma once

#include "AutoStart.h"

#include <QString>

#include <memory>

// This system's way to start a program with the desktop; machineFolder is where a program is
// registered for every user, where the system keeps such entries in a folder.
std::unique_ptr<AutoStart> createSystemAutoStart(const QString& machineFolder);

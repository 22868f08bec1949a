/*
 * Supplies the XDG auto-start, with the given machine folder and the default user folder.
 */
#include "SystemAutoStart.h"

#include "XdgAutoStart.h"

std::unique_ptr<AutoStart> createSystemAutoStart(const QString& machineFolder) {
    return std::make_unique<XdgAutoStart>(machineFolder, XdgAutoStart::defaultUserFolder());
}

/*
 * Supplies the registry auto-start, which has no use for the machine folder.
 */
#include "SystemAutoStart.h"

#include "WindowsAutoStart.h"

std::unique_ptr<AutoStart> createSystemAutoStart(const QString&) {
    return std::make_unique<WindowsAutoStart>();
}

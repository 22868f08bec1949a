/*
 * Opens an address by handing it to the desktop's registered handler.
 */
#include "QtShell.h"

#include <QDesktopServices>

void QtShell::open(const QUrl& address) {
    QDesktopServices::openUrl(address);
}

#pragma once

#include <QString>
#include <QUrl>

// The address of a page to show or open: an absolute path or an address with a scheme as it is; a
// relative address names a file under the program's folder.
QUrl pageUrl(const QString& programFolder, const QString& address);

#pragma once

#include <QLocale>
#include <QString>
#include <QUrl>

// The address of a page to show or open: an absolute path or an address with a scheme as it is; a
// relative address names a file under the program's folder, in the locale's language where the folder
// has that page as <name>.<language>.<extension> beside it.
QUrl pageUrl(const QString& programFolder, const QString& address, const QLocale& locale = QLocale());

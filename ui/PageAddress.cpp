/*
 * Resolves a page address to a URL; programFolder must end with a separator, because the address
 * is appended directly.
 */
#include "PageAddress.h"

#include <QDir>

QUrl pageUrl(const QString& programFolder, const QString& address) {
    if (QDir::isAbsolutePath(address)) {
        return QUrl::fromLocalFile(address);
    }
    const QUrl url(address);
    // A one-letter scheme, as a drive letter would give, does not count.
    if (url.scheme().size() > 1) {
        return url;
    }
    return QUrl::fromLocalFile(QDir::fromNativeSeparators(programFolder) + address);
}

#include "PageAddress.h"

#include <QDir>
#include <QFileInfo>

QUrl pageUrl(const QString& programFolder, const QString& address, const QLocale& locale) {
    if (QDir::isAbsolutePath(address)) {
        return QUrl::fromLocalFile(address);
    }
    const QUrl url(address);
    if (url.scheme().size() > 1) {
        return url;
    }
    const QString path = QDir::fromNativeSeparators(programFolder) + address;
    const QString language = locale.name().section(QLatin1Char('_'), 0, 0);
    const QFileInfo page(path);
    if (!language.isEmpty() && language != QLatin1String("en") && language != QLatin1String("C") &&
        !page.suffix().isEmpty()) {
        const QString translated = page.path() + QLatin1Char('/') + page.completeBaseName() +
                                   QLatin1Char('.') + language + QLatin1Char('.') + page.suffix();
        if (QFileInfo(translated).isFile()) {
            return QUrl::fromLocalFile(translated);
        }
    }
    return QUrl::fromLocalFile(path);
}

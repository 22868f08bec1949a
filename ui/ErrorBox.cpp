#include "ErrorBox.h"

#include "Dialogs.h"
#include "Text.h"

#include <QFileInfo>

QString applicationTitle(const QString& programFilePath) {
    QString name = QFileInfo(programFilePath).fileName();
    // The first dot cuts: "BELL.2.exe" gives "Bell", ".exe" an empty title.
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    if (dot >= 0) {
        name.truncate(dot);
    }
    if (name.isEmpty()) {
        return name;
    }
    return name.left(1) + name.mid(1).toLower();
}

void showErrorBox(Dialogs& dialogs, const QString& title, const QString& message) {
    dialogs.showError(title, withClosingPeriod(message));
}

void showNoticeBox(Dialogs& dialogs, const QString& title, const QString& message) {
    dialogs.showNotice(title, withClosingPeriod(message));
}

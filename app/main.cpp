#include "AppSettings.h"
#include "ErrorBox.h"
#include "QtDialogs.h"
#include "SystemClock.h"
#include "uJadual.h"

#include <QApplication>
#include <QDir>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // The window is shown by its own start-up sequence, or stays hidden.
    QApplication::setQuitOnLastWindowClosed(false);
    const QString programFilePath = QCoreApplication::applicationFilePath();
    QApplication::setApplicationName(applicationTitle(programFilePath));

    const QString appDir =
        QDir::toNativeSeparators(QCoreApplication::applicationDirPath() + QLatin1Char('/'));
    const AppSettings settings = AppSettings::load(appDir);
    SystemClock clock;
    QtDialogs dialogs;
    TfrmMain frmMain(Services{clock, dialogs}, settings, settings.regionalTime(QLocale::system()),
                     programFilePath);
    return QApplication::exec();
}

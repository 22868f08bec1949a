#include "AppSettings.h"
#include "ErrorBox.h"
#include "QtDialogs.h"
#include "SystemClock.h"
#include "uJadual.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // The window is shown by its own start-up sequence, or stays hidden.
    QApplication::setQuitOnLastWindowClosed(false);
    const QString programFilePath = QCoreApplication::applicationFilePath();
    QApplication::setApplicationName(applicationTitle(programFilePath));

    const AppSettings settings = AppSettings::load(TfrmMain::appDirOf(programFilePath));
    SystemClock clock;
    QtDialogs dialogs;
    TfrmMain frmMain(Services{clock, dialogs}, settings, settings.regionalTime(QLocale::system()),
                     programFilePath);
    return QApplication::exec();
}

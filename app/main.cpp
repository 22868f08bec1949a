#include "AppSettings.h"
#include "ErrorBox.h"
#include "QtDialogs.h"
#include "QtMediaPlayer.h"
#include "QtSoundPlayer.h"
#include "QtSpeech.h"
#include "QtWebViewFactory.h"
#include "SystemClock.h"
#include "WebEngineSetup.h"
#include "uJadual.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    prepareWebEngine();
    QApplication app(argc, argv);
    // The window is shown by its own start-up sequence, or stays hidden.
    QApplication::setQuitOnLastWindowClosed(false);
    const QString programFilePath = QCoreApplication::applicationFilePath();
    QApplication::setApplicationName(applicationTitle(programFilePath));

    const AppSettings settings = AppSettings::load(TfrmMain::appDirOf(programFilePath));
    SystemClock clock;
    QtDialogs dialogs;
    QtSoundPlayer sound(QtSoundPlayer::defaultAlertSound());
    QtMediaPlayer MediaPlayer1;
    QtSpeech speech;
    QtWebViewFactory web;
    TfrmMain frmMain(Services{clock, dialogs, sound, MediaPlayer1, speech, web}, settings,
                     settings.regionalTime(QLocale::system()), programFilePath);
    return QApplication::exec();
}

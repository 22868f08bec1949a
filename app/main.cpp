#include "AppSettings.h"
#include "ErrorBox.h"
#include "QtDialogs.h"
#include "QtMediaPlayer.h"
#include "QtShell.h"
#include "QtSoundPlayer.h"
#include "QtSpeech.h"
#include "QtTrayIcon.h"
#include "QtWaveRecorder.h"
#include "QtWebViewFactory.h"
#include "SystemClock.h"
#include "WebEngineSetup.h"
#ifdef Q_OS_WIN
#include "WindowsAutoStart.h"
#else
#include "XdgAutoStart.h"
#endif
#include "uJadual.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    prepareWebEngine();
    QApplication app(argc, argv);
    // The window is shown by its own start-up sequence, or stays hidden.
    QApplication::setQuitOnLastWindowClosed(false);
    const QString programFilePath = QCoreApplication::applicationFilePath();
    QApplication::setApplicationName(applicationTitle(programFilePath));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/MAINICON.png")));

    const AppSettings settings = AppSettings::load(TfrmMain::appDirOf(programFilePath));
    SystemClock clock;
    QtDialogs dialogs;
    QtSoundPlayer sound(QtSoundPlayer::defaultAlertSound());
    QtMediaPlayer MediaPlayer1;
    QtSpeech speech;
    QtWebViewFactory web;
    QtTrayIcon tray;
#ifdef Q_OS_WIN
    WindowsAutoStart autoStart;
#else
    XdgAutoStart autoStart(settings.autoStartFolder, XdgAutoStart::defaultUserFolder());
#endif
    QtShell shell;
    QtWaveRecorder recorder;
    TfrmMain frmMain(
        Services{clock, dialogs, sound, MediaPlayer1, speech, web, tray, autoStart, shell, recorder},
        settings, settings.regionalTime(QLocale::system()), programFilePath);
    return QApplication::exec();
}

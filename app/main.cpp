#include "AppSettings.h"
#include "BackgroundServerWrites.h"
#include "Bell.h"
#include "CommandLine.h"
#include "DesktopSound.h"
#include "DesktopSpeech.h"
#include "ErrorBox.h"
#include "ExitHook.h"
#include "MainWindow.h"
#include "PageViews.h"
#include "ProgramFolders.h"
#include "QtDialogs.h"
#include "QtShell.h"
#include "QtTrayIcon.h"
#include "QtWaveRecorder.h"
#include "QuitRequests.h"
#include "SharedClient.h"
#include "SingleInstance.h"
#include "StoreSchema.h"
#include "SystemAutoStart.h"
#include "SystemClock.h"
#include "Translations.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    // Answered without a display, a lock or a file: a QApplication without a display would abort.
    if (const std::optional<int> answered = CommandLine::answer(argc, argv)) {
        return *answered;
    }
    preparePageViews();
    QApplication app(argc, argv);
    const QString programFilePath = QCoreApplication::applicationFilePath();
    const ProgramFolders folders = ProgramFolders::of(MainWindow::programFolderOf(programFilePath));
    // Before any text is shown, a refusal's included: every text is asked for in the user's language.
    const Translations translations(
        QLocale::system(),
        Translations::foldersOf(MainWindow::programFolderOf(programFilePath), folders.shared()));
    // The QApplication took its own options out; anything else is refused before the bell starts.
    if (const std::optional<int> refused = CommandLine::refuseOthers(QCoreApplication::arguments())) {
        return *refused;
    }
    restrictNewFiles(folders.isMachineWide());
    // The window is shown by its own start-up sequence, or stays hidden.
    QApplication::setQuitOnLastWindowClosed(false);
    // One bell per data folder, whatever the program file is called: a later start brings the
    // running one to the front and ends. The sockets need the application's event loop.
    SingleInstance instance(QStringLiteral("vesmora"), folders.data());
    if (instance.role() == SingleInstance::Role::AskedTheFirst) {
        return 0;
    }
    if (instance.role() == SingleInstance::Role::FirstDoesNotAnswer) {
        qCritical("The program already runs from this folder and does not answer");
        return 1;
    }
    QApplication::setApplicationName(applicationTitle(programFilePath));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/MAINICON.png")));

    const AppSettings settings = AppSettings::load(folders);
    SystemClock clock;
    QtDialogs dialogs;
    const std::unique_ptr<SoundPlayer> sound = createDesktopSoundPlayer();
    const std::unique_ptr<MediaPlayer> media = createDesktopMediaPlayer();
    const std::unique_ptr<Speech> speech = createDesktopSpeech();
    const std::unique_ptr<WebViewFactory> web = createPageViews();
    QtTrayIcon tray;
    const std::unique_ptr<AutoStart> autoStart = createSystemAutoStart(settings.autoStartFolder);
    QtShell shell;
    QtWaveRecorder recorder;
    // A shared timetable keeps the bell's own file in step from a thread of its own, and takes every change
    // before the file does; the bell rings from that file whether the server is there or not. Both outlive
    // the window, whose end may still post a row.
    std::unique_ptr<SharedClient> sharedTimetable;
    std::unique_ptr<BackgroundServerWrites> sharedWrites;
    if (!settings.sharedTimetable.isEmpty()) {
        sharedTimetable = std::make_unique<SharedClient>(
            SharedClient::Options{.conninfo = settings.sharedTimetable,
                                  .filePath = folders.data() + StoreSchema::kFileName,
                                  .password = settings.databasePassword,
                                  .station = settings.stationName});
        sharedWrites = std::make_unique<BackgroundServerWrites>(settings.sharedTimetable, [&sharedTimetable] {
            return sharedTimetable && sharedTimetable->isAway();
        });
    }
    // The bell rings by itself; the window, the tray icon and the popups are views of it.
    Bell bell(clock, *sound, *media, *speech, folders, settings.databasePassword);
    bell.store().setSharedWrites(sharedWrites.get());
    MainWindow frmMain(
        bell, Services{clock, dialogs, *sound, *media, *speech, *web, tray, *autoStart, shell, recorder},
        settings, settings.regionalTime(QLocale::system()), programFilePath);
    bell.start();
    if (sharedTimetable) {
        sharedTimetable->start();
    }
    // As the tray icon's right click does; also while a popup's modal loop runs.
    instance.setFrontRequestHandler([&frmMain] {
        frmMain.show();
        frmMain.raise();
        frmMain.activateWindow();
    });
    // A log-out, a shutdown or a kill ends the bell as "EXIT" does, from the event loop.
    QuitRequests quitRequests;
    QObject::connect(&quitRequests, &QuitRequests::quitRequested, &frmMain, &MainWindow::exitBell,
                     Qt::QueuedConnection);
    // A session manager asks for the data at a mere save as at a log-out, whose end comes as a request.
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &frmMain, &MainWindow::writePendingChange,
                     Qt::DirectConnection);
    // Qt's X11 plugin ends the process with exit() when the display goes, and main never returns.
    const ExitHook displayLost([&frmMain] { frmMain.writePendingChange(); });
    const int exitCode = QApplication::exec();
    // The window's end may still show an error box: no request reaches a window being destroyed.
    instance.setFrontRequestHandler(nullptr);
    // Bounded even when the server hangs: the end never waits for it.
    sharedTimetable.reset();
    return exitCode;
}

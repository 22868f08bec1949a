#include "RealDesktop.h"

#include "SingleInstance.h"
#include "support/RunTool.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>

namespace {

QString str(const char* text) {
    return QString::fromUtf8(text);
}

// How a process stands, for a failure message.
QString processState(const QProcess& process) {
    if (process.state() != QProcess::NotRunning) {
        return str("runs");
    }
    if (process.error() == QProcess::FailedToStart) {
        return str("did not start");
    }
    return process.exitStatus() == QProcess::CrashExit
               ? str("ended by a signal")
               : str("ended with ") + QString::number(process.exitCode());
}

// A tool's whole answer, its errors and exit code too: what runTool leaves out when it fails.
QString everythingSaid(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000)) {
        return program + str(" did not finish");
    }
    return program + str(" ended with ") + QString::number(process.exitCode()) + str(" and said: ") +
           QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed() + str(" / ") +
           QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
}

} // namespace

// A process that is not running is left alone, so a second call, or one for a process never
// started, does nothing. The wait after kill lets QProcess notice the end.
void endProcess(QProcess& process) {
    if (process.state() != QProcess::NotRunning) {
        process.terminate();
        if (!process.waitForFinished(5000)) {
            process.kill();
            process.waitForFinished();
        }
    }
}

// The body runs before the members are destroyed, so openbox has been ended before the folder with
// its log is removed.
OwnDisplay::~OwnDisplay() {
    stop();
}

QString OwnDisplay::start(const QString& screen, bool windowManager) {
    // -displayfd picks a free display and writes its number once the server takes connections. Nothing
    // reads the server's messages while a test runs: a full pipe would stall the server. -noreset: by
    // default the server resets when its last client goes, and a client connecting meanwhile (openbox
    // after a probe, the bell after a tool) is refused or left hanging.
    m_xvfb.setStandardErrorFile(QProcess::nullDevice());
    m_xvfb.start(str("Xvfb"), {str("-displayfd"), str("1"), str("-screen"), str("0"), screen,
                               str("-nolisten"), str("tcp"), str("-noreset")});
    if (!m_xvfb.waitForStarted()) {
        return str("Xvfb is not installed");
    }
    QByteArray number;
    while (!number.contains('\n') && m_xvfb.waitForReadyRead(10000)) {
        number += m_xvfb.readAllStandardOutput();
    }
    if (!number.contains('\n')) {
        return str("Xvfb did not start");
    }
    m_name = QLatin1Char(':') + QString::fromLatin1(number.trimmed());
    if (!windowManager) {
        return {};
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(str("DISPLAY"), m_name);
    m_windowManager.setProcessEnvironment(environment);
    m_windowManager.setStandardOutputFile(QProcess::nullDevice());
    m_windowManager.setStandardErrorFile(m_log.filePath(str("openbox.log")));
    // openbox announces itself before it reads its settings, and a window mapped meanwhile waits in its
    // queue for a later event that a quiet display never brings: --startup runs as its event loop begins.
    const QString ready = m_log.filePath(str("ready"));
    m_windowManager.start(str("openbox"),
                          {str("--sm-disable"), str("--startup"), str("touch '") + ready + str("'")});
    if (!m_windowManager.waitForStarted()) {
        return str("openbox is not installed");
    }
    // On a machine busy with other tests its start can take a while.
    for (int attempt = 0; attempt < 400 && m_windowManager.state() == QProcess::Running; ++attempt) {
        if (QFileInfo::exists(ready)) {
            return {};
        }
        QThread::msleep(50);
    }
    return str("openbox did not get ready on the display ") + m_name +
           (m_windowManager.state() == QProcess::Running
                ? str(" in 20 s")
                : str(", it ended with ") + QString::number(m_windowManager.exitCode())) +
           str("; it said: ") + windowManagerSaid();
}

QString OwnDisplay::windowManagerSaid() const {
    QFile log(m_log.filePath(str("openbox.log")));
    log.open(QIODevice::ReadOnly);
    return QString::fromLocal8Bit(log.readAll()).trimmed();
}

QString OwnDisplay::state() const {
    return str("Xvfb ") + processState(m_xvfb) + str(", openbox ") + processState(m_windowManager) +
           str(" and said: ") + windowManagerSaid();
}

// The window manager is a client of the server, so it goes first and does not lose its connection
// while running.
void OwnDisplay::stop() {
    endProcess(m_windowManager);
    endProcess(m_xvfb);
}

void RealDesktopTest::SetUp() {
    m_previousDisplay = qgetenv("DISPLAY");
    ASSERT_TRUE(m_dir.isValid());
    const QString bin = qEnvironmentVariable("VESMORA_BIN_DIR");
    for (const char* name :
         {"vesmora", "vesmora-page", "DoorBell1.wav", "DoorBell2.wav", "BelSekolah.wav", "notify.wav",
          "HandBell1.wav", "HandBell2.wav", "pages/about.html", "pages/about-mirror.html",
          "pages/second.html", "pages/today.html", "pages/today.js", "pages/style.css"}) {
        QDir().mkpath(QFileInfo(m_dir.filePath(str(name))).absolutePath());
        ASSERT_TRUE(QFile::copy(bin + QLatin1Char('/') + str(name), m_dir.filePath(str(name)))) << name;
    }
    ASSERT_TRUE(tool({str("create"), m_dir.path()}));
    // The first run registers the program to start with the desktop: here, not on this machine.
    ASSERT_TRUE(QDir().mkpath(autoStartFolder()));
    QFile ini(m_dir.filePath(str("vesmora.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(QStringLiteral("[General]\nAutoStartFolder=%1\n").arg(autoStartFolder()).toUtf8());
}

// The program must have ended before its lock and socket are removed and before its display goes
// away.
void RealDesktopTest::TearDown() {
    endProcess(m_bell);
    forgetBellOf(m_dir.path());
    m_display.stop();
    qputenv("DISPLAY", m_previousDisplay);
}

void RealDesktopTest::forgetBellOf(const QString& folder) {
    const InstancePlace place = SingleInstance::placeOf(str("vesmora"), folder);
    QFile::remove(place.lockFile);
    QFile::remove(place.socketName);
}

void RealDesktopTest::startDisplay(const QString& screen, bool windowManager) {
    const QString failed = m_display.start(screen, windowManager);
    ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();
    // Reached only on success, as the assertion above returns. That ends this method alone, so
    // callers wrap it in ASSERT_NO_FATAL_FAILURE to stop as well.
    qputenv("DISPLAY", m_display.name().toLocal8Bit());
}

std::optional<QString> RealDesktopTest::tool(const QStringList& arguments) {
    return runTool(qEnvironmentVariable("VESMORA_BIN_DIR") + str("/vesmora-db"), arguments);
}

// The header has ten columns, so each row needs nine commas and its own line break.
void RealDesktopTest::importRows(const QString& rows) {
    QFile csv(m_dir.filePath(str("week.csv")));
    ASSERT_TRUE(csv.open(QIODevice::WriteOnly | QIODevice::Truncate));
    csv.write((str("TheDay,SesStart,SesStop,Activity,Tone1,Tone2,Media,TXT,WAV,MP3\n") + rows).toUtf8());
    // Closing flushes the rows to disk before the tool reads the file.
    csv.close();
    ASSERT_TRUE(tool({str("import"), m_dir.path(), csv.fileName()}));
}

void RealDesktopTest::importSampleTimetable() {
    ASSERT_TRUE(tool({str("import"), m_dir.path(),
                      qEnvironmentVariable("VESMORA_SOURCE_DIR") + str("/assets/sample-timetable.csv")}));
}

void RealDesktopTest::startBell(const QStringList& environment) {
    if (m_display.name().isEmpty()) {
        ASSERT_NO_FATAL_FAILURE(startDisplay());
    }
    m_bell.setProcessEnvironment(bellEnvironment(environment));
    // The program's output goes straight to the test's own, so no unread pipe can fill up and
    // stall it.
    m_bell.setProcessChannelMode(QProcess::ForwardedChannels);
    m_bell.start(m_dir.filePath(str("vesmora")), {});
    ASSERT_TRUE(m_bell.waitForStarted());
}

QProcessEnvironment RealDesktopTest::bellEnvironment(const QStringList& environment) const {
    QProcessEnvironment result = QProcessEnvironment::systemEnvironment();
    result.insert(str("QT_QPA_PLATFORM"), str("xcb"));
    result.insert(str("DISPLAY"), m_display.name());
    result.insert(str("XDG_CONFIG_HOME"), m_dir.filePath(str("config")));
    // No session of the developer's desktop: a test that wants one gives its own.
    result.remove(str("SESSION_MANAGER"));
    for (const QString& entry : environment) {
        result.insert(entry.section(QLatin1Char('='), 0, 0), entry.section(QLatin1Char('='), 1));
    }
    return result;
}

QString RealDesktopTest::startOnTheSampleTimetable() {
    importSampleTimetable();
    startBell();
    return findWindow(str("^Vesmora v3\\.01$"), 20);
}

std::string RealDesktopTest::desktopState(const QString& captionPattern) const {
    QString state =
        str("the bell ") + processState(m_bell) + str("; ") +
        (m_display.name().isEmpty() ? str("no display of its own")
                                    : str("on ") + m_display.name() + str(", ") + m_display.state()) +
        str("; ") +
        everythingSaid(str("xdotool"), {str("search"), str("--onlyvisible"), str("--name"), captionPattern});
    // Every window of that caption, seen or not: whether it is mapped, and whether the window manager
    // took it in (WM_STATE).
    for (const QString& window : runTool(str("xdotool"), {str("search"), str("--name"), captionPattern})
                                     .value_or(QString())
                                     .split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        state += str("; window ") + window + str(": ") +
                 everythingSaid(str("xwininfo"), {str("-id"), window}) + str(" ") +
                 everythingSaid(str("xprop"), {str("-id"), window, str("WM_STATE"), str("_NET_WM_STATE"),
                                               str("WM_NAME"), str("_NET_WM_WINDOW_TYPE")});
    }
    state += str("; the windows are: ") + everythingSaid(str("xwininfo"), {str("-root"), str("-tree")});
    return state.toStdString();
}

// xdotool makes the first selection, then each caption is matched again here with case observed. A
// caption that could not be read counts as empty, which a pattern such as "^Vesmora$" rejects.
QStringList RealDesktopTest::visibleWindows(const QString& captionPattern) {
    const QStringList found =
        runTool(str("xdotool"), {str("search"), str("--onlyvisible"), str("--name"), captionPattern})
            .value_or(QString())
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // xdotool matches without regard to case: "Vesmora" (the popup) is not "vesmora" (a box).
    const QRegularExpression caption(captionPattern);
    QStringList windows;
    for (const QString& window : found) {
        if (caption.match(runTool(str("xdotool"), {str("getwindowname"), window}).value_or(QString()))
                .hasMatch()) {
            windows << window;
        }
    }
    return windows;
}

// Starts from the stacking order, so the result keeps it, and drops windows that are managed but
// not on the screen.
QStringList RealDesktopTest::visibleDialogs() {
    QStringList dialogs;
    for (const QString& window : stackingOrder()) {
        if (viewable(window) && runTool(str("xprop"), {str("-id"), window, str("_NET_WM_WINDOW_TYPE")})
                                    .value_or(QString())
                                    .contains(str("_NET_WM_WINDOW_TYPE_DIALOG"))) {
            dialogs << window;
        }
    }
    return dialogs;
}

QString RealDesktopTest::findWindow(const QString& captionPattern, int seconds) {
    QString found;
    waitFor(
        [&] {
            const QStringList windows = visibleWindows(captionPattern);
            // Overwritten at each attempt, so after a timeout the result is empty rather than an
            // old id.
            found = windows.isEmpty() ? QString() : windows.constFirst();
            return !found.isEmpty();
        },
        seconds);
    return found;
}

bool RealDesktopTest::viewable(const QString& window) {
    return runTool(str("xwininfo"), {str("-id"), window}).value_or(QString()).contains(str("IsViewable"));
}

QRect RealDesktopTest::clientGeometry(const QString& window) {
    const QString info = runTool(str("xwininfo"), {str("-id"), window}).value_or(QString());
    // Reads the number after a label: "Width: 300" gives 300. A missing label gives 0; positions
    // may be negative.
    auto value = [&](const char* name) {
        const QRegularExpression line(QLatin1String(name) + str(":\\s+(-?\\d+)"));
        return line.match(info).captured(1).toInt();
    };
    return QRect(value("Absolute upper-left X"), value("Absolute upper-left Y"), value("Width"),
                 value("Height"));
}

QRect RealDesktopTest::frameGeometry(const QString& window) {
    const QString extents =
        runTool(str("xprop"), {str("-id"), window, str("_NET_FRAME_EXTENTS")}).value_or(QString());
    const QRegularExpressionMatch match =
        QRegularExpression(str("= (\\d+), (\\d+), (\\d+), (\\d+)")).match(extents);
    // The property lists left, right, top, bottom, while QMargins takes left, top, right, bottom,
    // hence captures 1, 3, 2, 4. With "= 1, 1, 20, 5", a client of 300x200 at (101, 120) gets a
    // frame of 302x225 at (100, 100). Without the property the frame equals the client area.
    const QMargins frame = match.hasMatch() ? QMargins(match.captured(1).toInt(), match.captured(3).toInt(),
                                                       match.captured(2).toInt(), match.captured(4).toInt())
                                            : QMargins();
    return clientGeometry(window).marginsAdded(frame);
}

QStringList RealDesktopTest::stackingOrder() {
    const QString property =
        runTool(str("xprop"), {str("-root"), str("_NET_CLIENT_LIST_STACKING")}).value_or(QString());
    QStringList order;
    static const QRegularExpression id(str("0x[0-9a-f]+"));
    for (const QRegularExpressionMatch& match : id.globalMatch(property)) {
        // xprop prints hexadecimal and xdotool decimal: 0x1400003 becomes "20971523".
        order << QString::number(match.captured(0).toULongLong(nullptr, 16));
    }
    return order;
}

bool RealDesktopTest::stackedAbove(const QString& upper, const QStringList& lower) {
    const QStringList order = stackingOrder();
    const qsizetype at = order.indexOf(upper);
    if (at < 0) {
        return false;
    }
    for (const QString& window : lower) {
        // A window missing from the order has index -1 and so counts as below; a missing upper
        // window has already given false.
        if (order.indexOf(window) > at) {
            return false;
        }
    }
    return true;
}

void RealDesktopTest::screenshot(const QString& window, const QString& file) {
    QDir().mkpath(QFileInfo(file).absolutePath());
    EXPECT_TRUE(runTool(str("import"), {str("-window"), window, file}))
        << "import (imagemagick) could not take the screenshot";
    EXPECT_TRUE(QFileInfo(file).size() > 0);
}

// Sleeps without handling Qt events, so the condition should depend on other processes, not on
// this one's event loop. The time the condition takes is added to the limit.
bool RealDesktopTest::waitFor(const std::function<bool()>& condition, int seconds) {
    for (int attempt = 0; attempt < seconds * 10; ++attempt) {
        if (condition()) {
            return true;
        }
        QThread::msleep(100);
    }
    // Catches a condition that came true during the last sleep; with 0 seconds this is the only
    // attempt.
    return condition();
}

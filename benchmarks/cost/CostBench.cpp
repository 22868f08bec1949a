// All-day cost: the real program's CPU time and memory in watch mode under a window manager, idle, with a
// popup open, maximised and rung over by the next session, beside the page drawn in the bell's own window;
// the web engine processes left once the popup has closed; and the memory of the real main window over
// 100 rings with their real popups and page viewers.
#include "AlignedSecondTimer.h"
#include "BellPopup.h"
#include "BellRig.h"
#include "PageViews.h"
#include "ProcessTree.h"
#include "RunningClock.h"
#include "Stats.h"
#include "StoreSchema.h"
#include "WebView.h"

#include "support/RunTool.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <vector>

#include <signal.h>

namespace {

constexpr double kIdleCpuTarget = 0.1;
constexpr double kIdleBellMiBTarget = 60;
constexpr double kPopupCpuTarget = 5;
constexpr double kPopupTreeMiBTarget = 250;
// Long enough for the viewer's orderly end and the force its view uses after 3 s.
constexpr int kEnginesGoneSeconds = 5;

// Where the popup's controls are, from its design: the picture in the exit panel at the bar's right end
// (the frame's line, the 10-pixel panel and the picture's place in its 50-pixel one), and the close button
// of the maximised popup (its panel at 73,486, the button 11 pixels in, 48 by 54).
constexpr int kImage1FromRight = 21;
constexpr int kImage1Y = 15;
constexpr int kCloseButtonX = 108;
constexpr int kCloseButtonY = 524;

void waitFor(int milliseconds) {
    QEventLoop loop;
    QTimer::singleShot(milliseconds, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

void say(const QString& text) {
    std::fprintf(stderr, "%s\n", text.toUtf8().constData());
}

double mib(qint64 kib) {
    return static_cast<double>(kib) / 1024.0;
}

QString str(const char* text) {
    return QString::fromUtf8(text);
}

// The window manager the popup's placement and maximising need: the display's own, else openbox started
// here, as a desktop session would have it.
class WindowManager {
public:
    ~WindowManager() {
        // Started apart from this process, so that no tree measured here holds it.
        if (m_openbox > 0) {
            kill(static_cast<pid_t>(m_openbox), SIGTERM);
            // The next benchmark watches the display's windows without a window manager.
            for (int i = 0;
                 i < 50 && kill(static_cast<pid_t>(m_openbox), 0) == 0 && !programOf(m_openbox).isEmpty();
                 ++i) {
                QThread::msleep(100);
            }
        }
    }

    // What manages the display's windows now, after openbox was started when nothing did.
    QString ensure() {
        if (const auto name = running()) {
            return *name + str(", already running");
        }
        QProcess openbox;
        openbox.setProgram(str("openbox"));
        openbox.setArguments({str("--sm-disable")});
        openbox.setStandardOutputFile(QProcess::nullDevice());
        openbox.setStandardErrorFile(m_log.filePath(str("openbox.log")));
        if (!openbox.startDetached(&m_openbox)) {
            return str("none (openbox is not installed)");
        }
        for (int attempt = 0; attempt < 400 && kill(static_cast<pid_t>(m_openbox), 0) == 0; ++attempt) {
            if (const auto name = running()) {
                return *name + str(", started for this benchmark");
            }
            QThread::msleep(50);
        }
        QFile log(m_log.filePath(str("openbox.log")));
        log.open(QIODevice::ReadOnly);
        return str("none (openbox did not take over the display: ") +
               QString::fromLocal8Bit(log.readAll()).trimmed() + str(")");
    }

private:
    // The name the window manager gives its check window, while that window exists.
    static std::optional<QString> running() {
        const QString root =
            runTool(str("xprop"), {str("-root"), str("_NET_SUPPORTING_WM_CHECK")}).value_or(QString());
        const QRegularExpressionMatch id = QRegularExpression(str("window id # (0x[0-9a-f]+)")).match(root);
        if (!id.hasMatch()) {
            return std::nullopt;
        }
        const auto name = runTool(str("xprop"), {str("-id"), id.captured(1), str("_NET_WM_NAME")});
        if (!name) {
            return std::nullopt;
        }
        const QRegularExpressionMatch quoted = QRegularExpression(str("\"(.*)\"")).match(*name);
        return quoted.hasMatch() ? quoted.captured(1) : str("a window manager");
    }

    qint64 m_openbox = 0;
    QTemporaryDir m_log;
};

// The X server of the display, whose drawing for the bell is no part of the bell's tree; 0 if not found.
qint64 displayServer() {
    const QString display = qEnvironmentVariable("DISPLAY").section(QLatin1Char('.'), 0, 0);
    for (const qint64 pid : allProcessIds()) {
        const QStringList arguments = commandLineOf(pid);
        const QString name = arguments.isEmpty() ? QString() : QFileInfo(arguments.front()).fileName();
        if ((name == str("Xvfb") || name == str("Xorg") || name == str("X")) && arguments.contains(display)) {
            return pid;
        }
    }
    return 0;
}

// The bell's popups on the screen, each as its decimal window id.
QStringList visiblePopups() {
    const QStringList found =
        runTool(str("xdotool"), {str("search"), str("--onlyvisible"), str("--name"), str("^Vesmora$")})
            .value_or(QString())
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // xdotool matches without regard to case: "Vesmora" (the popup) is not "vesmora" (a box).
    QStringList popups;
    for (const QString& window : found) {
        if (runTool(str("xdotool"), {str("getwindowname"), window}) == str("Vesmora")) {
            popups << window;
        }
    }
    return popups;
}

// A popup that appears within that time and is none of those given.
std::optional<QString> waitForPopup(int seconds, const QStringList& notThese = {}) {
    QElapsedTimer elapsed;
    elapsed.start();
    while (elapsed.elapsed() < qint64{seconds} * 1000) {
        for (const QString& window : visiblePopups()) {
            if (!notThese.contains(window)) {
                return window;
            }
        }
        QThread::msleep(100);
    }
    return std::nullopt;
}

bool waitUntil(const std::function<bool()>& condition, int seconds) {
    QElapsedTimer elapsed;
    elapsed.start();
    while (elapsed.elapsed() < qint64{seconds} * 1000) {
        if (condition()) {
            return true;
        }
        QThread::msleep(100);
    }
    return condition();
}

// Where a window is on the screen, and whether it is viewable.
struct Placement {
    QRect rect;
    bool viewable = false;
};

Placement placementOf(const QString& window) {
    const QString info = runTool(str("xwininfo"), {str("-id"), window}).value_or(QString());
    auto value = [&](const char* name) {
        return QRegularExpression(QLatin1String(name) + str(":\\s+(-?\\d+)")).match(info).captured(1).toInt();
    };
    return {QRect(value("Absolute upper-left X"), value("Absolute upper-left Y"), value("Width"),
                  value("Height")),
            info.contains(str("IsViewable"))};
}

QString describe(const QRect& rect) {
    return QStringLiteral("%1x%2 at %3,%4").arg(rect.width()).arg(rect.height()).arg(rect.x()).arg(rect.y());
}

bool click(const QString& window, int x, int y) {
    return runTool(str("xdotool"), {str("mousemove"), str("--window"), window, QString::number(x),
                                    QString::number(y), str("click"), str("1")})
        .has_value();
}

// The distinct colours the X server shows in that part of a window: 1 for a part nothing was drawn in.
int coloursIn(const QString& window, const QRect& part) {
    QTemporaryDir dir;
    const QString shot = dir.filePath(str("window.png"));
    if (!runTool(str("import"), {str("-window"), window, shot})) {
        return 0;
    }
    const auto count = runTool(
        str("convert"),
        {shot, str("-crop"),
         QStringLiteral("%1x%2+%3+%4").arg(part.width()).arg(part.height()).arg(part.x()).arg(part.y()),
         str("+repage"), str("-format"), str("%k"), str("info:")});
    return count ? count->toInt() : 0;
}

// Whether the popup's bar and the page below it are drawn on the screen: a page is text on a ground, a
// bar its colour with the times and the marquee. A maximised popup is its page alone.
struct Drawn {
    std::optional<int> bar;
    int page = 0;

    bool both() const { return (!bar || *bar > 2) && page > 2; }
    QString text() const {
        return QStringLiteral("colours on the screen: %1page %2%3")
            .arg(bar ? QStringLiteral("bar %1, ").arg(*bar) : QString())
            .arg(page)
            .arg(both() ? QString() : str(" (not drawn)"));
    }
};

Drawn drawnIn(const QString& popup, bool maximised) {
    const QSize size = placementOf(popup).rect.size();
    const int barHeight = maximised ? 0 : 30;
    Drawn drawn;
    if (!maximised) {
        drawn.bar = coloursIn(popup, QRect(0, 0, size.width(), barHeight));
    }
    drawn.page = coloursIn(popup, QRect(0, barHeight, size.width(), size.height() - barHeight));
    return drawn;
}

// As the close button of the window manager's frame does.
void closeByWindowManager(const QString& window) {
    runTool(str("wmctrl"), {str("-i"), str("-c"), window});
}

// The page viewers and web engine helpers of the bell: those in its tree, and any viewer of its folder
// that has left the tree.
std::vector<qint64> enginesOf(qint64 bellPid, const QString& folderViewer) {
    std::vector<qint64> engines;
    const std::vector<qint64> tree = treeProcesses(bellPid);
    for (const qint64 pid : tree) {
        const QString name = QFileInfo(programOf(pid)).fileName();
        if (name == str("vesmora-page") || name == str("QtWebEngineProcess")) {
            engines.push_back(pid);
        }
    }
    for (const qint64 pid : processesRunning(folderViewer)) {
        if (std::find(tree.begin(), tree.end(), pid) == tree.end()) {
            engines.push_back(pid);
        }
    }
    return engines;
}

// Where the viewer's page is on the screen: its largest viewable window.
std::optional<QRect> pageWindow(qint64 viewerPid) {
    std::optional<QRect> largest;
    const QStringList windows =
        runTool(str("xdotool"), {str("search"), str("--pid"), QString::number(viewerPid)})
            .value_or(QString())
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString& window : windows) {
        const Placement placement = placementOf(window);
        if (placement.viewable && (!largest || placement.rect.width() * placement.rect.height() >
                                                   largest->width() * largest->height())) {
            largest = placement.rect;
        }
    }
    return largest;
}

// What a span of the run cost the whole tree.
struct Phase {
    QString problem;
    double seconds = 0;
    double cpuSeconds = 0;
    TreeSample end;
    // The X server's CPU over the same span, when it was found.
    std::optional<double> displayCpuSeconds;

    bool measured() const { return problem.isEmpty() && seconds > 0; }
    double percentOfCore() const { return seconds > 0 ? 100.0 * cpuSeconds / seconds : 0; }
    QString displayPercent() const {
        return displayCpuSeconds && seconds > 0 ? fixed(100.0 * *displayCpuSeconds / seconds, 2) : str("-");
    }
};

// The web engine processes left after the last popup closed.
struct AfterClose {
    QString problem;
    QString how;
    int left = -1;
    double seconds = 0;

    bool measured() const { return problem.isEmpty() && left >= 0; }
};

// The real program in a folder of its own, ringing today at the times given.
class Bell {
public:
    // program: the file under VESMORA_BIN_DIR that is the folder's "vesmora"; with the viewer beside it.
    QString start(const QString& program, bool withViewer, const std::vector<std::pair<int, QString>>& rings,
                  int runSeconds) {
        const QStringList files{str("DoorBell1.wav"),     str("notify.wav"),
                                str("pages/about.html"),  str("pages/about-mirror.html"),
                                str("pages/second.html"), str("pages/today.html"),
                                str("pages/style.css")};
        if (!m_folder.copyFromBin(program, str("vesmora")) ||
            (withViewer && !m_folder.copyFromBin(str("vesmora-page")))) {
            return m_folder.problem();
        }
        for (const QString& file : files) {
            if (!m_folder.copyFromBin(file)) {
                return m_folder.problem();
            }
        }
        m_folder.writeIni();
        // The rings fall on one day: a run that would cross midnight starts just after it.
        int lastRing = 0;
        for (const auto& ring : rings) {
            lastRing = std::max(lastRing, ring.first);
        }
        const QDateTime asked = QDateTime::currentDateTime();
        if (asked.time().addSecs(lastRing + 5) < asked.time()) {
            QThread::msleep(static_cast<unsigned long>(
                asked.msecsTo(QDateTime(asked.date().addDays(1), QTime(0, 0, 2)))));
        }
        const QDateTime now = QDateTime::currentDateTime();
        const QString today = StoreSchema::kDayCodes.at(now.date().dayOfWeek() % 7);
        const QString tomorrow = StoreSchema::kDayCodes.at(now.date().addDays(1).dayOfWeek() % 7);
        // Today's grid has a session to come that stays out of the run; tomorrow has a day of them.
        const QTime later = now.time().addSecs(runSeconds + 1800);
        if (later > now.time()) {
            m_folder.addSession(today, later.toString(str("HH:mm:ss")), str("Later"), str("DoorBell1"),
                                str("T"));
        }
        for (int hour = 7; hour < 15; ++hour) {
            m_folder.addSession(tomorrow, QTime(hour, 0).toString(str("HH:mm:ss")),
                                QStringLiteral("Lesson %1").arg(hour), str("DoorBell1"), str("T"));
        }
        for (const auto& [after, activity] : rings) {
            const QTime at = now.time().addSecs(after);
            if (at < now.time()) {
                return str("too close to midnight for the rings");
            }
            m_folder.addSession(today, at.toString(str("HH:mm:ss")), activity, str("DoorBell1"));
        }
        if (!m_folder.isValid()) {
            return m_folder.problem();
        }
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(str("QT_QPA_PLATFORM"), str("xcb"));
        environment.insert(str("XDG_CONFIG_HOME"), m_folder.dir() + str("config"));
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.setStandardOutputFile(QProcess::nullDevice());
        m_process.start(m_folder.dir() + str("vesmora"), {});
        if (!m_process.waitForStarted()) {
            return str("the program did not start");
        }
        return {};
    }

    ~Bell() { stop(); }

    void stop() {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            if (!m_process.waitForFinished(5000)) {
                m_process.kill();
                m_process.waitForFinished();
            }
        }
    }

    qint64 pid() const { return m_process.processId(); }
    // Its end is only noticed where the process is waited for.
    bool running() { return !m_process.waitForFinished(0) && m_process.state() == QProcess::Running; }
    // Waits that long, or less if the program ends.
    void wait(int seconds) { m_process.waitForFinished(seconds * 1000); }
    QString ended() const {
        return QStringLiteral("the program ended (%1 %2)")
            .arg(m_process.exitStatus() == QProcess::CrashExit ? str("crashed, signal") : str("exit code"))
            .arg(m_process.exitCode());
    }
    QString viewerProgram() const { return m_folder.dir() + str("vesmora-page"); }
    std::vector<qint64> engines() const { return enginesOf(pid(), viewerProgram()); }

    // The tree's CPU over that many seconds from now, and its memory at the end.
    Phase measure(int seconds) {
        Phase phase;
        const qint64 server = displayServer();
        const double serverFirst = server > 0 ? sampleTree(server).cpuSeconds : 0;
        const TreeSample first = sampleTree(pid());
        QElapsedTimer elapsed;
        elapsed.start();
        while (elapsed.elapsed() < qint64{seconds} * 1000 && running()) {
            m_process.waitForFinished(1000);
        }
        phase.end = sampleTree(pid());
        if (server > 0) {
            phase.displayCpuSeconds = sampleTree(server).cpuSeconds - serverFirst;
        }
        phase.seconds = static_cast<double>(elapsed.elapsed()) / 1000.0;
        phase.cpuSeconds = phase.end.cpuSeconds - first.cpuSeconds;
        if (!running()) {
            phase.problem = ended() + str(" during the run");
        }
        return phase;
    }

    // As measure, for a popup whose page is shown: a span in which its viewer was not running all along
    // is not its cost.
    Phase measureWithPage(int seconds) {
        const std::vector<qint64> before = engines();
        if (before.empty()) {
            Phase phase;
            phase.problem = str("no page viewer ran with the popup open");
            return phase;
        }
        Phase phase = measure(seconds);
        if (phase.problem.isEmpty() && engines() != before) {
            phase.problem = str("the page viewer ended during the run");
        }
        return phase;
    }

    // Closes the popup that way and counts the web engine processes from the request until none is left,
    // or the time is up; a problem when the popup stays.
    AfterClose closeAndCount(const QString& popup, const QString& how, const std::function<void()>& close) {
        AfterClose result;
        QElapsedTimer elapsed;
        elapsed.start();
        close();
        if (!waitUntil([&] { return !visiblePopups().contains(popup); }, 3)) {
            result.problem = how + str(" did not close the popup");
            return result;
        }
        result.how = how;
        while (true) {
            result.left = static_cast<int>(engines().size());
            if (result.left == 0 || elapsed.elapsed() >= kEnginesGoneSeconds * 1000) {
                break;
            }
            QThread::msleep(100);
        }
        result.seconds = static_cast<double>(elapsed.elapsed()) / 1000.0;
        return result;
    }

private:
    ProgramFolder m_folder;
    QProcess m_process;
};

// The bell's own viewer process and where its page is against the popup's window.
QString pageCheck(Bell& bell, const QString& popup) {
    const std::vector<qint64> engines = bell.engines();
    if (engines.empty()) {
        return str("no page viewer runs");
    }
    const QRect popupRect = placementOf(popup).rect;
    const auto page = pageWindow(engines.front());
    if (!page) {
        return QStringLiteral("the viewer shows no window (popup %1)").arg(describe(popupRect));
    }
    return QStringLiteral("popup %1, its page %2%3")
        .arg(describe(popupRect), describe(*page),
             popupRect.contains(*page) ? str(", inside it") : str(", NOT inside the popup"));
}

// The popup's span, measured only when its bar and page are drawn on the screen; where they are goes to the
// notes.
Phase measureDrawn(Bell& bell, const QString& popup, bool maximised, bool withViewer, int seconds,
                   QStringList& notes, const QString& label) {
    const Drawn drawn = drawnIn(popup, maximised);
    notes << label + str(": ") +
                 (withViewer ? pageCheck(bell, popup)
                             : QStringLiteral("popup %1").arg(describe(placementOf(popup).rect))) +
                 str("; ") + drawn.text();
    if (!drawn.both()) {
        Phase phase;
        phase.problem = str("the popup was not drawn on the screen (") + drawn.text() + str(")");
        return phase;
    }
    return withViewer ? bell.measureWithPage(seconds) : bell.measure(seconds);
}

struct IdleRun {
    QString problem;
    Phase phase;
    QStringList engineLibraries;
};

IdleRun idleRun(int settleSeconds, int seconds) {
    IdleRun run;
    Bell bell;
    if (const QString problem = bell.start(str("vesmora"), true, {}, seconds); !problem.isEmpty()) {
        run.problem = problem;
        return run;
    }
    // Start-up is not part of the steady cost.
    bell.wait(settleSeconds);
    if (!bell.running()) {
        run.problem = bell.ended() + str(" before the run");
        return run;
    }
    run.phase = bell.measure(seconds);
    run.problem = run.phase.problem;
    run.engineLibraries = webEngineLibraries(bell.pid());
    return run;
}

// The runs with a popup on the screen.
struct PopupRun {
    QString problem;
    Phase open;
    Phase maximised;
    AfterClose afterClose;
    QStringList notes;
};

constexpr int kFirstRingAfter = 6;

// The popup of the first ring, waited for, and the moment for its page to load and the marquee to run.
std::optional<QString> firstPopup(Bell& bell, PopupRun& run, int settleSeconds) {
    const auto popup = waitForPopup(kFirstRingAfter + 30);
    if (!popup) {
        run.problem = str("the popup did not appear on the display");
        return std::nullopt;
    }
    bell.wait(settleSeconds);
    if (!bell.running()) {
        run.problem = bell.ended() + str(" with its popup open");
        return std::nullopt;
    }
    return popup;
}

// The bell's own composition: the popup open, then maximised by a click on its picture, then closed.
PopupRun productRun(int settleSeconds, int seconds) {
    PopupRun run;
    Bell bell;
    if (const QString problem =
            bell.start(str("vesmora"), true, {{kFirstRingAfter, str("Assembly in the hall")}},
                       2 * (settleSeconds + seconds));
        !problem.isEmpty()) {
        run.problem = problem;
        return run;
    }
    const auto popup = firstPopup(bell, run, settleSeconds);
    if (!popup) {
        return run;
    }
    run.open = measureDrawn(bell, *popup, false, true, seconds, run.notes, str("open"));
    if (!run.open.measured()) {
        return run;
    }

    const QRect before = placementOf(*popup).rect;
    if (!click(*popup, before.width() - kImage1FromRight, kImage1Y) ||
        !waitUntil([&] { return placementOf(*popup).rect.height() > before.height() + 100; }, 5)) {
        run.maximised.problem = str("a click on the popup's picture did not maximise it");
        return run;
    }
    bell.wait(settleSeconds);
    run.maximised = measureDrawn(bell, *popup, true, true, seconds, run.notes,
                                 str("maximised by a click on its picture"));
    if (!run.maximised.measured()) {
        return run;
    }

    // The maximised popup's own close button first, as a user closes it; the window manager's close when
    // that does not take.
    run.afterClose = bell.closeAndCount(*popup, str("its close button"),
                                        [&] { click(*popup, kCloseButtonX, kCloseButtonY); });
    if (!run.afterClose.measured()) {
        run.notes << QStringLiteral("a click on the maximised popup's close button (%1,%2) did not close it")
                         .arg(kCloseButtonX)
                         .arg(kCloseButtonY);
        run.afterClose = bell.closeAndCount(*popup, str("the window manager's close"),
                                            [&] { closeByWindowManager(*popup); });
    }
    return run;
}

// A second session rings over the first popup: the newer popup alone stays, with its own page.
PopupRun nestedRun(int settleSeconds, int seconds, int gapSeconds) {
    PopupRun run;
    Bell bell;
    if (const QString problem = bell.start(str("vesmora"), true,
                                           {{kFirstRingAfter, str("Assembly in the hall")},
                                            {kFirstRingAfter + gapSeconds, str("Period 1: Mathematics")}},
                                           gapSeconds + settleSeconds + seconds);
        !problem.isEmpty()) {
        run.problem = problem;
        return run;
    }
    const auto older = waitForPopup(kFirstRingAfter + 30);
    if (!older) {
        run.problem = str("the first popup did not appear on the display");
        return run;
    }
    const auto newer = waitForPopup(gapSeconds + 30, {*older});
    if (!newer) {
        run.problem = str("the second ring's popup did not appear on the display");
        return run;
    }
    const bool alone = waitUntil([&] { return visiblePopups() == QStringList{*newer}; }, 3);
    bell.wait(settleSeconds);
    run.notes << QStringLiteral(
                     "after the second ring: %1 on the screen, %2 web engine process(es) in the tree")
                     .arg(alone ? str("the newer popup alone")
                                : QStringLiteral("popups %1").arg(visiblePopups().join(str(", "))))
                     .arg(bell.engines().size());
    run.open = measureDrawn(bell, *newer, false, true, seconds, run.notes, str("newer popup"));
    if (!run.open.measured()) {
        return run;
    }
    run.afterClose =
        bell.closeAndCount(*newer, str("the window manager's close"), [&] { closeByWindowManager(*newer); });
    return run;
}

// The same popup with its page drawn in the bell's own window and process, as the bell was composed before.
PopupRun inProcessRun(int settleSeconds, int seconds) {
    PopupRun run;
    Bell bell;
    if (const QString problem =
            bell.start(str("vesmora-inprocess-page"), false, {{kFirstRingAfter, str("Assembly in the hall")}},
                       settleSeconds + seconds);
        !problem.isEmpty()) {
        run.problem = problem;
        return run;
    }
    if (const auto popup = firstPopup(bell, run, settleSeconds)) {
        run.open = measureDrawn(bell, *popup, false, false, seconds, run.notes, str("open"));
    }
    return run;
}

// Memory of the real main window over rings with their real popups, in this process.
struct RingCheckpoint {
    int ring = 0;
    // With the popup open and its page loaded, the viewer included; then once it has closed.
    TreeSample open;
    TreeSample closed;
};

struct RingMemory {
    QString problem;
    std::vector<RingCheckpoint> checkpoints;
    int pagesSeen = 0;
    int rings = 0;
    int viewersLingering = 0;
};

RingMemory ringMemory(int rings, int checkpointEvery) {
    RingMemory result;
    ProgramFolder folder;
    for (const char* name : {"DoorBell1.wav", "pages/about.html", "pages/about-mirror.html",
                             "pages/second.html", "pages/today.html", "pages/style.css"}) {
        if (!folder.copyFromBin(QString::fromUtf8(name))) {
            result.problem = folder.problem();
            return result;
        }
    }
    // A Monday: its popup shows the product page, pages/about.html.
    const QDate monday(2026, 12, 14);
    const QTime first(8, 0);
    for (int k = 0; k < rings; ++k) {
        folder.addSession(str("MON"), first.addSecs(60 * k).toString(str("HH:mm:ss")),
                          QStringLiteral("Session %1").arg(k), str("DoorBell1"));
    }
    if (!folder.isValid()) {
        result.problem = folder.problem();
        return result;
    }
    RunningClock clock(QDateTime(monday, first.addSecs(-30)));
    RealServices real(folder.dir());
    RealBell rig(real, clock, folder.dir());
    rig.openWindow();
    MainWindow& window = *rig.window;
    rig.bell.start();
    // The clock is set to each session and the bell ticked by hand.
    rig.bell.secondTimer().stop();
    const qint64 self = QCoreApplication::applicationPid();
    const QString viewer = qEnvironmentVariable("VESMORA_BIN_DIR") + str("/vesmora-page");
    const auto viewers = [&] {
        return enginesOf(self, viewer).size();
    };
    for (int k = 0; k < rings; ++k) {
        const bool checkpoint = (k + 1) % checkpointEvery == 0;
        clock.set(QDateTime(monday, first.addSecs(60 * k)));
        rig.bell.tick();
        ++result.rings;
        // The window opens the popup once the tone's second is over.
        for (int i = 0; i < 100 && !window.ringPopup(); ++i) {
            waitFor(100);
        }
        // Each popup stays until its page has loaded, then a moment more with its marquee, and is closed.
        BellPopup* popup = window.ringPopup();
        auto* view = popup ? popup->findChild<WebView*>(str("wbPage")) : nullptr;
        for (int i = 0; i < 150 && view && view->title() != str("Vesmora"); ++i) {
            waitFor(100);
        }
        if (view && view->title() == str("Vesmora")) {
            ++result.pagesSeen;
        }
        waitFor(300);
        TreeSample open;
        if (checkpoint) {
            open = sampleTree(self);
        }
        if (window.ringPopup()) {
            window.ringPopup()->closePopup();
        }
        // Objects let go at the end of the ring are deleted once the loop runs; the viewer ends meanwhile.
        waitFor(200);
        for (int i = 0; i < kEnginesGoneSeconds * 10 && viewers() > 0; ++i) {
            waitFor(100);
        }
        if (viewers() > 0) {
            ++result.viewersLingering;
        }
        if (checkpoint) {
            waitFor(1000);
            result.checkpoints.push_back({k + 1, open, sampleTree(self)});
            say(QStringLiteral("ring %1: %2 KiB here, %3 KiB in the tree with the popup open")
                    .arg(k + 1)
                    .arg(result.checkpoints.back().closed.rootRssKiB)
                    .arg(result.checkpoints.back().open.treeRssKiB));
        }
    }
    if (!real.dialogs.records().isEmpty()) {
        result.problem = str("boxes were shown: ") + real.dialogs.records().join(str("; "));
    }
    return result;
}

QString ratio(double of, double to) {
    return to > 0 ? fixed(of / to, 1) + str(" times") : str("-");
}

} // namespace

int main(int argc, char* argv[]) {
    preparePageViews();
    QApplication app(argc, argv);
    const bool quick = quickRun();
    const int idleSeconds = quick ? 60 : 600;
    const int popupSeconds = quick ? 20 : 90;
    const int settleSeconds = quick ? 5 : 15;
    const int nestedGapSeconds = quick ? 12 : 20;
    const int rings = quick ? 30 : 100;
    const int checkpointEvery = 10;

    WindowManager windowManager;
    const QString managedBy = windowManager.ensure();
    say(str("window manager: ") + managedBy);
    say(str("idle run"));
    const IdleRun idle = idleRun(10, idleSeconds);
    say(str("popup run"));
    const PopupRun product = productRun(settleSeconds, popupSeconds);
    say(str("nested run"));
    const PopupRun nested = nestedRun(settleSeconds, popupSeconds, nestedGapSeconds);
    say(str("popup run, page in the bell's own window"));
    const PopupRun inProcess = inProcessRun(settleSeconds, popupSeconds);
    say(str("rings"));
    const RingMemory memory = ringMemory(rings, checkpointEvery);

    std::printf(
        "All-day cost: the real program in watch mode under a window manager (%s)%s; CPU of its whole "
        "process tree, memory of the bell and of the tree\n",
        managedBy.toUtf8().constData(), quick ? ", quick mode" : "");
    ResultTable runs({str("Run"), str("Seconds"), str("CPU s"), str("% of a core"), str("target"),
                      str("result"), str("X server %"), str("Processes"), str("Bell RSS MiB"),
                      str("Tree RSS MiB"), str("Tree peak MiB"), str("memory target"), str("result")});
    QStringList unmeasured;
    const auto row = [&](const QString& name, const Phase& phase, const QString& problem, double cpuTarget,
                         bool bellMemory, double memoryTarget) {
        if (!problem.isEmpty() || !phase.measured()) {
            runs.add({name, str("-"), str("-"), str("-"), str("-"), str("not measured")});
            unmeasured << name + str(": not measured: ") + (problem.isEmpty() ? phase.problem : problem);
            return;
        }
        const double memory = bellMemory ? mib(phase.end.rootRssKiB) : mib(phase.end.treePeakKiB);
        runs.add({name, fixed(phase.seconds, 0), fixed(phase.cpuSeconds, 2), fixed(phase.percentOfCore(), 3),
                  cpuTarget > 0 ? str("< ") + fixed(cpuTarget, 1) : str("-"),
                  cpuTarget > 0 ? metOrNot(phase.percentOfCore() < cpuTarget) : str("-"),
                  phase.displayPercent(), QString::number(phase.end.processes),
                  fixed(mib(phase.end.rootRssKiB)), fixed(mib(phase.end.treeRssKiB)),
                  fixed(mib(phase.end.treePeakKiB)),
                  memoryTarget > 0
                      ? (bellMemory ? str("bell RSS < ") : str("tree peak < ")) + fixed(memoryTarget, 0)
                      : str("-"),
                  memoryTarget > 0 ? metOrNot(memory < memoryTarget) : str("-")});
    };
    row(str("idle"), idle.phase, idle.problem, kIdleCpuTarget, true, kIdleBellMiBTarget);
    row(str("popup open"), product.open, product.problem, kPopupCpuTarget, false, kPopupTreeMiBTarget);
    row(str("popup open, maximised"), product.maximised, product.problem, kPopupCpuTarget, false,
        kPopupTreeMiBTarget);
    row(str("nested: the next session rang over it"), nested.open, nested.problem, kPopupCpuTarget, false,
        kPopupTreeMiBTarget);
    row(str("popup open, page in the bell's window"), inProcess.open, inProcess.problem, 0, false, 0);
    runs.print();
    for (const QString& line : unmeasured) {
        std::printf("%s\n", line.toUtf8().constData());
    }
    const bool idleMeasured = idle.problem.isEmpty() && idle.phase.measured();
    std::printf("Qt WebEngine libraries mapped in the idle bell (/proc/PID/maps): %s\n",
                !idleMeasured                    ? "not measured"
                : idle.engineLibraries.isEmpty() ? "none"
                                                 : idle.engineLibraries.join(str(", ")).toUtf8().constData());
    for (const auto& [name, run] : {std::pair{"Popup run", &product}, std::pair{"Nested run", &nested},
                                    std::pair{"Page in the bell's window", &inProcess}}) {
        for (const QString& note : run->notes) {
            std::printf("%s: %s\n", name, note.toUtf8().constData());
        }
    }

    std::printf(
        "\nWeb engine processes (page viewers and engine helpers) left after the last popup closed\n");
    ResultTable closes(
        {str("Run"), str("closed by"), str("left"), str("s after the close"), str("target"), str("result")});
    bool closesMet = true;
    bool closesMeasured = false;
    for (const auto& [name, run] :
         {std::pair{"popup run (maximised)", &product}, std::pair{"nested run", &nested}}) {
        const AfterClose& close = run->afterClose;
        if (!close.measured()) {
            closesMet = false;
            closes.add({str(name),
                        str("not measured: ") +
                            (close.problem.isEmpty() ? str("the run did not get that far") : close.problem)});
            continue;
        }
        closesMeasured = true;
        closesMet = closesMet && close.left == 0;
        closes.add({str(name), close.how, QString::number(close.left), fixed(close.seconds, 2),
                    QStringLiteral("0 within %1 s").arg(kEnginesGoneSeconds), metOrNot(close.left == 0)});
    }
    closes.print();

    // The comparison is on the popup-open span of both runs, with the same settling and length.
    QString sideBySide = str("not measured: ") +
                         (!product.open.measured() ? str("the popup run was not")
                                                   : str("the page in the bell's window: ") +
                                                         (inProcess.problem.isEmpty() ? inProcess.open.problem
                                                                                      : inProcess.problem));
    if (product.open.measured() && inProcess.open.measured()) {
        sideBySide =
            QStringLiteral("page in the bell's window %1 % of a core against %2 % (%3), tree RSS "
                           "%4 against %5 MiB (%6), tree peak %7 against %8 MiB (%9)")
                .arg(fixed(inProcess.open.percentOfCore(), 2), fixed(product.open.percentOfCore(), 2),
                     ratio(inProcess.open.percentOfCore(), product.open.percentOfCore()),
                     fixed(mib(inProcess.open.end.treeRssKiB)), fixed(mib(product.open.end.treeRssKiB)),
                     ratio(inProcess.open.end.treeRssKiB, product.open.end.treeRssKiB),
                     fixed(mib(inProcess.open.end.treePeakKiB)), fixed(mib(product.open.end.treePeakKiB)),
                     ratio(inProcess.open.end.treePeakKiB, product.open.end.treePeakKiB));
    }
    std::printf(
        "\nSide by side, popup open in watch mode (vesmora-inprocess-page as the folder's vesmora, against "
        "the page in its own viewer): %s\n",
        sideBySide.toUtf8().constData());

    std::printf(
        "\nResident memory over %d rings, each with its tone and its real popup and page viewer, closed "
        "once loaded (the real main window in this process; tree: with the viewer, the popup open)\n",
        rings);
    ResultTable ringTable({str("After ring"), str("RSS MiB (this process)"), str("Processes"),
                           str("RSS MiB (tree, popup open)"), str("Processes (popup open)")});
    for (const RingCheckpoint& point : memory.checkpoints) {
        ringTable.add({QString::number(point.ring), fixed(mib(point.closed.rootRssKiB)),
                       QString::number(point.closed.processes), fixed(mib(point.open.treeRssKiB)),
                       QString::number(point.open.processes)});
    }
    ringTable.print();
    // Growth is measured from the checkpoint after warm-up (ring 10) to the last; the noise is the
    // widest spread between checkpoints in the first half, where a steady leak would show only half.
    QString growthText = str("not measured");
    bool growthMet = false;
    if (memory.problem.isEmpty() && memory.checkpoints.size() >= 3) {
        const auto& points = memory.checkpoints;
        const std::size_t half = std::max<std::size_t>(2, points.size() / 2);
        auto spread = [&](auto pick) {
            qint64 low = pick(points[0]);
            qint64 high = low;
            for (std::size_t i = 0; i < half; ++i) {
                low = std::min(low, pick(points[i]));
                high = std::max(high, pick(points[i]));
            }
            return high - low;
        };
        const auto mainOf = [](const RingCheckpoint& p) {
            return p.closed.rootRssKiB;
        };
        const auto treeOf = [](const RingCheckpoint& p) {
            return p.open.treeRssKiB;
        };
        const qint64 mainGrowth = mainOf(points.back()) - mainOf(points.front());
        const qint64 treeGrowth = treeOf(points.back()) - treeOf(points.front());
        const qint64 mainNoise = spread(mainOf);
        const qint64 treeNoise = spread(treeOf);
        growthMet = mainGrowth <= mainNoise && treeGrowth <= treeNoise;
        std::printf(
            "Growth from ring %d to ring %d: this process %+.1f MiB (noise %.1f MiB), tree with the viewer "
            "%+.1f MiB (noise %.1f MiB); noise: the widest spread between checkpoints up to ring %d\n",
            points.front().ring, points.back().ring, mib(mainGrowth), mib(mainNoise), mib(treeGrowth),
            mib(treeNoise), points[half - 1].ring);
        std::printf("Pages seen loaded: %d of %d popups; viewers still running %d s after their popup: %d\n",
                    memory.pagesSeen, memory.rings, kEnginesGoneSeconds, memory.viewersLingering);
        growthText = QStringLiteral("%1 MiB over rings %2-%3 (noise %4)")
                         .arg(fixed(mib(mainGrowth)))
                         .arg(points.front().ring)
                         .arg(points.back().ring)
                         .arg(fixed(mib(mainNoise)));
    } else if (!memory.problem.isEmpty()) {
        std::printf("Rings not measured: %s\n", memory.problem.toUtf8().constData());
    }
    std::printf("Target no memory growth over the rings, within noise: %s\n",
                memory.problem.isEmpty() ? metOrNot(growthMet).toUtf8().constData() : "not measured");
    std::printf(
        "Notes: CPU from /proc utime+stime (10 ms ticks) of every process under the program, and what "
        "they reaped; the X server's own work is beside it (\"X server %%\": all its work over the span, for "
        "whichever client), the window manager's is not counted. Tree memory "
        "sums each process's resident set, so libraries two processes share count twice. Other work on "
        "the machine may add noise.\n");
    std::fflush(stdout);

    const auto cpu = [](const Phase& phase, const QString& problem) {
        return problem.isEmpty() && phase.measured()
                   ? QStringLiteral("%1 % (%2)")
                         .arg(fixed(phase.percentOfCore(), 2),
                              metOrNot(phase.percentOfCore() < kPopupCpuTarget))
                   : str("not measured");
    };
    const bool treeMet = product.open.measured() && mib(product.open.end.treePeakKiB) < kPopupTreeMiBTarget;
    const bool idleCpuMet = idleMeasured && idle.phase.percentOfCore() < kIdleCpuTarget;
    const bool idleMemoryMet = idleMeasured && mib(idle.phase.end.rootRssKiB) < kIdleBellMiBTarget;
    printSummary(
        str("cost"),
        QStringLiteral("idle %1 % of a core (< 0.1: %2), bell %3 MiB (< 60: %4), web engine in the bell: %5; "
                       "popup open %6, tree peak %7 MiB (< 250: %8); maximised %9; ")
                .arg(idleMeasured ? fixed(idle.phase.percentOfCore(), 3) : str("-"),
                     idleMeasured ? metOrNot(idleCpuMet) : str("not measured"),
                     idleMeasured ? fixed(mib(idle.phase.end.rootRssKiB)) : str("-"),
                     idleMeasured ? metOrNot(idleMemoryMet) : str("not measured"),
                     idleMeasured ? (idle.engineLibraries.isEmpty() ? str("none") : str("mapped")) : str("-"),
                     cpu(product.open, product.problem),
                     product.open.measured() ? fixed(mib(product.open.end.treePeakKiB)) : str("-"),
                     product.open.measured() ? metOrNot(treeMet) : str("not measured"),
                     cpu(product.maximised, product.problem)) +
            QStringLiteral(
                "nested %1; web engine processes left after close: %2; page in the bell's window: %3; "
                "ring memory growth %4: %5")
                .arg(cpu(nested.open, nested.problem),
                     closesMeasured ? (closesMet ? str("0 (met)") : str("some (not met)"))
                                    : str("not measured"),
                     product.open.measured() && inProcess.open.measured()
                         ? ratio(inProcess.open.percentOfCore(), product.open.percentOfCore()) +
                               str(" the CPU, ") +
                               ratio(inProcess.open.end.treeRssKiB, product.open.end.treeRssKiB) +
                               str(" the tree memory")
                         : str("not measured"),
                     growthText, memory.problem.isEmpty() ? metOrNot(growthMet) : str("not measured")));
    const bool anyMeasured = idleMeasured || product.open.measured() || memory.problem.isEmpty();
    return anyMeasured ? 0 : 1;
}

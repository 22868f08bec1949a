// All-day cost: the real program's CPU time and memory in watch mode, idle and with a popup open, and the
// memory of the real main window over 100 rings with their real popups.
#include "AlignedSecondTimer.h"
#include "BellRig.h"
#include "BlockingClock.h"
#include "ProcessTree.h"
#include "Stats.h"
#include "StoreSchema.h"
#include "WebEngineSetup.h"
#include "WebView.h"
#include "uView.h"

#include "support/RunTool.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <optional>

namespace {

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

// What one watch-mode run cost.
struct RunCost {
    QString problem;
    double seconds = 0;
    double cpuSeconds = 0;
    TreeSample end;
    QString note;

    double percentOfCore() const { return seconds > 0 ? 100.0 * cpuSeconds / seconds : 0; }
    double cpuSecondsPerHour() const { return seconds > 0 ? cpuSeconds * 3600.0 / seconds : 0; }
};

// The bell popup of the real program on the X display, found by its caption.
std::optional<QString> findPopup(int seconds) {
    for (int i = 0; i < seconds * 10; ++i) {
        if (const auto found =
                runTool(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                    QStringLiteral("--name"), QStringLiteral("^Vesmora$")})) {
            return found->section(QLatin1Char('\n'), 0, 0);
        }
        QThread::msleep(100);
    }
    return std::nullopt;
}

std::optional<QSize> windowSize(const QString& window) {
    const auto geometry =
        runTool(QStringLiteral("xdotool"), {QStringLiteral("getwindowgeometry"), window}).value_or(QString());
    const auto match = QRegularExpression(QStringLiteral("Geometry: (\\d+)x(\\d+)")).match(geometry);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    return QSize(match.captured(1).toInt(), match.captured(2).toInt());
}

// The real program in a folder of its own, in watch mode for that long; with a popup, a session rings
// at the start and its popup is kept open for the whole run.
RunCost watchModeRun(int seconds, bool withPopup) {
    RunCost cost;
    ProgramFolder folder;
    for (const char* name :
         {"vesmora", "DoorBell1.wav", "notify.wav", "pages/about.html", "pages/about-mirror.html",
          "pages/second.html", "pages/today.html", "pages/style.css"}) {
        if (!folder.copyFromBin(QString::fromUtf8(name))) {
            cost.problem = folder.problem();
            return cost;
        }
    }
    folder.writeIni();
    const QDateTime now = QDateTime::currentDateTime();
    const QString today = StoreSchema::kDayCodes.at(now.date().dayOfWeek() % 7);
    const QString tomorrow = StoreSchema::kDayCodes.at(now.date().addDays(1).dayOfWeek() % 7);
    // Today's grid has a session to come that stays out of the run; tomorrow has a day of them.
    const QTime later = now.time().addSecs(seconds + 1800);
    if (later > now.time()) {
        folder.addSession(today, later.toString(QStringLiteral("HH:mm:ss")), QStringLiteral("Later"),
                          QStringLiteral("DoorBell1"), QStringLiteral("T"));
    }
    for (int hour = 7; hour < 15; ++hour) {
        folder.addSession(tomorrow, QTime(hour, 0).toString(QStringLiteral("HH:mm:ss")),
                          QStringLiteral("Lesson %1").arg(hour), QStringLiteral("DoorBell1"),
                          QStringLiteral("T"));
    }
    const int popupAfter = 6;
    const QTime ringAt = now.time().addSecs(popupAfter);
    if (withPopup) {
        if (ringAt < now.time()) {
            cost.problem = QStringLiteral("too close to midnight for the popup's ring");
            return cost;
        }
        folder.addSession(today, ringAt.toString(QStringLiteral("HH:mm:ss")),
                          QStringLiteral("Assembly in the hall"), QStringLiteral("DoorBell1"));
    }
    if (!folder.isValid()) {
        cost.problem = folder.problem();
        return cost;
    }

    QProcess bell;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), folder.dir() + QStringLiteral("config"));
    bell.setProcessEnvironment(environment);
    bell.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    bell.setStandardOutputFile(QProcess::nullDevice());
    bell.start(folder.dir() + QStringLiteral("vesmora"), {});
    if (!bell.waitForStarted()) {
        cost.problem = QStringLiteral("the program did not start");
        return cost;
    }
    const auto stopBell = [&bell] {
        bell.terminate();
        if (!bell.waitForFinished(5000)) {
            bell.kill();
            bell.waitForFinished();
        }
    };
    if (withPopup) {
        // The popup closes itself after ten minutes unless its height has changed (maximised, say):
        // one pixel more keeps it open, with its bar, marquee and page as they are.
        const auto popup = findPopup(popupAfter + 30);
        const auto size = popup ? windowSize(*popup) : std::nullopt;
        if (!size || !runTool(QStringLiteral("xdotool"),
                              {QStringLiteral("windowsize"), *popup, QString::number(size->width()),
                               QString::number(size->height() + 1)})) {
            stopBell();
            cost.problem = QStringLiteral("the popup did not appear on the display");
            return cost;
        }
        cost.note = QStringLiteral("popup %1x%2 made %1x%3")
                        .arg(size->width())
                        .arg(size->height())
                        .arg(size->height() + 1);
    }
    // Start-up and the page's loading are not part of the steady cost.
    QThread::msleep(10000);
    const qint64 pid = bell.processId();
    const TreeSample first = sampleTree(pid);
    QElapsedTimer elapsed;
    elapsed.start();
    while (elapsed.elapsed() < qint64{seconds} * 1000 && bell.state() == QProcess::Running) {
        QThread::msleep(1000);
    }
    cost.end = sampleTree(pid);
    cost.seconds = static_cast<double>(elapsed.elapsed()) / 1000.0;
    cost.cpuSeconds = cost.end.cpuSeconds - first.cpuSeconds;
    if (bell.state() != QProcess::Running) {
        cost.problem = QStringLiteral("the program ended during the run");
        return cost;
    }
    if (withPopup && !findPopup(1)) {
        cost.note += QStringLiteral("; the popup had closed by the end");
    }
    stopBell();
    return cost;
}

// Memory of the real main window over rings with their real popups, in this process.
struct RingMemory {
    QString problem;
    std::vector<std::pair<int, TreeSample>> checkpoints;
    int pagesSeen = 0;
    int rings = 0;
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
        folder.addSession(QStringLiteral("MON"), first.addSecs(60 * k).toString(QStringLiteral("HH:mm:ss")),
                          QStringLiteral("Session %1").arg(k), QStringLiteral("DoorBell1"));
    }
    if (!folder.isValid()) {
        result.problem = folder.problem();
        return result;
    }
    BlockingClock clock(QDateTime(monday, first.addSecs(-30)));
    RealServices real(folder.dir());
    const AppSettings settings;
    WatchedMain window(real.services(clock), settings, settings.regionalTime(QLocale::system()),
                       folder.dir() + QStringLiteral("vesmora"));
    window.findChild<AlignedSecondTimer*>(QStringLiteral("tmrTrigger"))->stop();
    // Each popup stays until its page has loaded, then a moment more with its marquee, and is closed.
    window.whilePopupOpen = [&] {
        TfrmBell* popup = window.frmBell();
        auto* view = popup ? popup->findChild<WebView*>(QStringLiteral("wbPage")) : nullptr;
        for (int i = 0; i < 150 && view && view->title() != QStringLiteral("Vesmora"); ++i) {
            waitFor(100);
        }
        if (view && view->title() == QStringLiteral("Vesmora")) {
            ++result.pagesSeen;
        }
        waitFor(300);
        if (window.frmBell()) {
            window.frmBell()->Close();
        }
    };
    for (int k = 0; k < rings; ++k) {
        clock.set(QDateTime(monday, first.addSecs(60 * k)));
        window.tmrTriggerTimer();
        ++result.rings;
        // Objects let go at the end of the ring are deleted once the loop runs.
        waitFor(200);
        if ((k + 1) % checkpointEvery == 0) {
            waitFor(1000);
            result.checkpoints.emplace_back(k + 1, sampleTree(QCoreApplication::applicationPid()));
            say(QStringLiteral("ring %1: %2 KiB here, %3 KiB in the tree")
                    .arg(k + 1)
                    .arg(result.checkpoints.back().second.rootRssKiB)
                    .arg(result.checkpoints.back().second.treeRssKiB));
        }
    }
    if (!real.dialogs.records().isEmpty()) {
        result.problem =
            QStringLiteral("boxes were shown: ") + real.dialogs.records().join(QStringLiteral("; "));
    }
    return result;
}

} // namespace

int main(int argc, char* argv[]) {
    prepareWebEngine();
    QApplication app(argc, argv);
    const bool quick = quickRun();
    const int runSeconds = quick ? 60 : 600;
    const int rings = quick ? 30 : 100;
    const int checkpointEvery = 10;

    say(QStringLiteral("idle run"));
    const RunCost idle = watchModeRun(runSeconds, false);
    say(QStringLiteral("run with a popup open"));
    const RunCost popup = watchModeRun(runSeconds, true);
    say(QStringLiteral("rings"));
    const RingMemory memory = ringMemory(rings, checkpointEvery);

    std::printf("All-day cost: the real program in watch mode (CPU and peak memory of its process tree)\n");
    ResultTable runs({QStringLiteral("Run"), QStringLiteral("Seconds"), QStringLiteral("CPU s"),
                      QStringLiteral("CPU s/hour"), QStringLiteral("% of a core"),
                      QStringLiteral("Processes"), QStringLiteral("Peak MiB (main)"),
                      QStringLiteral("Peak MiB (tree, summed)")});
    for (const auto& [name, run] :
         {std::pair{QStringLiteral("idle"), &idle}, std::pair{QStringLiteral("popup open"), &popup}}) {
        if (!run->problem.isEmpty()) {
            runs.add({name, QStringLiteral("not measured: ") + run->problem});
            continue;
        }
        runs.add({name, fixed(run->seconds, 0), fixed(run->cpuSeconds, 2), fixed(run->cpuSecondsPerHour(), 1),
                  fixed(run->percentOfCore(), 3), QString::number(run->end.processes),
                  fixed(mib(run->end.rootPeakKiB)), fixed(mib(run->end.treePeakKiB))});
    }
    runs.print();
    const bool idleMeasured = idle.problem.isEmpty();
    const bool idleMet = idleMeasured && idle.percentOfCore() < 0.1;
    std::printf("Target idle below 0.1 %% of one core: %s\n",
                idleMeasured ? metOrNot(idleMet).toUtf8().constData() : "not measured");
    if (!popup.note.isEmpty()) {
        std::printf("Popup run: %s\n", popup.note.toUtf8().constData());
    }

    std::printf(
        "\nResident memory over %d rings, each with its tone and its real popup and page, closed once "
        "loaded (the real main window in this process; tree: with the web engine's processes)\n",
        rings);
    ResultTable ringTable({QStringLiteral("After ring"), QStringLiteral("RSS MiB (this process)"),
                           QStringLiteral("RSS MiB (tree)"), QStringLiteral("Processes")});
    for (const auto& [ring, sample] : memory.checkpoints) {
        ringTable.add({QString::number(ring), fixed(mib(sample.rootRssKiB)), fixed(mib(sample.treeRssKiB)),
                       QString::number(sample.processes)});
    }
    ringTable.print();
    // Growth is measured from the checkpoint after warm-up (ring 10) to the last; the noise is the
    // widest spread between checkpoints in the first half, where a steady leak would show only half.
    QString growthText = QStringLiteral("not measured");
    bool growthMet = false;
    if (memory.problem.isEmpty() && memory.checkpoints.size() >= 3) {
        const auto& points = memory.checkpoints;
        const std::size_t half = std::max<std::size_t>(2, points.size() / 2);
        auto spread = [&](auto pick) {
            qint64 low = pick(points[0].second);
            qint64 high = low;
            for (std::size_t i = 0; i < half; ++i) {
                low = std::min(low, pick(points[i].second));
                high = std::max(high, pick(points[i].second));
            }
            return high - low;
        };
        const auto mainOf = [](const TreeSample& s) {
            return s.rootRssKiB;
        };
        const auto treeOf = [](const TreeSample& s) {
            return s.treeRssKiB;
        };
        const qint64 mainGrowth = mainOf(points.back().second) - mainOf(points.front().second);
        const qint64 treeGrowth = treeOf(points.back().second) - treeOf(points.front().second);
        const qint64 mainNoise = spread(mainOf);
        const qint64 treeNoise = spread(treeOf);
        growthMet = mainGrowth <= mainNoise && treeGrowth <= treeNoise;
        std::printf("Growth from ring %d to ring %d: this process %+.1f MiB (noise %.1f MiB), tree %+.1f MiB "
                    "(noise %.1f MiB); noise: the widest spread between checkpoints up to ring %d\n",
                    points.front().first, points.back().first, mib(mainGrowth), mib(mainNoise),
                    mib(treeGrowth), mib(treeNoise), points[half - 1].first);
        std::printf("Pages seen loaded: %d of %d popups\n", memory.pagesSeen, memory.rings);
        growthText = QStringLiteral("%1 MiB over rings %2-%3 (noise %4)")
                         .arg(fixed(mib(mainGrowth)))
                         .arg(points.front().first)
                         .arg(points.back().first)
                         .arg(fixed(mib(mainNoise)));
    } else if (!memory.problem.isEmpty()) {
        std::printf("Rings not measured: %s\n", memory.problem.toUtf8().constData());
    }
    std::printf("Target no memory growth over the rings, within noise: %s\n",
                memory.problem.isEmpty() ? metOrNot(growthMet).toUtf8().constData() : "not measured");
    std::printf(
        "Notes: CPU from /proc utime+stime (10 ms ticks) of every process under the program, and what "
        "they reaped; the X server's own work is not counted. Other builds on the machine may add "
        "noise.\n");
    std::fflush(stdout);
    printSummary(QStringLiteral("cost"),
                 QStringLiteral("idle %1 % of a core (< 0.1: %2), popup open %3 %; ring memory growth %4: %5")
                     .arg(idleMeasured ? fixed(idle.percentOfCore(), 3) : QStringLiteral("-"),
                          idleMeasured ? metOrNot(idleMet) : QStringLiteral("not measured"),
                          popup.problem.isEmpty() ? fixed(popup.percentOfCore(), 3) : QStringLiteral("-"),
                          growthText,
                          memory.problem.isEmpty() ? metOrNot(growthMet) : QStringLiteral("not measured")));
    return idleMeasured || popup.problem.isEmpty() || memory.problem.isEmpty() ? 0 : 1;
}

// Start-up: the real program from process start to its main window mapped on the X server, and the
// bell popup from its creation to its bar mapped and to its page loaded by the viewer program, each cold
// and warm.
//
// One run goes through three programs in turn, each replacing the one before: this one makes the
// program folders, the probe (which links no Qt, so that a dropped page cache holds none of Qt
// for us) times the starts and the popup runs, and this one again prints the figures. A popup run
// is this program with --popup-child, started by the probe after the page cache was dropped.
#include "BellPopup.h"
#include "FakeDialogs.h"
#include "HandlerGuard.h"
#include "MainWindow.h"
#include "PageAddress.h"
#include "PageProcessView.h"
#include "PageViews.h"
#include "Stats.h"
#include "SystemClock.h"
#include "WebView.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>

#include <unistd.h>

namespace {

constexpr double kStartWarmTargetMs = 500;
constexpr double kStartColdTargetMs = 1000;
// The bar is there at once, whatever the page does.
constexpr double kBarTargetMs = 100;
constexpr double kPageTargetMs = 1000;
constexpr int kLargeRows = 10000;

QString str(const char* text) {
    return QString::fromUtf8(text);
}

QString env(const char* name, const char* fallback) {
    const QString value = qEnvironmentVariable(name);
    return value.isEmpty() ? str(fallback) : value;
}

void runTool(const QString& binDir, const QStringList& arguments) {
    QProcess tool;
    tool.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    tool.start(binDir + str("/vesmora-db"), arguments);
    if (!tool.waitForFinished(120000) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0) {
        fail(QStringLiteral("vesmora-db %1 failed").arg(arguments.join(QLatin1Char(' '))));
    }
}

// A week of sessions every minute, in a shuffled order, as CSV for vesmora-db import.
void writeLargeTimetable(const QString& csvPath) {
    static const char* const subjects[] = {"Mathematics", "Science",   "History", "Geography", "Art",
                                           "Music",       "Languages", "Sports",  "Assembly",  "Break"};
    static const char* const days[] = {"MON", "TUE", "WED", "THU", "FRI", "SAT", "SUN"};
    QStringList lines;
    for (int i = 0; i < kLargeRows; ++i) {
        const QTime start = QTime(0, 0).addSecs(i / 7 * 60);
        const QString activity = QStringLiteral("Period %1 %2").arg(i / 7 + 1).arg(str(subjects[i % 10]));
        lines << QStringLiteral("%1,%2,%3,%4,DoorBell1,notify,T,%4,,")
                     .arg(str(days[i % 7]), start.toString(QStringLiteral("HH:mm:ss")),
                          start.addSecs(50).toString(QStringLiteral("HH:mm:ss")), activity);
    }
    QRandomGenerator random(20261214);
    for (qsizetype i = lines.size() - 1; i > 0; --i) {
        lines.swapItemsAt(i, random.bounded(i + 1));
    }
    QFile csv(csvPath);
    if (!csv.open(QIODevice::WriteOnly)) {
        fail(QStringLiteral("cannot write %1").arg(csvPath));
    }
    csv.write("TheDay,SesStart,SesStop,Activity,Tone1,Tone2,Media,TXT,WAV,MP3\n");
    csv.write(lines.join(QLatin1Char('\n')).toUtf8() + "\n");
}

// The program's folder as a user has it: the program, its tones and pages, and a timetable that
// has registered the program already (so no start writes an autostart entry).
void makeProgramFolder(const QString& binDir, const QString& dir, const QString& csv) {
    QDirIterator files(binDir, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString from = files.next();
        const QString relative = QDir(binDir).relativeFilePath(from);
        // The bell with its page in its own process is the cost benchmark's comparison, no part of a folder.
        if (relative == str("jadual.ab") || relative == str("vesmora.ini") ||
            relative == str("vesmora-inprocess-page")) {
            continue;
        }
        const QString to = dir + QLatin1Char('/') + relative;
        QDir().mkpath(QFileInfo(to).absolutePath());
        if (!QFile::copy(from, to)) {
            fail(QStringLiteral("cannot copy %1 to %2").arg(from, to));
        }
    }
    runTool(binDir, {str("create"), dir});
    runTool(binDir, {str("import"), dir, csv});
    runTool(binDir, {str("set"), dir, str("RunOne"), str("Y")});
    QDir().mkpath(dir + str("/xdg/autostart"));
    QFile ini(dir + str("/vesmora.ini"));
    if (!ini.open(QIODevice::WriteOnly)) {
        fail(QStringLiteral("cannot write %1").arg(ini.fileName()));
    }
    ini.write(QStringLiteral("[General]\nAutoStartFolder=%1/xdg/autostart\n").arg(dir).toUtf8());
}

// The files a start and a popup read: the program and the page viewer, the libraries they link and the
// web engine's resources, one a line.
void writeProgramFiles(const QStringList& programs, const QString& listPath) {
    QStringList files;
    for (const QString& program : programs) {
        files << program;
        QProcess ldd;
        ldd.start(str("ldd"), {program});
        if (ldd.waitForFinished(30000) && ldd.exitCode() == 0) {
            static const QRegularExpression library(str("(/\\S+) \\(0x"));
            for (const QString& line :
                 QString::fromLocal8Bit(ldd.readAllStandardOutput()).split(QLatin1Char('\n'))) {
                if (const QRegularExpressionMatch match = library.match(line); match.hasMatch()) {
                    files << match.captured(1);
                }
            }
        }
    }
    QDirIterator resources(QLibraryInfo::path(QLibraryInfo::DataPath) + str("/resources"), QDir::Files);
    while (resources.hasNext()) {
        files << resources.next();
    }
    files.removeDuplicates();
    QFile list(listPath);
    if (!list.open(QIODevice::WriteOnly)) {
        fail(QStringLiteral("cannot write %1").arg(listPath));
    }
    list.write(files.join(QLatin1Char('\n')).toLocal8Bit() + "\n");
}

// The first program of a run: the folders, then on to the probe.
int prepare(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QString binDir = env("VESMORA_BIN_DIR", VESMORA_DEFAULT_BIN_DIR);
    const QString sourceDir = env("VESMORA_SOURCE_DIR", VESMORA_DEFAULT_SOURCE_DIR);
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        fail(str("no X display: ./bench starts Xvfb for this benchmark"));
    }
    QTemporaryDir root;
    if (!root.isValid()) {
        fail(str("no temporary folder"));
    }
    const QString sample = root.filePath(str("sample"));
    const QString large = root.filePath(str("large"));
    makeProgramFolder(binDir, sample, sourceDir + str("/assets/sample-timetable.csv"));
    writeLargeTimetable(root.filePath(str("large.csv")));
    makeProgramFolder(binDir, large, root.filePath(str("large.csv")));

    writeProgramFiles({sample + str("/vesmora"), sample + str("/vesmora-page")},
                      root.filePath(str("files.txt")));

    const bool quick = quickRun();
    const QByteArray self = QFileInfo(str("/proc/self/exe")).canonicalFilePath().toLocal8Bit();
    std::vector<QByteArray> arguments = {QByteArray(VESMORA_STARTUP_PROBE),
                                         root.filePath(str("results.txt")).toLocal8Bit(),
                                         self,
                                         quick ? "1" : "0",
                                         binDir.toLocal8Bit(),
                                         sample.toLocal8Bit(),
                                         large.toLocal8Bit(),
                                         root.filePath(str("files.txt")).toLocal8Bit()};
    std::vector<char*> pointers;
    for (QByteArray& argument : arguments) {
        pointers.push_back(argument.data());
    }
    pointers.push_back(nullptr);
    std::fflush(stdout);
    std::fflush(stderr);
    // The report at the end removes the folder.
    root.setAutoRemove(false);
    execv(VESMORA_STARTUP_PROBE, pointers.data());
    root.setAutoRemove(true);
    fail(QStringLiteral("cannot run %1").arg(str(VESMORA_STARTUP_PROBE)));
}

double msSince(std::chrono::steady_clock::time_point begin) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
}

// Waits while the event loop runs, as the program does between two popups.
void idle(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Calls back when the watched window is first exposed: the X server has mapped it and it can be drawn.
class ExposeWatch : public QObject {
public:
    std::function<QWindow*()> window;
    std::function<void()> exposed;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Expose && window && exposed) {
            QWindow* target = window();
            if (target && watched == target && target->isExposed()) {
                std::exchange(exposed, nullptr)();
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

// A popup run: the real popup on the bell's own page views, created again and again, each closed once
// its page is loaded; each starts a viewer of its own, the first one cold. Prints "bar-cold MS",
// "page-cold MS", then "bar-warm MS" and "page-warm MS" for each later popup.
int popupChild(int argc, char* argv[], const QString& binDir, int warmPopups) {
    preparePageViews();
    QApplication app(argc, argv);
    SystemClock clock;
    FakeDialogs dialogs;
    PageProcessViewFactory web(binDir + str("/vesmora-page"));
    const HandlerGuard guard(dialogs, str("vesmora"));
    const QUrl page = pageUrl(binDir + QLatin1Char('/'), str("pages/about.html"));
    const BellPages pages{page, page, page, page};
    ExposeWatch watch;
    app.installEventFilter(&watch);
    int status = 0;
    for (int i = 0; i <= warmPopups; ++i) {
        bool loaded = false;
        bool ok = false;
        double pageMs = 0;
        std::optional<double> barMs;
        const auto begin = std::chrono::steady_clock::now();
        auto popup = std::make_unique<BellPopup>(clock, web, pages, guard);
        auto* view = popup->findChild<WebView*>(str("wbPage"));
        if (!view) {
            fail(str("the popup has no page view"));
        }
        watch.window = [&popup] {
            return popup->windowHandle();
        };
        watch.exposed = [&] {
            barMs = msSince(begin);
        };
        QObject::connect(view, &WebView::loadFinished, popup.get(), [&](bool success) {
            if (!loaded) {
                pageMs = msSince(begin);
                loaded = true;
                ok = success;
                popup->closePopup();
            }
        });
        QTimer::singleShot(30000, popup.get(), [&] { popup->closePopup(); });
        popup->handOver(str("7:30:00 AM"), str("Assembly"), str("8:00:00 AM"), str("Mathematics"));
        // The popup answers by closed(); the loop runs until it has.
        QEventLoop open;
        QObject::connect(popup.get(), &BellPopup::closed, &open, &QEventLoop::quit);
        popup->showPopup();
        if (!popup->closeRequested()) {
            open.exec();
        }
        watch.window = nullptr;
        watch.exposed = nullptr;
        popup.reset();
        const char* when = i == 0 ? "cold" : "warm";
        if (barMs) {
            std::printf("bar-%s %.3f\n", when, *barMs);
        } else {
            std::printf("error bar-%s: the popup's window was never exposed\n", when);
            status = 1;
        }
        if (!loaded || !ok) {
            std::printf("error page-%s: %s\n", when,
                        loaded ? "the viewer reported the page failed to load"
                               : "no page loaded within 30 s");
            status = 1;
        } else {
            std::printf("page-%s %.3f\n", when, pageMs);
        }
        std::fflush(stdout);
        // The loop deletes the view, which tells its viewer to end.
        idle(300);
    }
    if (!dialogs.records().isEmpty()) {
        std::printf("error popup: %s\n", dialogs.records().join(str(" / ")).toUtf8().constData());
        status = 1;
    }
    return status;
}

// The last program of a run: the figures the probe wrote, as a table and the summary.
int report(int argc, char* argv[], const QString& resultsPath) {
    QCoreApplication app(argc, argv);
    QFile file(resultsPath);
    if (!file.open(QIODevice::ReadOnly)) {
        fail(QStringLiteral("no results in %1").arg(resultsPath));
    }
    std::map<QString, std::vector<double>> series;
    QStringList errors;
    QStringList refusals;
    int drops = 0;
    double residentMost = 0;
    double programBytes = 0;
    int startsLooked = 0;
    int startsWithEngine = 0;
    for (const QString& line :
         QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QString name = line.section(QLatin1Char(' '), 0, 0);
        const QString rest = line.section(QLatin1Char(' '), 1);
        if (name == str("error")) {
            errors << rest;
        } else if (name == str("resident")) {
            residentMost = std::max(residentMost, rest.section(QLatin1Char(' '), 0, 0).toDouble());
            programBytes = rest.section(QLatin1Char(' '), 1, 1).toDouble();
        } else if (name == str("drop")) {
            ++drops;
            if (rest != str("ok")) {
                refusals << rest;
            }
        } else if (name == str("engine-mapped")) {
            ++startsLooked;
            startsWithEngine += rest.toInt() > 0 ? 1 : 0;
        } else {
            series[name].push_back(rest.toDouble());
        }
    }
    file.close();
    QDir(QFileInfo(resultsPath).absolutePath()).removeRecursively();

    const bool dropped = drops > 0 && refusals.isEmpty();
    if (!dropped) {
        // Without a dropped cache only the very first start and popup are the first.
        for (const char* name : {"start-cold", "bar-cold", "page-cold"}) {
            auto& values = series[str(name)];
            values.resize(std::min<size_t>(values.size(), 1));
        }
    }
    const bool quick = quickRun();
    std::printf("Start-up: the real program under X (Xvfb) on the sample timetable unless said otherwise%s\n",
                quick ? ", quick mode" : "");
    if (dropped) {
        std::printf("Cold: after dropping the page cache (sync; echo 3 > /proc/sys/vm/drop_caches).\n");
        if (programBytes > 0) {
            // What other processes on the machine keep mapped stays; a cold start finds that in memory.
            std::printf(
                "After a drop, up to %.1f of the %.1f MiB of the program's files (program, page viewer, "
                "their libraries and the web engine's resources) were still in memory, mapped by "
                "other processes.\n",
                residentMost / 1048576, programBytes / 1048576);
        }
    } else {
        std::printf("The page cache could not be dropped (%s): \"cold\" is the first start and the first "
                    "popup of the run.\n",
                    (refusals.isEmpty() ? str("not tried") : refusals.front()).toUtf8().constData());
    }
    // A cold figure is held to its target at its worst, a warm one at its median; none for the large table.
    struct Row {
        const char* name;
        const char* label;
        double targetMs;
        bool cold;
    };
    const std::vector<Row> rows = {
        {"start-cold", "process start to main window mapped: cold", kStartColdTargetMs, true},
        {"start-warm", "process start to main window mapped: warm", kStartWarmTargetMs, false},
        {"start-large", "process start to main window mapped: warm, 10,000-row timetable", 0, false},
        {"bar-cold", "popup created to its bar mapped: cold (first popup of its process)", kBarTargetMs,
         true},
        {"bar-warm", "popup created to its bar mapped: warm (later popups)", kBarTargetMs, false},
        {"page-cold", "popup created to page loaded (viewer's \"loaded\"): cold (viewer started cold)",
         kPageTargetMs, true},
        {"page-warm", "popup created to page loaded (viewer's \"loaded\"): warm (a new viewer each)",
         kPageTargetMs, false},
    };
    ResultTable table({str("Measure"), str("runs"), str("median ms"), str("p95 ms"), str("worst ms"),
                       str("target"), str("result")});
    std::map<QString, bool> met;
    std::map<QString, Summary> summaries;
    for (const Row& row : rows) {
        const Summary s = summarize(series[str(row.name)]);
        summaries[str(row.name)] = s;
        QString target = str("-");
        QString result = str("-");
        if (row.targetMs > 0) {
            const double judged = row.cold ? s.worst : s.median;
            met[str(row.name)] = s.count > 0 && judged <= row.targetMs;
            target = (row.cold ? str("worst <= ") : str("median <= ")) + fixed(row.targetMs, 0);
            result = s.count > 0 ? metOrNot(met[str(row.name)]) : str("not measured");
        }
        table.add({str(row.label), QString::number(s.count), fixed(s.median), fixed(s.p95), fixed(s.worst),
                   target, result});
    }
    table.print();
    const bool windowMet = met[str("start-cold")] && met[str("start-warm")];
    const bool barMet = met[str("bar-cold")] && met[str("bar-warm")];
    const bool pageMet = met[str("page-cold")] && met[str("page-warm")];
    std::printf("Target: main window mapped within %.0f ms warm (median) and %.0f ms cold (worst): %s\n",
                kStartWarmTargetMs, kStartColdTargetMs, metOrNot(windowMet).toUtf8().constData());
    std::printf("Target: popup's bar mapped at once, within %.0f ms, cold and warm: %s\n", kBarTargetMs,
                metOrNot(barMet).toUtf8().constData());
    std::printf("Target: popup's page loaded within %.0f ms of the popup, cold and warm: %s\n", kPageTargetMs,
                metOrNot(pageMet).toUtf8().constData());
    // Read from /proc/PID/maps the moment the main window was mapped.
    const QString engineText =
        startsLooked == 0 ? str("not looked at")
        : startsWithEngine == 0
            ? QStringLiteral("none, in all %1 starts").arg(startsLooked)
            : QStringLiteral("mapped in %1 of %2 starts").arg(startsWithEngine).arg(startsLooked);
    std::printf("Qt WebEngine libraries in the program when its main window was mapped: %s\n",
                engineText.toUtf8().constData());
    for (const QString& error : errors) {
        std::printf("error: %s\n", error.toUtf8().constData());
    }
    const Summary& cold = summaries[str("start-cold")];
    const Summary& warm = summaries[str("start-warm")];
    printSummary(
        str("startup"),
        QStringLiteral("main window mapped: warm median %1 ms (<= 500), cold worst %2 ms (<= 1000): %3; "
                       "web engine at that point: %4; popup bar mapped: cold worst %5 ms, warm "
                       "median %6 ms (<= 100): %7; page loaded: cold worst %8 ms, warm median %9 ms "
                       "(<= 1000): %10")
            .arg(fixed(warm.median), fixed(cold.worst), metOrNot(windowMet), engineText,
                 fixed(summaries[str("bar-cold")].worst), fixed(summaries[str("bar-warm")].median),
                 metOrNot(barMet), fixed(summaries[str("page-cold")].worst),
                 fixed(summaries[str("page-warm")].median))
            .arg(metOrNot(pageMet)));
    return errors.isEmpty() ? 0 : 1;
}

} // namespace

int main(int argc, char* argv[]) try {
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (mode == str("--report") && argc == 3) {
        return report(argc, argv, QString::fromLocal8Bit(argv[2]));
    }
    if (mode == str("--popup-child") && argc == 4) {
        return popupChild(argc, argv, QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]));
    }
    if (argc == 1) {
        return prepare(argc, argv);
    }
    std::fprintf(stderr, "usage: %s (run by ./bench without arguments)\n", argv[0]);
    return 2;
} catch (const Failure& failure) {
    return failed(QStringLiteral("startup"), failure);
}

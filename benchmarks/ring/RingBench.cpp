// Ring latency: how soon after the start of a session's second the real bell decides to ring, and how
// soon its opening tone is heard at the sound server, on the aligned tick as built and on a plain
// repeating one-second tick, in one run; then how long the GUI thread goes without handling its events
// while whole rings play, with each announcement and the popup that follows.
#include "AlignedSecondTimer.h"
#include "BellPopup.h"
#include "BellRig.h"
#include "DesktopSound.h"
#include "MonitorCapture.h"
#include "PageViews.h"
#include "QtMediaPlayer.h"
#include "QtSoundPlayer.h"
#include "QtSpeech.h"
#include "RunningClock.h"
#include "StallProbe.h"
#include "Stats.h"
#include "StoreSchema.h"
#include "SystemClock.h"
#include "WebView.h"

#include <QApplication>
#include <QEventLoop>
#include <QLocale>
#include <QProcess>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <numeric>
#include <optional>
#include <random>

namespace {

// Leaves room in each gap for the listening time and for the change of ticks 2.5 s after a
// session's second.
constexpr int kSpacingSeconds = 5;
constexpr double kThreshold = 0.01; // -40 dBFS; the idle null sink gives exact zeros
// Shorter than the spacing, so the next session's tone is not taken for this one's.
constexpr qint64 kListenMicros = 2'000'000;
constexpr int kReferencePlays = 10;

// Waits in an event loop, so timers, the window and the players go on working meanwhile.
void waitFor(int milliseconds) {
    QEventLoop loop;
    QTimer::singleShot(milliseconds, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

// The first session's second of a run that lasts runSeconds: a whole second 8 s from now, after the
// coming midnight when the run would cross it.
QDateTime firstSessionOfARun(int runSeconds) {
    if (QTime::currentTime().secsTo(QTime(23, 59, 59)) < runSeconds) {
        std::fprintf(stderr, "waiting for the new day so that no ring crosses midnight\n");
        waitFor(QTime::currentTime().msecsTo(QTime(23, 59, 59, 999)) + 3000);
    }
    const QDateTime now = QDateTime::currentDateTime();
    return QDateTime(now.date(), QTime(now.time().hour(), now.time().minute(), now.time().second()))
        .addSecs(8);
}

// Runs the event loop until the condition holds or the time is up; whether it holds.
bool waitUntil(const std::function<bool()>& condition, int milliseconds) {
    for (int waited = 0; !condition() && waited < milliseconds; waited += 10) {
        waitFor(10);
    }
    return condition();
}

double ms(qint64 micros) {
    return static_cast<double>(micros) / 1000.0;
}

// Milliseconds per ring. The first three lists grow together, so an index means the same ring in
// each; the last two skip rings with no matching call to play and can be shorter.
struct Series {
    std::vector<double> decision;
    std::vector<double> audible;
    std::vector<double> soundPath;
    std::vector<double> inPlay;
    std::vector<double> afterPlay;
};

constexpr double kStallTargetMs = 50;
// The popup is watched from the sound's end until this long after its page has loaded.
constexpr int kPopupHeldMs = 1000;

// What a ring announces between its two tones, in the order the rings take turns.
struct Announcement {
    const char* name;
    const char* media;
    const char* file;
};
constexpr Announcement kAnnouncements[] = {
    {"spoken activity", "T", ""},
    {"WAV file (assembly.wav)", "W", "assembly.wav"},
    {"MP3 file (lunch.mp3)", "M", "lunch.mp3"},
};

struct StallRing {
    std::size_t announcement = 0;
    // From the start of the session's second to the end of its sound.
    std::vector<StallProbe::Late> sound;
    // From the end of the sound, as the window opens the popup, until its page has shown a while.
    std::vector<StallProbe::Late> popup;
    std::optional<double> pageLoadedMs;
    qint64 secondMicros = 0;
    qint64 soundOverMicros = 0;
};

struct StallRun {
    QString problem;
    std::vector<StallProbe::Late> idle;
    std::vector<StallRing> rings;
    int historyErrors = 0;
    QStringList errorDetails;
    qsizetype boxes = 0;
};

// Whole rings on the real services, each watched by the probe: both tones and an announcement, then the
// real popup with its page viewer, closed once its page has shown. The clock is set just before each
// session, and the bell's own second timer rings it.
StallRun stallRun(int ringsEach, int idleSeconds) {
    StallRun run;
    ProgramFolder folder;
    for (const char* name :
         {"DoorBell1.wav", "DoorBell2.wav", "assembly.wav", "lunch.mp3", "pages/about.html",
          "pages/about-mirror.html", "pages/second.html", "pages/style.css"}) {
        if (!folder.copyFromBin(QString::fromUtf8(name))) {
            run.problem = folder.problem();
            return run;
        }
    }
    // A Monday: its popup shows the product page, pages/about.html.
    const QDate monday(2026, 12, 14);
    const QTime first(8, 0);
    const int rings = ringsEach * static_cast<int>(std::size(kAnnouncements));
    // One text for every ring, which flite's voice speaks: one it cannot stream sends the voice on to a
    // fresh engine, a fallback rather than a ring's own path.
    for (int k = 0; k < rings; ++k) {
        const Announcement& announcement =
            kAnnouncements[static_cast<std::size_t>(k) % std::size(kAnnouncements)];
        if (!folder.addSession(QStringLiteral("MON"),
                               first.addSecs(60 * k).toString(QStringLiteral("HH:mm:ss")),
                               QStringLiteral("Assembly in the hall"), QStringLiteral("DoorBell1"),
                               QString::fromLatin1(announcement.media), QStringLiteral("DoorBell2"),
                               QString::fromLatin1(announcement.file))) {
            run.problem = folder.problem();
            return run;
        }
    }
    if (!folder.isValid()) {
        run.problem = folder.problem();
        return run;
    }

    RunningClock clock(QDateTime(monday, first.addSecs(-30)));
    RealServices real(folder.dir());
    RealBell rig(real, clock, folder.dir());
    std::optional<qint64> soundOver;
    int started = 0;
    // Ahead of the window's own handler, which opens the popup.
    QObject::connect(&rig.bell, &Bell::ringStarted, [&] { ++started; });
    QObject::connect(&rig.bell, &Bell::ringOver, [&] { soundOver = StallProbe::nowMicros(); });
    rig.openWindow();
    rig.bell.start();
    StallProbe probe;
    probe.start();
    // The window's start and first paint are no part of a ring.
    waitFor(3000);
    const qint64 idleFrom = StallProbe::nowMicros();
    waitFor(idleSeconds * 1000);
    run.idle = probe.latenessBetween(idleFrom, StallProbe::nowMicros());

    for (int k = 0; k < rings; ++k) {
        StallRing ring;
        ring.announcement = static_cast<std::size_t>(k) % std::size(kAnnouncements);
        soundOver.reset();
        const int startedBefore = started;
        // The session's second comes 1.5 s from now; the second timer finds its phase on the way.
        const qint64 second = StallProbe::nowMicros() + 1'500'000;
        clock.set(QDateTime(monday, first.addSecs(60 * k)).addMSecs(-1500));
        if (!waitUntil([&] { return soundOver.has_value(); }, 60000) || started != startedBefore + 1) {
            run.problem = QStringLiteral("session %1 did not ring once within a minute").arg(k);
            return run;
        }
        ring.secondMicros = second;
        ring.soundOverMicros = *soundOver;
        ring.sound = probe.latenessBetween(second, *soundOver);
        BellPopup* popup = rig.window->ringPopup();
        auto* page = popup ? popup->findChild<WebView*>(QStringLiteral("wbPage")) : nullptr;
        if (!page) {
            run.problem = QStringLiteral("session %1 opened no popup with a page").arg(k);
            return run;
        }
        std::optional<qint64> loaded;
        const QMetaObject::Connection loading =
            QObject::connect(page, &WebView::loadFinished, popup, [&](bool ok) {
                if (ok && !loaded) {
                    loaded = StallProbe::nowMicros();
                }
            });
        if (page->title() == QStringLiteral("Vesmora")) {
            loaded = StallProbe::nowMicros();
        }
        waitUntil([&] { return loaded.has_value(); }, 15000);
        waitFor(kPopupHeldMs);
        ring.popup = probe.latenessBetween(*soundOver, StallProbe::nowMicros());
        QObject::disconnect(loading);
        if (loaded) {
            ring.pageLoadedMs = static_cast<double>(*loaded - *soundOver) / 1000.0;
        }
        if (rig.window->ringPopup()) {
            rig.window->ringPopup()->closePopup();
        }
        // The viewer ends and the popup is deleted before the next ring.
        waitFor(1500);
        run.rings.push_back(std::move(ring));
    }
    probe.stop();
    for (const RingRecord& record : rig.bell.store().history(monday, monday)) {
        if (record.outcome == RingOutcome::kRang && record.detail.contains(QStringLiteral("error"))) {
            ++run.historyErrors;
            run.errorDetails << record.detail;
        }
    }
    run.boxes = real.dialogs.records().size();
    return run;
}

// Rings whose one sound is the MP3 announcement, no tones, so that it is the ring's first sound: from the
// start of each session's second to the bell's decision and to the MP3's first audible sample, on the
// real clock, with where the time between went. The popup is closed and the file stopped as the ring is
// over, so that each second begins in silence. Between two rings, at a second of its own, paplay plays the
// same file, started by a precise timer due at that second's start and ended 1.5 s on.
struct Mp3Rings {
    QString problem;
    std::vector<double> decision;
    std::vector<double> audible;
    std::vector<double> paplayCalled;
    std::vector<double> paplayAudible;
    std::vector<double> inOpen;
    std::vector<double> openToPlay;
    std::vector<double> afterPlay;
    int unheard = 0;
    int soundBefore = 0;
    qsizetype boxes = 0;
};

constexpr int kMp3SpacingSeconds = 10;
// The second of paplay's own, after the ring's five seconds and its popup.
constexpr int kPaplayAfterSeconds = 6;

Mp3Rings mp3Rings(const MonitorCapture& capture, int rings) {
    Mp3Rings run;
    ProgramFolder folder;
    if (!folder.copyFromBin(QStringLiteral("lunch.mp3")) || !folder.isValid()) {
        run.problem = folder.problem();
        return run;
    }
    const QDateTime first = firstSessionOfARun(kMp3SpacingSeconds * rings + 40);
    const QString day = StoreSchema::kDayCodes.at(first.date().dayOfWeek() % 7);
    std::vector<qint64> startMicros;
    for (int k = 0; k < rings; ++k) {
        const QDateTime start = first.addSecs(qint64{kMp3SpacingSeconds} * k);
        startMicros.push_back(microsecondsAt(start.date(), start.time()));
        if (!folder.addSession(day, start.time().toString(QStringLiteral("HH:mm:ss")),
                               QStringLiteral("Lunch %1").arg(k), QString(), QStringLiteral("M"), QString(),
                               QStringLiteral("lunch.mp3"))) {
            run.problem = folder.problem();
            return run;
        }
    }
    SystemClock clock;
    RealServices real(folder.dir());
    RealBell rig(real, clock, folder.dir());
    std::vector<std::optional<qint64>> decided(static_cast<std::size_t>(rings));
    QObject::connect(&rig.bell, &Bell::ringStarted, [&] {
        const qint64 at = realMicroseconds();
        const auto after = std::upper_bound(startMicros.begin(), startMicros.end(), at);
        if (after != startMicros.begin()) {
            auto& slot = decided[static_cast<std::size_t>(after - startMicros.begin() - 1)];
            if (!slot) {
                slot = at;
            }
        }
    });
    rig.openWindow();
    QObject::connect(&rig.bell, &Bell::ringOver, rig.window.get(), [&] {
        if (BellPopup* popup = rig.window->ringPopup()) {
            popup->closePopup();
        }
        real.media.close();
    });
    rig.bell.start();
    const QString file = folder.dir() + QStringLiteral("lunch.mp3");
    std::vector<qint64> paplayCalls(static_cast<std::size_t>(rings));
    std::vector<std::unique_ptr<QProcess>> paplays;
    for (int k = 0; k < rings; ++k) {
        const qint64 at = startMicros[static_cast<std::size_t>(k)] + kPaplayAfterSeconds * 1'000'000;
        QTimer::singleShot(static_cast<int>(ms(at - realMicroseconds())), Qt::PreciseTimer, rig.window.get(),
                           [&, k] {
                               paplayCalls[static_cast<std::size_t>(k)] = realMicroseconds();
                               auto* paplay = paplays.emplace_back(std::make_unique<QProcess>()).get();
                               paplay->start(QStringLiteral("paplay"), {file});
                               QTimer::singleShot(1500, paplay, [paplay] { paplay->kill(); });
                           });
    }
    QEventLoop loop;
    QTimer::singleShot(static_cast<int>(ms(startMicros.back() + 8'000'000 - realMicroseconds())),
                       Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
    for (const auto& paplay : paplays) {
        paplay->waitForFinished(3000);
    }
    for (int k = 0; k < rings; ++k) {
        const qint64 paplaySecond =
            startMicros[static_cast<std::size_t>(k)] + kPaplayAfterSeconds * 1'000'000;
        if (const auto heard = capture.firstSoundAfter(paplaySecond, kListenMicros, kThreshold);
            heard && paplayCalls[static_cast<std::size_t>(k)] > 0) {
            run.paplayCalled.push_back(ms(paplayCalls[static_cast<std::size_t>(k)] - paplaySecond));
            run.paplayAudible.push_back(ms(*heard - paplaySecond));
        }
    }
    for (int k = 0; k < rings; ++k) {
        const qint64 second = startMicros[static_cast<std::size_t>(k)];
        const auto decision = decided[static_cast<std::size_t>(k)];
        const auto heard = capture.firstSoundAfter(second, kListenMicros, kThreshold);
        if (capture.peakBetween(second - 200'000, second) >= kThreshold) {
            ++run.soundBefore;
        }
        if (!decision || !heard) {
            ++run.unheard;
            continue;
        }
        run.decision.push_back(ms(*decision - second));
        run.audible.push_back(ms(*heard - second));
        const auto open =
            std::find_if(real.media.opens.begin(), real.media.opens.end(),
                         [&](const TimedMedia::Open& o) { return o.enteredMicros >= *decision; });
        if (open != real.media.opens.end() && open->enteredMicros < *decision + 500'000 &&
            open->playReturnedMicros > 0) {
            run.inOpen.push_back(ms(open->returnedMicros - open->enteredMicros));
            run.openToPlay.push_back(ms(open->playEnteredMicros - open->returnedMicros));
            run.afterPlay.push_back(ms(*heard - open->playEnteredMicros));
        }
    }
    run.boxes = real.dialogs.records().size();
    return run;
}

std::vector<double> lateMs(const std::vector<StallProbe::Late>& ticks) {
    std::vector<double> values;
    values.reserve(ticks.size());
    for (const StallProbe::Late& tick : ticks) {
        values.push_back(tick.ms);
    }
    return values;
}

// Nearest rank, as the other figures.
double percentile(std::vector<double> values, double fraction) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(std::ceil(fraction * static_cast<double>(values.size())));
    return values[std::clamp<std::size_t>(index, 1, values.size()) - 1];
}

constexpr char kSpokenText[] = "Assembly";

// Qt's speech, as the bell spoke before and other systems still do, in a process of its own (this program
// started with --qt-speech): its flite engine frees the flite voices the bell speaks with. It prints when
// each play was called.
int qtSpeechPlays(int plays) {
    QtSpeech speech;
    for (int i = 0; i < plays; ++i) {
        std::printf("start %lld\n", static_cast<long long>(realMicroseconds()));
        std::fflush(stdout);
        std::unique_ptr<Voice> voice = speech.createVoice();
        voice->speak(QString::fromLatin1(kSpokenText));
        waitFor(2500);
        voice.reset();
        waitFor(1000);
    }
    return 0;
}

std::vector<qint64> qtSpeechStartsInAProcessOfItsOwn(int plays) {
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--qt-speech"), QString::number(plays)});
    std::vector<qint64> starts;
    if (!child.waitForFinished(plays * 10000 + 30000)) {
        child.kill();
        child.waitForFinished();
        return starts;
    }
    for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
        if (line.startsWith("start ")) {
            starts.push_back(line.mid(6).toLongLong());
        }
    }
    return starts;
}

// Spoken sessions with no tones, so that the voice is the ring's first sound, on the real clock; between
// them paplay is started by a precise timer at a whole second, for the sound server's own figure.
struct SpokenRun {
    QString problem;
    std::vector<double> decision;
    std::vector<double> audible;
    std::vector<double> afterDecision;
    std::vector<double> paplayAudible;
    int unheard = 0;
};

SpokenRun spokenRings(RealServices& real, Clock& clock, const MonitorCapture& capture, int rings) {
    constexpr int spacingSeconds = 6;
    constexpr qint64 paplayAfterMicros = 2'000'000;
    constexpr qint64 listenMicros = 1'500'000;
    SpokenRun run;
    ProgramFolder folder;
    if (!folder.copyFromBin(QStringLiteral("DoorBell1.wav")) || !folder.isValid()) {
        run.problem = folder.problem();
        return run;
    }
    const QDateTime first = firstSessionOfARun(spacingSeconds * rings + 30);
    std::vector<qint64> seconds;
    for (int k = 0; k < rings; ++k) {
        const QDateTime start = first.addSecs(qint64{spacingSeconds} * k);
        seconds.push_back(microsecondsAt(start.date(), start.time()));
        if (!folder.addSession(StoreSchema::kDayCodes.at(start.date().dayOfWeek() % 7),
                               start.time().toString(QStringLiteral("HH:mm:ss")),
                               QString::fromLatin1(kSpokenText), QString(), QStringLiteral("T"))) {
            run.problem = folder.problem();
            return run;
        }
    }
    RealBell rig(real, clock, folder.dir());
    std::vector<std::optional<qint64>> decided(seconds.size());
    QObject::connect(&rig.bell, &Bell::ringStarted, [&] {
        const qint64 at = realMicroseconds();
        const auto after = std::upper_bound(seconds.begin(), seconds.end(), at);
        if (after != seconds.begin() && !decided[static_cast<std::size_t>(after - seconds.begin() - 1)]) {
            decided[static_cast<std::size_t>(after - seconds.begin() - 1)] = at;
        }
    });
    rig.openWindow();
    QObject::connect(&rig.bell, &Bell::ringOver, rig.window.get(), [&rig] {
        if (BellPopup* popup = rig.window->ringPopup()) {
            popup->closePopup();
        }
    });
    rig.bell.start();
    const QString tone = folder.dir() + QStringLiteral("DoorBell1.wav");
    for (const qint64 second : seconds) {
        QTimer::singleShot(static_cast<int>(ms(second + paplayAfterMicros - realMicroseconds())),
                           Qt::PreciseTimer, rig.window.get(),
                           [tone] { QProcess::startDetached(QStringLiteral("paplay"), {tone}); });
    }
    QEventLoop loop;
    QTimer::singleShot(static_cast<int>(ms(seconds.back() + 4'000'000 - realMicroseconds())),
                       Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
    rig.bell.secondTimer().stop();
    for (std::size_t k = 0; k < seconds.size(); ++k) {
        const auto heard = capture.firstSoundAfter(seconds[k], listenMicros, kThreshold);
        if (!heard || !decided[k]) {
            ++run.unheard;
        } else {
            run.decision.push_back(ms(*decided[k] - seconds[k]));
            run.audible.push_back(ms(*heard - seconds[k]));
            run.afterDecision.push_back(ms(*heard - *decided[k]));
        }
        const qint64 paplaySecond = seconds[k] + paplayAfterMicros;
        if (const auto server = capture.firstSoundAfter(paplaySecond, listenMicros, kThreshold)) {
            run.paplayAudible.push_back(ms(*server - paplaySecond));
        }
    }
    return run;
}

} // namespace

int main(int argc, char* argv[]) {
    preparePageViews();
    QApplication app(argc, argv);
    if (argc == 3 && QByteArray(argv[1]) == "--qt-speech") {
        return qtSpeechPlays(QByteArray(argv[2]).toInt());
    }
    const bool quick = quickRun();
    const int ringsEach = quick ? 6 : 20;

    MonitorCapture capture;
    if (const QString problem = capture.start(); !problem.isEmpty()) {
        std::printf("ring: could not measure: %s\n", problem.toUtf8().constData());
        return 1;
    }
    for (int i = 0; i < 50 && !capture.flowing(); ++i) {
        waitFor(100);
    }
    if (!capture.flowing()) {
        std::printf("ring: could not measure: parec records nothing from the default sink's monitor\n");
        return 1;
    }
    // An idle sink first delivers in large blocks; the reads keep pace with the clock after that.
    waitFor(3000);

    ProgramFolder folder;
    if (!folder.copyFromBin(QStringLiteral("DoorBell1.wav")) || !folder.isValid()) {
        std::printf("ring: could not measure: %s\n", folder.problem().toUtf8().constData());
        return 1;
    }
    // One cold ring first, then the aligned rings, then the unaligned ones.
    const int sessions = 1 + 2 * ringsEach;
    const QDateTime first = firstSessionOfARun(kSpacingSeconds * sessions + 30);
    const QString day = StoreSchema::kDayCodes.at(first.date().dayOfWeek() % 7);
    std::vector<qint64> startMicros;
    for (int k = 0; k < sessions; ++k) {
        const QDateTime start = first.addSecs(qint64{kSpacingSeconds} * k);
        startMicros.push_back(microsecondsAt(start.date(), start.time()));
        if (!folder.addSession(day, start.time().toString(QStringLiteral("HH:mm:ss")),
                               QStringLiteral("Session %1").arg(k), QStringLiteral("DoorBell1"))) {
            std::printf("ring: could not measure: %s\n", folder.problem().toUtf8().constData());
            return 1;
        }
    }

    SystemClock clock;
    RealServices real(folder.dir());
    auto rig = std::make_unique<RealBell>(real, clock, folder.dir());
    std::vector<std::optional<qint64>> decided(static_cast<std::size_t>(sessions));
    int strayRings = 0;
    // The ring is decided as it starts, ahead of anything the window shows.
    QObject::connect(&rig->bell, &Bell::ringStarted, [&] {
        const qint64 at = realMicroseconds();
        const auto after = std::upper_bound(startMicros.begin(), startMicros.end(), at);
        if (after == startMicros.begin()) {
            ++strayRings;
            return;
        }
        auto& slot = decided[static_cast<std::size_t>(after - startMicros.begin() - 1)];
        if (slot) {
            ++strayRings;
        } else {
            slot = at;
        }
    });
    rig->openWindow();
    MainWindow& window = *rig->window;
    // The popup comes after the tone's second and would only add its page viewer's start to the next
    // ring's time: the window opens it, and it is closed at once.
    QObject::connect(&rig->bell, &Bell::ringOver, &window, [&window] {
        if (BellPopup* popup = window.ringPopup()) {
            popup->closePopup();
        }
    });
    rig->bell.start();

    // The plain tick: a repeating one-second timer, whatever phase it started at. Each
    // unaligned session gets the timer started anew at its own phase, as if the program had been started
    // at an arbitrary moment; the phases are spread evenly over the second, in random order.
    AlignedSecondTimer* aligned = &rig->bell.secondTimer();
    QTimer plain;
    plain.setInterval(1000);
    Bell& bell = rig->bell;
    QObject::connect(&plain, &QTimer::timeout, &bell, [&bell] { bell.tick(); });
    std::mt19937 random(std::random_device{}());
    const double shift = std::uniform_real_distribution<double>(0.0, 1.0)(random);
    std::vector<int> phases;
    for (int j = 0; j < ringsEach; ++j) {
        phases.push_back(static_cast<int>((j + shift) * 1000.0 / ringsEach));
    }
    std::shuffle(phases.begin(), phases.end(), random);
    const qint64 switchAt = startMicros[static_cast<std::size_t>(ringsEach)] + 2'500'000;
    QTimer::singleShot(static_cast<int>(ms(switchAt - realMicroseconds())), Qt::PreciseTimer, &window, [&] {
        aligned->stop();
        for (int j = 0; j < ringsEach; ++j) {
            const qint64 startPlainAt =
                startMicros[static_cast<std::size_t>(1 + ringsEach + j)] - 1'000'000 + phases[j] * 1000;
            QTimer::singleShot(static_cast<int>(ms(startPlainAt - realMicroseconds())), Qt::PreciseTimer,
                               &window, [&plain] { plain.start(); });
        }
    });
    QEventLoop run;
    QTimer::singleShot(static_cast<int>(ms(startMicros.back() + 3'000'000 - realMicroseconds())),
                       Qt::PreciseTimer, &run, &QEventLoop::quit);
    run.exec();
    plain.stop();
    aligned->stop();
    rig.reset();
    waitFor(1000);
    // The same tone on the other ways to play it, and the announcements that stay on Qt's media and
    // speech services, each timed from its call to the first audible sample; the first of each in this
    // process is kept apart.
    const QString tone = folder.dir() + QStringLiteral("DoorBell1.wav");
    std::vector<qint64> serverStarts;
    std::vector<qint64> qtToneStarts;
    std::vector<qint64> bellMp3Starts;
    std::vector<qint64> mp3Starts;
    std::vector<qint64> speechStarts;
    // Each play is ended before the next, so that none is heard in the next one's time.
    auto reference = [&](std::vector<qint64>& starts, const std::function<void()>& play,
                         const std::function<void()>& end = {}) {
        for (int i = 0; i < kReferencePlays; ++i) {
            starts.push_back(realMicroseconds());
            play();
            waitFor(2500);
            if (end) {
                end();
            }
            waitFor(1000);
        }
    };
    reference(serverStarts, [&] { QProcess::startDetached(QStringLiteral("paplay"), {tone}); });
    {
        QtSoundPlayer qtSound(defaultAlertSound());
        reference(qtToneStarts, [&] { qtSound.play(tone); });
    }
    // Each played as soon as it is open, as a ring plays it: the bell's own player first, so that its first
    // MP3 is the process's first.
    const QString mp3 = qEnvironmentVariable("VESMORA_BIN_DIR") + QStringLiteral("/lunch.mp3");
    auto mp3Reference = [&](std::vector<qint64>& starts, MediaPlayer& media) {
        QObject opening;
        QObject::connect(&media, &MediaPlayer::opened, &opening, [&media] { media.play(); });
        reference(
            starts, [&] { media.open(mp3); }, [&] { media.close(); });
    };
    mp3Reference(bellMp3Starts, real.media);
    {
        QtMediaPlayer qtMedia;
        mp3Reference(mp3Starts, qtMedia);
    }
    std::unique_ptr<Voice> voice;
    reference(
        speechStarts,
        [&] {
            voice = real.speech.createVoice();
            voice->speak(QString::fromLatin1(kSpokenText));
        },
        [&] { voice.reset(); });
    std::fprintf(stderr, "rings of an MP3 alone\n");
    const Mp3Rings mp3Run = mp3Rings(capture, quick ? 6 : 20);
    const std::vector<qint64> qtSpeechStarts = qtSpeechStartsInAProcessOfItsOwn(kReferencePlays);
    std::fprintf(stderr, "spoken rings\n");
    const SpokenRun spoken = spokenRings(real, clock, capture, quick ? 6 : 20);
    std::fprintf(stderr, "whole rings, the GUI thread watched\n");
    const StallRun stalls = stallRun(quick ? 3 : 8, quick ? 3 : 10);
    capture.stop();

    Series alignedSeries;
    Series unalignedSeries;
    int unheard = 0;
    int soundBefore = 0;
    std::optional<double> coldDecision;
    std::optional<double> coldAudible;
    std::vector<qint64> readIntervals;
    for (int k = 0; k < sessions; ++k) {
        const qint64 second = startMicros[static_cast<std::size_t>(k)];
        const auto decision = decided[static_cast<std::size_t>(k)];
        const auto heard = capture.firstSoundAfter(second, kListenMicros, kThreshold);
        if (capture.peakBetween(second - 200'000, second) >= kThreshold) {
            ++soundBefore;
        }
        readIntervals.push_back(capture.medianReadInterval(second));
        if (k == 0) {
            if (decision) {
                coldDecision = ms(*decision - second);
            }
            if (heard) {
                coldAudible = ms(*heard - second);
            }
            continue;
        }
        if (!decision || !heard) {
            ++unheard;
            continue;
        }
        Series& series = k <= ringsEach ? alignedSeries : unalignedSeries;
        series.decision.push_back(ms(*decision - second));
        series.audible.push_back(ms(*heard - second));
        series.soundPath.push_back(ms(*heard - *decision));
        const auto call =
            std::find_if(real.sound.calls.begin(), real.sound.calls.end(),
                         [&](const TimedSound::Call& c) { return c.enteredMicros >= *decision; });
        if (call != real.sound.calls.end() && call->enteredMicros < *decision + 500'000) {
            series.inPlay.push_back(ms(call->returnedMicros - call->enteredMicros));
            series.afterPlay.push_back(ms(*heard - call->returnedMicros));
        }
    }

    const Summary aDecision = summarize(alignedSeries.decision);
    const Summary aAudible = summarize(alignedSeries.audible);
    const Summary uDecision = summarize(unalignedSeries.decision);
    const Summary uAudible = summarize(unalignedSeries.audible);
    std::printf(
        "Ring latency: milliseconds from the start of the session's second, the real main window on the "
        "real clock, its opening tone through the real sound service to the null sink's monitor\n");
    ResultTable table({QStringLiteral("Tick"), QStringLiteral("Figure"), QStringLiteral("Rings"),
                       QStringLiteral("Median"), QStringLiteral("p95"), QStringLiteral("Worst")});
    auto row = [&](const QString& tick, const QString& figure, const std::vector<double>& values) {
        const Summary s = summarize(values);
        table.add({tick, figure, QString::number(s.count), fixed(s.median), fixed(s.p95), fixed(s.worst)});
    };
    const QString alignedName = QStringLiteral("aligned (as built)");
    const QString unalignedName = QStringLiteral("unaligned 1000 ms QTimer");
    row(alignedName, QStringLiteral("decision"), alignedSeries.decision);
    row(alignedName, QStringLiteral("audible"), alignedSeries.audible);
    row(alignedName, QStringLiteral("audible - decision"), alignedSeries.soundPath);
    row(alignedName, QStringLiteral("  of it in play()"), alignedSeries.inPlay);
    row(alignedName, QStringLiteral("  of it after play()"), alignedSeries.afterPlay);
    row(unalignedName, QStringLiteral("decision"), unalignedSeries.decision);
    row(unalignedName, QStringLiteral("audible"), unalignedSeries.audible);
    row(unalignedName, QStringLiteral("audible - decision"), unalignedSeries.soundPath);
    row(unalignedName, QStringLiteral("  of it in play()"), unalignedSeries.inPlay);
    row(unalignedName, QStringLiteral("  of it after play()"), unalignedSeries.afterPlay);
    auto ratio = [](double unalignedValue, double alignedValue) {
        return alignedValue > 0 ? fixed(unalignedValue / alignedValue) + QStringLiteral("x")
                                : QStringLiteral("-");
    };
    table.add({QStringLiteral("unaligned / aligned"), QStringLiteral("decision"), QString(),
               ratio(uDecision.median, aDecision.median), ratio(uDecision.p95, aDecision.p95),
               ratio(uDecision.worst, aDecision.worst)});
    table.add({QStringLiteral("unaligned / aligned"), QStringLiteral("audible"), QString(),
               ratio(uAudible.median, aAudible.median), ratio(uAudible.p95, aAudible.p95),
               ratio(uAudible.worst, aAudible.worst)});
    table.print();
    std::printf("The sound path alone (ms from the call to the first audible sample)\n");
    ResultTable path({QStringLiteral("Player"), QStringLiteral("Plays"), QStringLiteral("First"),
                      QStringLiteral("Median"), QStringLiteral("p95"), QStringLiteral("Worst"),
                      QStringLiteral("Median / paplay")});
    auto heardAfter = [&](const std::vector<qint64>& starts) {
        std::vector<double> delays;
        for (const qint64 start : starts) {
            if (const auto heard = capture.firstSoundAfter(start, kListenMicros, kThreshold)) {
                delays.push_back(ms(*heard - start));
            }
        }
        return delays;
    };
    const std::vector<double> serverPaths = heardAfter(serverStarts);
    const double serverMedian = summarize(serverPaths).median;
    auto pathRow = [&](const QString& name, const std::optional<double>& first,
                       const std::vector<double>& values) {
        const Summary s = summarize(values);
        path.add({name, QString::number(s.count), first ? fixed(*first) : QStringLiteral("-"),
                  fixed(s.median), fixed(s.p95), fixed(s.worst), ratio(s.median, serverMedian)});
    };
    // The first play of a reference in this process on its own, the rest as the series.
    auto referenceRow = [&](const QString& name, const std::vector<qint64>& starts) {
        if (starts.empty()) {
            pathRow(name, std::nullopt, {});
            return;
        }
        const std::vector<double> first = heardAfter({starts.front()});
        pathRow(name, first.empty() ? std::nullopt : std::optional(first.front()),
                heardAfter({starts.begin() + 1, starts.end()}));
    };
    std::vector<double> ringPaths = alignedSeries.soundPath;
    ringPaths.insert(ringPaths.end(), unalignedSeries.soundPath.begin(), unalignedSeries.soundPath.end());
    std::optional<double> coldPath;
    if (coldDecision && coldAudible) {
        coldPath = *coldAudible - *coldDecision;
    }
    pathRow(QStringLiteral("the ring's tone: a PulseAudio stream per sound (as built)"), coldPath, ringPaths);
    referenceRow(QStringLiteral("the same tone on Qt Multimedia: a QMediaPlayer per sound"), qtToneStarts);
    pathRow(QStringLiteral("paplay: the sound server alone, its process start included"), std::nullopt,
            serverPaths);
    referenceRow(QStringLiteral("the ring's MP3: libsndfile on a PulseAudio voice (as built)"),
                 bellMp3Starts);
    referenceRow(QStringLiteral("an MP3 announcement on Qt Multimedia (lunch.mp3)"), mp3Starts);
    referenceRow(QStringLiteral("speech as built: flite on a PulseAudio stream per text (\"Assembly\")"),
                 speechStarts);
    referenceRow(QStringLiteral("the same on Qt TextToSpeech, in a process of its own"), qtSpeechStarts);
    path.print();
    std::vector<double> bellMp3First;
    std::vector<double> bellMp3Later;
    if (!bellMp3Starts.empty()) {
        bellMp3First = heardAfter({bellMp3Starts.front()});
        bellMp3Later = heardAfter({bellMp3Starts.begin() + 1, bellMp3Starts.end()});
    }
    const Summary bellMp3 = summarize(bellMp3Later);
    const bool mp3PathMet = bellMp3.count > 0 && bellMp3.median <= 20.0;
    const bool mp3FirstMet = !bellMp3First.empty() && bellMp3First.front() <= 60.0;
    std::printf(
        "Target: the ring's MP3 from the call to its first audible sample, median <= 20 ms: %s; the first "
        "of the process <= 60 ms: %s\n",
        metOrNot(mp3PathMet).toUtf8().constData(), metOrNot(mp3FirstMet).toUtf8().constData());

    std::printf(
        "\nMP3 rings without tones: ms from the start of the session's second, the real bell and window on "
        "the real clock, lunch.mp3 the ring's one sound; paplay playing the same file from a second of "
        "its own between rings\n");
    ResultTable mp3Table({QStringLiteral("Figure"), QStringLiteral("Count"), QStringLiteral("Median"),
                          QStringLiteral("p95"), QStringLiteral("Worst")});
    auto mp3Row = [&](const QString& figure, const std::vector<double>& values) {
        const Summary s = summarize(values);
        mp3Table.add({figure, QString::number(s.count), fixed(s.median), fixed(s.p95), fixed(s.worst)});
    };
    std::vector<double> mp3SoundPath;
    for (std::size_t i = 0; i < mp3Run.audible.size(); ++i) {
        mp3SoundPath.push_back(mp3Run.audible[i] - mp3Run.decision[i]);
    }
    mp3Row(QStringLiteral("ring: decision"), mp3Run.decision);
    mp3Row(QStringLiteral("ring: audible"), mp3Run.audible);
    mp3Row(QStringLiteral("ring: audible - decision"), mp3SoundPath);
    mp3Row(QStringLiteral("ring: of it in open()"), mp3Run.inOpen);
    mp3Row(QStringLiteral("ring: open() to play(), the answer's turn"), mp3Run.openToPlay);
    mp3Row(QStringLiteral("ring: of it after play()"), mp3Run.afterPlay);
    mp3Row(QStringLiteral("paplay: called"), mp3Run.paplayCalled);
    mp3Row(QStringLiteral("paplay: audible"), mp3Run.paplayAudible);
    if (mp3Run.problem.isEmpty()) {
        mp3Table.print();
    } else {
        std::printf("not measured: %s\n", mp3Run.problem.toUtf8().constData());
    }
    const Summary mp3Audible = summarize(mp3Run.audible);
    const Summary paplayAudible = summarize(mp3Run.paplayAudible);
    const bool mp3RingMet = mp3Audible.count > 0 && mp3Audible.median <= 40.0;
    std::printf(
        "Target: an MP3 ring audible within 40 ms of its second (median): %s (paplay from its second: "
        "median %s ms). Rings missed or not heard: %d; rings with sound in the 200 ms before their "
        "second: %d; boxes shown: %lld.\n",
        metOrNot(mp3RingMet).toUtf8().constData(), fixed(paplayAudible.median).toUtf8().constData(),
        mp3Run.unheard, mp3Run.soundBefore, static_cast<long long>(mp3Run.boxes));

    std::printf("Spoken rings: ms from the start of the session's second, no tones, the activity \"%s\" "
                "spoken as the ring's first sound; paplay started by a precise timer at a whole second 2 s "
                "after each\n",
                kSpokenText);
    ResultTable spokenTable({QStringLiteral("Sound"), QStringLiteral("Figure"), QStringLiteral("Rings"),
                             QStringLiteral("Median"), QStringLiteral("p95"), QStringLiteral("Worst")});
    auto spokenRow = [&](const QString& sound, const QString& figure, const std::vector<double>& values) {
        const Summary s = summarize(values);
        spokenTable.add(
            {sound, figure, QString::number(s.count), fixed(s.median), fixed(s.p95), fixed(s.worst)});
    };
    const QString spokenName = QStringLiteral("spoken ring (as built)");
    spokenRow(spokenName, QStringLiteral("decision"), spoken.decision);
    spokenRow(spokenName, QStringLiteral("audible"), spoken.audible);
    spokenRow(spokenName, QStringLiteral("audible - decision"), spoken.afterDecision);
    spokenRow(QStringLiteral("paplay at its second"), QStringLiteral("audible"), spoken.paplayAudible);
    if (spoken.problem.isEmpty()) {
        spokenTable.print();
    } else {
        std::printf("not measured: %s\n", spoken.problem.toUtf8().constData());
    }

    const bool decisionMet = aDecision.count > 0 && aDecision.p95 <= 20.0;
    const bool audibleMet = aAudible.count > 0 && aAudible.median <= 30.0 && aAudible.p95 <= 50.0;
    const bool firstMet = coldAudible && *coldAudible <= 100.0;
    const std::vector<double> speechPaths = heardAfter({speechStarts.begin() + 1, speechStarts.end()});
    const std::vector<double> firstSpeech = heardAfter({speechStarts.front()});
    const Summary speechPath = summarize(speechPaths);
    const Summary spokenAudible = summarize(spoken.audible);
    const bool speechPathMet = speechPath.count > 0 && speechPath.median <= 30.0;
    const bool firstSpeechMet = !firstSpeech.empty() && firstSpeech.front() <= 60.0;
    const bool spokenMet = spokenAudible.count > 0 && spokenAudible.median <= 60.0;
    std::printf("Target decision p95 <= 20 ms (aligned): %s; audible median <= 30 ms and p95 <= 50 ms "
                "(aligned): %s\n",
                metOrNot(decisionMet).toUtf8().constData(), metOrNot(audibleMet).toUtf8().constData());
    std::printf("First ring of the process (not in the series): decision %s ms, audible %s ms (<= 100: %s)\n",
                (coldDecision ? fixed(*coldDecision) : QStringLiteral("-")).toUtf8().constData(),
                (coldAudible ? fixed(*coldAudible) : QStringLiteral("-")).toUtf8().constData(),
                metOrNot(firstMet).toUtf8().constData());
    std::printf("Target speech heard within 30 ms of the call (median): %s ms, %s; the first of the process "
                "within 60 ms: %s ms, %s; a spoken ring heard within 60 ms of its second (median): %s ms, %s "
                "(rings not heard: %d)\n",
                fixed(speechPath.median).toUtf8().constData(), metOrNot(speechPathMet).toUtf8().constData(),
                (firstSpeech.empty() ? QStringLiteral("-") : fixed(firstSpeech.front())).toUtf8().constData(),
                metOrNot(firstSpeechMet).toUtf8().constData(),
                fixed(spokenAudible.median).toUtf8().constData(), metOrNot(spokenMet).toUtf8().constData(),
                spoken.unheard);
    std::sort(readIntervals.begin(), readIntervals.end());
    std::printf(
        "Notes: sessions %d s apart, each with the opening tone DoorBell1 only, so a ring is the tone and "
        "its 1 s wait; the window opens its real popup then, which is closed at once. Audible: first sample "
        "at or above %.0f%% of full scale, timed by the arrival of the recorder's read that holds it "
        "(reads every %.1f ms, median). The unaligned timer is started anew before each of its "
        "sessions at a phase of the second spread evenly over 0-999 ms, in random order. Rings "
        "missed or not heard: %d; rings with sound in the 200 ms before their second: %d; stray "
        "rings: %d; boxes shown: %lld.\n",
        kSpacingSeconds, 100 * kThreshold,
        ms(readIntervals.empty() ? 0 : readIntervals[readIntervals.size() / 2]), unheard, soundBefore,
        strayRings, static_cast<long long>(real.dialogs.records().size()));

    // The GUI thread while whole rings play: each span's ticks together, and where its latest tick fell.
    std::printf("\nThe GUI thread during whole rings: ms by which a %d ms timer on it came late, the real "
                "bell and window on the real services, both tones (DoorBell1, DoorBell2) and an "
                "announcement, then the real popup with its page viewer\n",
                StallProbe::kIntervalMs);
    struct Span {
        double p99 = 0;
        double longest = 0;
        std::size_t ticks = 0;
        int rings = 0;
        std::optional<double> longestAt;
    };
    const auto spanOf = [&](const std::function<bool(const StallRing&)>& take, bool popupPart) {
        Span span;
        std::vector<double> all;
        for (const StallRing& ring : stalls.rings) {
            if (!take(ring)) {
                continue;
            }
            ++span.rings;
            const std::vector<StallProbe::Late>& ticks = popupPart ? ring.popup : ring.sound;
            const qint64 from = popupPart ? ring.soundOverMicros : ring.secondMicros;
            for (const StallProbe::Late& tick : ticks) {
                all.push_back(tick.ms);
                if (!span.longestAt || tick.ms > span.longest) {
                    span.longest = tick.ms;
                    span.longestAt = static_cast<double>(tick.atMicros - from) / 1000.0;
                }
            }
        }
        span.ticks = all.size();
        span.p99 = percentile(all, 0.99);
        return span;
    };
    ResultTable stallTable({QStringLiteral("Span"), QStringLiteral("Rings"), QStringLiteral("Ticks"),
                            QStringLiteral("p99 ms"), QStringLiteral("Longest ms"),
                            QStringLiteral("Longest at ms"), QStringLiteral("Target"),
                            QStringLiteral("Result")});
    const auto within = [](const Span& span) {
        return span.ticks > 0 && span.longest < kStallTargetMs;
    };
    const auto stallRow = [&](const QString& name, const Span& span, bool targeted) {
        stallTable.add({name, span.rings > 0 ? QString::number(span.rings) : QStringLiteral("-"),
                        QString::number(span.ticks), fixed(span.p99), fixed(span.longest),
                        span.longestAt ? fixed(*span.longestAt, 0) : QStringLiteral("-"),
                        targeted ? QStringLiteral("< ") + fixed(kStallTargetMs, 0) : QStringLiteral("-"),
                        targeted ? metOrNot(within(span)) : QStringLiteral("-")});
    };
    const std::vector<double> idleTicks = lateMs(stalls.idle);
    Span idleSpan;
    idleSpan.ticks = idleTicks.size();
    idleSpan.p99 = percentile(idleTicks, 0.99);
    idleSpan.longest = idleTicks.empty() ? 0 : *std::max_element(idleTicks.begin(), idleTicks.end());
    std::vector<Span> bySound;
    for (std::size_t a = 0; a < std::size(kAnnouncements); ++a) {
        bySound.push_back(spanOf([a](const StallRing& ring) { return ring.announcement == a; }, false));
    }
    const Span allSounds = spanOf([](const StallRing&) { return true; }, false);
    const Span popups = spanOf([](const StallRing&) { return true; }, true);
    const bool stallMeasured = stalls.problem.isEmpty();
    const bool stallMet = stallMeasured && within(allSounds);
    const bool popupMet = stallMeasured && within(popups);
    if (stallMeasured) {
        stallRow(QStringLiteral("watch mode, no ring (the probe's own floor)"), idleSpan, false);
        for (std::size_t a = 0; a < std::size(kAnnouncements); ++a) {
            stallRow(QStringLiteral("sound: tones and ") + QString::fromLatin1(kAnnouncements[a].name),
                     bySound[a], true);
        }
        stallRow(QStringLiteral("sound: every ring"), allSounds, true);
        stallRow(QStringLiteral("popup: from the sound's end to %1 s after its page loaded")
                     .arg(kPopupHeldMs / 1000),
                 popups, true);
        stallTable.print();
        std::vector<double> loads;
        for (const StallRing& ring : stalls.rings) {
            if (ring.pageLoadedMs) {
                loads.push_back(*ring.pageLoadedMs);
            }
        }
        const QString errors = stalls.errorDetails.isEmpty()
                                   ? QString()
                                   : QStringLiteral(" (") + stalls.errorDetails.join(QStringLiteral(" / ")) +
                                         QStringLiteral(")");
        std::printf(
            "Target: the GUI thread's longest stall during a ring's sound below %.0f ms: %s; during its "
            "popup's opening: %s. Longest at: ms after the session's second (the sound) or after the "
            "sound's end (the popup). Pages loaded: %d of %d, median %s ms after the sound's end. Rings "
            "whose history holds an error: %d%s; boxes shown: %lld. The media and speech services had been "
            "used in this process before these rings.\n",
            kStallTargetMs, metOrNot(stallMet).toUtf8().constData(), metOrNot(popupMet).toUtf8().constData(),
            static_cast<int>(loads.size()), static_cast<int>(stalls.rings.size()),
            fixed(summarize(loads).median).toUtf8().constData(), stalls.historyErrors,
            errors.toUtf8().constData(), static_cast<long long>(stalls.boxes));
    } else {
        std::printf("not measured: %s\n", stalls.problem.toUtf8().constData());
    }
    const QString stallText =
        stallMeasured
            ? QStringLiteral("; GUI thread's longest stall during a ring's sound %1 ms (< 50: %2; speech %3, "
                             "WAV %4, MP3 %5), p99 %6 ms; during its popup's opening %7 ms (< 50: %8)")
                  .arg(fixed(allSounds.longest), metOrNot(stallMet), fixed(bySound[0].longest),
                       fixed(bySound[1].longest), fixed(bySound[2].longest), fixed(allSounds.p99),
                       fixed(popups.longest), metOrNot(popupMet))
            : QStringLiteral("; GUI thread's stall during a ring not measured: ") + stalls.problem;
    std::fflush(stdout);
    printSummary(
        QStringLiteral("ring"),
        QStringLiteral("aligned decision p95 %1 ms (<= 20: %2), audible median %3 ms and p95 %4 ms "
                       "(<= 30 and 50: %5), first ring audible %6 ms (<= 100: %7); unaligned/aligned "
                       "p95 decision %8, audible %9")
                .arg(fixed(aDecision.p95), metOrNot(decisionMet), fixed(aAudible.median), fixed(aAudible.p95),
                     metOrNot(audibleMet), coldAudible ? fixed(*coldAudible) : QStringLiteral("-"),
                     metOrNot(firstMet), ratio(uDecision.p95, aDecision.p95),
                     ratio(uAudible.p95, aAudible.p95)) +
            QStringLiteral("; MP3 from the call median %1 ms (<= 20: %2), first %3 ms (<= 60: %4), MP3 ring "
                           "audible median %5 ms (<= 40: %6; paplay %7)")
                .arg(fixed(bellMp3.median), metOrNot(mp3PathMet),
                     bellMp3First.empty() ? QStringLiteral("-") : fixed(bellMp3First.front()),
                     metOrNot(mp3FirstMet), fixed(mp3Audible.median), metOrNot(mp3RingMet),
                     fixed(paplayAudible.median)) +
            QStringLiteral(
                "; speech from the call %1 ms median (<= 30: %2), first %3 ms (<= 60: %4); spoken ring "
                "audible %5 ms median (<= 60: %6), paplay at its second %7 ms")
                .arg(fixed(speechPath.median), metOrNot(speechPathMet),
                     firstSpeech.empty() ? QStringLiteral("-") : fixed(firstSpeech.front()),
                     metOrNot(firstSpeechMet), fixed(spokenAudible.median), metOrNot(spokenMet),
                     fixed(summarize(spoken.paplayAudible).median)) +
            stallText);
    return aDecision.count > 0 ? 0 : 1;
}

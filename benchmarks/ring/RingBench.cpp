// Ring latency: how soon after the start of a session's second the real main window decides to ring, and
// how soon its opening tone is heard at the sound server, on the aligned tick as built and on a plain
// repeating one-second tick, in one run.
#include "AlignedSecondTimer.h"
#include "BellRig.h"
#include "DesktopSound.h"
#include "MonitorCapture.h"
#include "PageViews.h"
#include "QtSoundPlayer.h"
#include "Stats.h"
#include "StoreSchema.h"
#include "SystemClock.h"

#include <QApplication>
#include <QEventLoop>
#include <QLocale>
#include <QProcess>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <numeric>
#include <random>

namespace {

constexpr int kSpacingSeconds = 5;
constexpr double kThreshold = 0.01; // -40 dBFS; the idle null sink gives exact zeros
constexpr qint64 kListenMicros = 2'000'000;
constexpr int kReferencePlays = 10;

void waitFor(int milliseconds) {
    QEventLoop loop;
    QTimer::singleShot(milliseconds, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

double ms(qint64 micros) {
    return static_cast<double>(micros) / 1000.0;
}

struct Series {
    std::vector<double> decision;
    std::vector<double> audible;
    std::vector<double> soundPath;
    std::vector<double> inPlay;
    std::vector<double> afterPlay;
};

} // namespace

int main(int argc, char* argv[]) {
    preparePageViews();
    QApplication app(argc, argv);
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
    const int runSeconds = kSpacingSeconds * sessions + 30;
    if (QTime::currentTime().secsTo(QTime(23, 59, 59)) < runSeconds) {
        std::fprintf(stderr, "waiting for the new day so that no ring crosses midnight\n");
        waitFor(QTime::currentTime().msecsTo(QTime(23, 59, 59, 999)) + 3000);
    }
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime first =
        QDateTime(now.date(), QTime(now.time().hour(), now.time().minute(), now.time().second())).addSecs(8);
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
    const AppSettings settings;
    WatchedMain window(real.services(clock), settings, settings.regionalTime(QLocale::system()),
                       folder.dir() + QStringLiteral("vesmora"));
    std::vector<std::optional<qint64>> decided(static_cast<std::size_t>(sessions));
    int strayRings = 0;
    window.onAnnouncement = [&] {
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
    };
    // The popup would only add its own waits after the tone; it is left out.
    window.popupStandIn = [] {
    };

    // The plain tick: a repeating one-second timer, whatever phase it started at. Each
    // unaligned session gets the timer started anew at its own phase, as if the program had been started
    // at an arbitrary moment; the phases are spread evenly over the second, in random order.
    auto* aligned = window.findChild<AlignedSecondTimer*>(QStringLiteral("tmrTrigger"));
    QTimer plain;
    plain.setInterval(1000);
    QObject::connect(&plain, &QTimer::timeout, &window, [&window] { window.tick(); });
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
    // The same tone on the other ways to play it, and the announcements that stay on Qt's media and
    // speech services, each timed from its call to the first audible sample; the first of each in this
    // process is kept apart.
    const QString tone = folder.dir() + QStringLiteral("DoorBell1.wav");
    std::vector<qint64> serverStarts;
    std::vector<qint64> qtToneStarts;
    std::vector<qint64> mp3Starts;
    std::vector<qint64> speechStarts;
    // Each play is ended before the next, so that none is heard in the next one's time. The event loop
    // runs meanwhile, as the program's does: opening a file and speaking answer through it.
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
    // Timed from open(), as a ring's announcement starts: the file plays once it has opened.
    const QMetaObject::Connection playOnceOpened =
        QObject::connect(&real.media, &MediaPlayer::opened, &real.media, [&] { real.media.play(); });
    reference(
        mp3Starts,
        [&] { real.media.open(qEnvironmentVariable("VESMORA_BIN_DIR") + QStringLiteral("/lunch.mp3")); },
        [&] { real.media.close(); });
    QObject::disconnect(playOnceOpened);
    // The voice lives until the next, since letting it go would stop its text.
    std::unique_ptr<Voice> voice;
    reference(speechStarts, [&] {
        voice.reset();
        voice = real.speech.createVoice();
        voice->speak(QStringLiteral("Assembly"));
    });
    voice.reset();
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
    referenceRow(QStringLiteral("an MP3 announcement on Qt Multimedia (lunch.mp3)"), mp3Starts);
    referenceRow(QStringLiteral("speech on Qt TextToSpeech (\"Assembly\")"), speechStarts);
    path.print();

    const bool decisionMet = aDecision.count > 0 && aDecision.p95 <= 20.0;
    const bool audibleMet = aAudible.count > 0 && aAudible.median <= 30.0 && aAudible.p95 <= 50.0;
    const bool firstMet = coldAudible && *coldAudible <= 100.0;
    std::printf("Target decision p95 <= 20 ms (aligned): %s; audible median <= 30 ms and p95 <= 50 ms "
                "(aligned): %s\n",
                metOrNot(decisionMet).toUtf8().constData(), metOrNot(audibleMet).toUtf8().constData());
    std::printf("First ring of the process (not in the series): decision %s ms, audible %s ms (<= 100: %s)\n",
                (coldDecision ? fixed(*coldDecision) : QStringLiteral("-")).toUtf8().constData(),
                (coldAudible ? fixed(*coldAudible) : QStringLiteral("-")).toUtf8().constData(),
                metOrNot(firstMet).toUtf8().constData());
    std::sort(readIntervals.begin(), readIntervals.end());
    std::printf(
        "Notes: sessions %d s apart, each with the opening tone DoorBell1 only; the popup is left out "
        "(OpenBellPopup does nothing), so a ring is the tone and its 1 s wait. Audible: first sample "
        "at or above %.0f%% of full scale, timed by the arrival of the recorder's read that holds it "
        "(reads every %.1f ms, median). The unaligned timer is started anew before each of its "
        "sessions at a phase of the second spread evenly over 0-999 ms, in random order. Rings "
        "missed or not heard: %d; rings with sound in the 200 ms before their second: %d; stray "
        "rings: %d; boxes shown: %lld.\n",
        kSpacingSeconds, 100 * kThreshold,
        ms(readIntervals.empty() ? 0 : readIntervals[readIntervals.size() / 2]), unheard, soundBefore,
        strayRings, static_cast<long long>(real.dialogs.records().size()));
    std::fflush(stdout);
    printSummary(
        QStringLiteral("ring"),
        QStringLiteral("aligned decision p95 %1 ms (<= 20: %2), audible median %3 ms and p95 %4 ms "
                       "(<= 30 and 50: %5), first ring audible %6 ms (<= 100: %7); unaligned/aligned "
                       "p95 decision %8, audible %9")
            .arg(fixed(aDecision.p95), metOrNot(decisionMet), fixed(aAudible.median), fixed(aAudible.p95),
                 metOrNot(audibleMet), coldAudible ? fixed(*coldAudible) : QStringLiteral("-"),
                 metOrNot(firstMet), ratio(uDecision.p95, aDecision.p95), ratio(uAudible.p95, aAudible.p95)));
    return aDecision.count > 0 ? 0 : 1;
}

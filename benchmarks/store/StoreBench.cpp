// The timetable store at scale: a week of 10,000 sessions in the real encrypted file, opened, filtered
// by day, positioned and posted to as the main window does it.
#include "AlignedSecondTimer.h"
#include "Bell.h"
#include "DayFilterModel.h"
#include "EditorPanel.h"
#include "MainWindow.h"
#include "SqlCipherDatabase.h"
#include "Stats.h"
#include "StoreSchema.h"
#include "TimetableModel.h"
#include "TimetableStore.h"

#include "support/FakeServices.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QPushButton>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <deque>
#include <memory>
#include <random>

namespace {

constexpr int kRows = 10000;
constexpr double kSwitchTargetMs = 50;
// Sessions every minute from midnight: about 1,430 a day, so noon lies in the middle of the day.
constexpr int kSessionSpacingSeconds = 60;
const QString kPassword = QStringLiteral("plumx42");

QString str(const char* text) {
    return QString::fromUtf8(text);
}

template <typename Step> double msOf(Step&& step) {
    const auto begin = std::chrono::steady_clock::now();
    step();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
}

QString timeText(int seconds) {
    return QTime(0, 0).addSecs(seconds).toString(QStringLiteral("HH:mm:ss"));
}

// A week of kRows sessions over the seven days, put in one transaction in a shuffled order, as a
// timetable edited over the years holds its rows.
void fillTimetable(const QString& path) {
    const QString problem = StoreSchema::createFile(path, kPassword);
    if (!problem.isEmpty()) {
        fail(QStringLiteral("cannot create %1: %2").arg(path, problem));
    }
    static const char* const subjects[] = {"Mathematics", "Science",   "History", "Geography", "Art",
                                           "Music",       "Languages", "Sports",  "Assembly",  "Break"};
    static const char* const tones[] = {"DoorBell1", "DoorBell2", "BelSekolah",
                                        "notify",    "HandBell1", "HandBell2"};
    std::vector<QVariantList> rows;
    rows.reserve(kRows);
    for (int i = 0; i < kRows; ++i) {
        const int day = i % 7;
        const int session = i / 7;
        const int start = session * kSessionSpacingSeconds;
        const QString activity = QStringLiteral("Period %1: %2, room %3")
                                     .arg(session + 1)
                                     .arg(str(subjects[i % 10]))
                                     .arg(i % 37 + 1);
        const QString media = QStringList{str("T"), str("W"), str("M")}.at(i % 3);
        rows.push_back({StoreSchema::kDayCodes.at(day), timeText(start), timeText(start + 50), activity,
                        str(tones[i % 6]), str(tones[(i + 3) % 6]), media,
                        media == str("T") ? activity : QString(),
                        media == str("W") ? str("assembly.wav") : QString(),
                        media == str("M") ? str("lunch.mp3") : QString()});
    }
    std::mt19937 random(20261214);
    std::shuffle(rows.begin(), rows.end(), random);

    SqlCipherDatabase engine;
    if (engine.open(path, kPassword) != SqlCipherDatabase::OpenResult::Opened) {
        fail(QStringLiteral("cannot open %1: %2").arg(path, engine.lastError()));
    }
    bool ok = engine.exec(QStringLiteral("BEGIN"));
    for (const QVariantList& row : rows) {
        ok = ok &&
             engine.exec(QStringLiteral("INSERT INTO jadual (TheDay, SesStart, SesStop, Activity, Tone1, "
                                        "Tone2, Media, TXT, WAV, MP3) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                         row);
    }
    // Registered already: the start-up does not write an autostart entry.
    ok = ok && engine.exec(QStringLiteral("UPDATE setingan SET HASIL = 'Y' WHERE KODE = 'RunOne'"));
    ok = ok && engine.exec(QStringLiteral("COMMIT"));
    if (!ok) {
        fail(QStringLiteral("cannot fill the timetable: %1").arg(engine.lastError()));
    }
}

QVariant scalarInFile(const QString& path, const QString& sql, const QVariantList& params) {
    SqlCipherDatabase engine;
    QVariant result;
    if (engine.open(path, kPassword) != SqlCipherDatabase::OpenResult::Opened ||
        !engine.query(sql, params, [&](const QVariantList& row) { result = row.value(0); })) {
        fail(QStringLiteral("cannot read %1: %2").arg(path, engine.lastError()));
    }
    return result;
}

// A box the window showed means a step failed, and its figures would not be the store's.
void checkNoBoxes(const FakeDialogs& dialogs, const char* during) {
    if (!dialogs.records().isEmpty()) {
        fail(QStringLiteral("a box was shown during %1: %2")
                 .arg(str(during), dialogs.records().join(str(" / "))));
    }
}

struct Measured {
    QString label;
    std::vector<double> ms;
};

int run(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const bool quick = quickRun();
    const int repetitions = quick ? 5 : 20;

    QTemporaryDir dir;
    if (!dir.isValid()) {
        fail(str("no temporary folder"));
    }
    const QString appDir = dir.path() + QLatin1Char('/');
    const QString path = appDir + StoreSchema::kFileName;
    const double fillMs = msOf([&] { fillTimetable(path); });

    // A deque: the series handed out stay where they are as more are added.
    std::deque<Measured> results;
    auto measure = [&](const QString& label) -> std::vector<double>& {
        results.push_back({label, {}});
        return results.back().ms;
    };

    // The store as the window opens it at start: the file with its key, then the timetable read in the
    // week's order with today's filter.
    {
        FormatSettings formats;
        auto& file = measure(str("open: file and key (TimetableStore::open)"));
        auto& table = measure(str("open: tblJADUAL (read, iWeek order, today's filter)"));
        auto& total = measure(str("open: both"));
        for (int i = 0; i < repetitions; ++i) {
            TimetableStore store;
            TimetableModel timetable(store, formats);
            DayFilterModel days;
            days.setSourceModel(&timetable);
            file.push_back(msOf([&] { store.open(path, kPassword); }));
            // The rows are counted inside: a proxy that no view has asked yet filters when first asked.
            table.push_back(msOf([&] {
                timetable.load();
                days.setDay(str("MON"));
                days.rowCount();
            }));
            total.push_back(file.back() + table.back());
            if (days.rowCount() < kRows / 7) {
                fail(QStringLiteral("Monday has %1 rows").arg(days.rowCount()));
            }
        }

        // The day filter on the model alone, with no view on it: the filter's own share.
        TimetableStore store;
        store.open(path, kPassword);
        TimetableModel timetable(store, formats);
        timetable.load();
        DayFilterModel days;
        days.setSourceModel(&timetable);
        auto& switches = measure(str("day filter switch: DayFilterModel alone (setDayText)"));
        for (int i = 0; i < repetitions; ++i) {
            const QString day = StoreSchema::kDayCodes.at(i % 7);
            int shown = 0;
            switches.push_back(msOf([&] {
                days.setDayText(day);
                shown = days.rowCount();
            }));
            if (shown < kRows / 7) {
                fail(QStringLiteral("the filter %1 shows %2 rows").arg(day).arg(shown));
            }
        }
    }

    // The real window on fakes, started on a Monday at noon.
    FakeServices fakes;
    QDir().mkpath(fakes.machineAutoStart());
    const QDateTime noon(QDate(2026, 12, 14), QTime(12, 0));
    fakes.clock.set(noon);
    std::unique_ptr<Bell> bell;
    std::unique_ptr<MainWindow> window;
    auto& startUps = measure(str("open: window start-up on fakes (Bell, MainWindow, startDay)"));
    for (int i = 0; i < repetitions; ++i) {
        window.reset();
        bell.reset();
        startUps.push_back(msOf([&] {
            bell = std::make_unique<Bell>(fakes.clock, fakes.sound, fakes.media, fakes.speech,
                                          ProgramFolders::portable(appDir), kPassword);
            window = std::make_unique<MainWindow>(*bell, fakes.services(), AppSettings{}, RegionalTime{},
                                                  appDir + str("vesmora"));
            bell->start();
        }));
        // The fake clock stands still; the bell is driven by hand.
        bell->secondTimer().stop();
        QCoreApplication::processEvents();
    }
    checkNoBoxes(fakes.dialogs, "the start-up");
    DayFilterModel& days = window->days();
    auto currentSession = [&]() -> const Session& {
        const Session* current = window->editor().currentSession();
        if (!current) {
            fail(str("the window shows no session"));
        }
        return *current;
    };

    // The positioning at noon, in the middle of Monday's rows, from the first of the day.
    auto& positions = measure(str("positioning at 12:00 of ~1,430 rows (skipPassedSessions)"));
    for (int i = 0; i < repetitions; ++i) {
        // Back in watch mode at midnight, the bell's cursor stands on the day's first session again.
        fakes.clock.set(QDateTime(noon.date(), QTime(0, 0)));
        window->toggleEditMode();
        window->toggleEditMode();
        fakes.clock.set(noon);
        QCoreApplication::processEvents();
        if (bell->scheduler().nextIndex() != 0) {
            fail(QStringLiteral("the positioning starts at session %1").arg(bell->scheduler().nextIndex()));
        }
        positions.push_back(msOf([&] {
            bell->placeCursorAtNow();
            QCoreApplication::processEvents();
        }));
        const RingScheduler& scheduler = bell->scheduler();
        const QTime at = scheduler.dayOver() ? QTime() : scheduler.sessions().at(scheduler.nextIndex()).start;
        if (at != QTime(12, 0) || currentSession().start != at) {
            fail(QStringLiteral("the positioning stopped at %1, the window shows %2")
                     .arg(at.toString(), currentSession().start.toString()));
        }
    }

    // Edit mode's day box, each switch to another day, as when a day is picked from its list.
    window->toggleEditMode();
    if (window->isWatching()) {
        fail(str("edit mode did not begin"));
    }
    auto* cbDay = window->findChild<QComboBox*>(str("cbDay"));
    auto& daySwitches = measure(str("day filter switch: edit mode's cbDay, shown"));
    for (int i = 0; i < repetitions; ++i) {
        const QString day = StoreSchema::kDayCodes.at(i % 7);
        daySwitches.push_back(msOf([&] {
            cbDay->setEditText(day);
            QCoreApplication::processEvents();
        }));
        if (days.rowCount() < kRows / 7 || currentSession().day != day) {
            fail(QStringLiteral("the filter %1 shows %2 rows").arg(day).arg(days.rowCount()));
        }
    }
    auto& allSwitches = measure(str("filter switch to \"all\" (10,000 rows shown)"));
    for (int i = 0; i < repetitions; ++i) {
        cbDay->setEditText(str("TUE"));
        QCoreApplication::processEvents();
        allSwitches.push_back(msOf([&] {
            cbDay->setEditText(str("all"));
            QCoreApplication::processEvents();
        }));
        if (days.rowCount() != kRows) {
            fail(QStringLiteral("\"all\" shows %1 rows").arg(days.rowCount()));
        }
    }
    checkNoBoxes(fakes.dialogs, "the day filter");

    // A post of one changed field, written through to the file before it returns.
    cbDay->setEditText(str("WED"));
    QCoreApplication::processEvents();
    window->editor().showRow(700);
    TimetableModel& timetable = window->timetable();
    const int row = days.mapToSource(days.index(window->editor().currentRow(), 0)).row();
    auto& posts = measure(str("post: TimetableModel edit, Activity changed, post (durable)"));
    QString posted;
    for (int i = 0; i < repetitions; ++i) {
        posted = QStringLiteral("Changed activity %1").arg(i);
        posts.push_back(msOf([&] {
            timetable.edit(row);
            timetable.setFieldText(row, TimetableModel::Activity, posted);
            timetable.post();
            QCoreApplication::processEvents();
        }));
    }
    checkNoBoxes(fakes.dialogs, "the posts");
    // Read back through a connection of its own: the post is in the file, not only in the window.
    if (scalarInFile(path, str("SELECT COUNT(*) FROM jadual WHERE Activity = ?"), {posted}).toInt() != 1) {
        fail(str("the posted row is not in the file"));
    }
    window.reset();
    bell.reset();

    const qint64 fileKb = QFileInfo(path).size() / 1024;
    std::printf("Store at scale: %d sessions over 7 days, %lld KiB encrypted file (made in %.0f ms), %d runs "
                "each, platform %s%s\n",
                kRows, static_cast<long long>(fileKb), fillMs, repetitions,
                QGuiApplication::platformName().toUtf8().constData(), quick ? ", quick mode" : "");
    ResultTable table({str("Operation"), str("runs"), str("median ms"), str("p95 ms"), str("worst ms")});
    Summary switchSummary;
    Summary openSummary;
    Summary positionSummary;
    Summary postSummary;
    for (const Measured& m : results) {
        const Summary s = summarize(m.ms);
        table.add(
            {m.label, QString::number(s.count), fixed(s.median, 2), fixed(s.p95, 2), fixed(s.worst, 2)});
        if (m.ms.data() == daySwitches.data()) {
            switchSummary = s;
        } else if (m.ms.data() == startUps.data()) {
            openSummary = s;
        } else if (m.ms.data() == positions.data()) {
            positionSummary = s;
        } else if (m.ms.data() == posts.data()) {
            postSummary = s;
        }
    }
    table.print();
    const bool met = switchSummary.p95 <= kSwitchTargetMs;
    std::printf("Target: a day filter switch on %d rows within %.0f ms (p95): %s (p95 %s ms)\n", kRows,
                kSwitchTargetMs, metOrNot(met).toUtf8().constData(),
                fixed(switchSummary.p95, 2).toUtf8().constData());
    printSummary(str("store"),
                 QStringLiteral(
                     "10,000 rows: day filter switch p95 %1 ms (target %2 ms: %3), window open median %4 ms, "
                     "positioning median %5 ms, post median %6 ms")
                     .arg(fixed(switchSummary.p95, 2), fixed(kSwitchTargetMs, 0), metOrNot(met),
                          fixed(openSummary.median, 1), fixed(positionSummary.median, 2),
                          fixed(postSummary.median, 2)));
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    try {
        return run(argc, argv);
    } catch (const Failure& failure) {
        return failed(QStringLiteral("store"), failure);
    }
}

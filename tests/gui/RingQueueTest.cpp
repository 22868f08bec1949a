// The bell's rings one at a time on the event loop: sessions due together or during a ring, changes
// another program makes while the bell runs, and a file another program holds.
#include "MainWindowHarness.h"

#include "Calendar.h"
#include "Errors.h"
#include "TimetableStore.h"

#include "support/HeldFile.h"
#include "support/QtPrinters.h"

#include <QFile>
#include <QProcess>
#include <QTableView>

#include <gtest/gtest.h>

namespace {

using H = MainWindowHarness;

QString str(const char* text) {
    return QString::fromUtf8(text);
}

void makeFiles(const TempStore& store, std::initializer_list<const char*> names) {
    for (const char* name : names) {
        QFile file(store.dir() + str(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << name;
    }
}

struct SameStartCase {
    const char* name;
    const char* media; // of the first session
    const char* day;
    QTime first;
    QTime second; // the one sharing the start, or the one a second later
};

class SameStart : public ::testing::TestWithParam<SameStartCase> {};

TEST_P(SameStart, EachRingsOnceInOrderNoneInsideAnother) {
    const SameStartCase& c = GetParam();
    H h;
    makeFiles(h.store, {"DoorBell1.wav", "notify.wav", "hello.wav", "lunch.mp3"});
    const QString nextDay = str(c.day) == str("SUN") ? str("MON") : str(c.day);
    h.store.exec(str("INSERT INTO jadual (TheDay, SesStart, Activity, Tone1, Media, WAV, MP3, Tone2) "
                     "VALUES (?, ?, 'First', 'DoorBell1', ?, 'hello.wav', 'lunch.mp3', 'notify')"),
                 {str(c.day), c.first.toString(str("HH:mm:ss")), str(c.media)});
    h.store.exec(str("INSERT INTO jadual (TheDay, SesStart, Activity, Tone1, Media, Tone2) "
                     "VALUES (?, ?, 'Second', 'DoorBell1', 'T', 'notify')"),
                 {nextDay, c.second.toString(str("HH:mm:ss"))});
    // Sunday is the day before monday().
    const int dayOffset = str(c.day) == str("SUN") ? -1 : 0;
    h.start(QDateTime(H::monday().addDays(dayOffset), c.first.addSecs(-2)));
    QStringList events;
    QObject::connect(h.bell.get(), &Bell::ringStarted, [&](const Session& s, const Session&) {
        EXPECT_FALSE(events.size() % 2) << "a ring began inside another";
        events << str("start ") + s.activity;
    });
    QObject::connect(h.bell.get(), &Bell::ringOver,
                     [&](const Session& s, const Session&) { events << str("over ") + s.activity; });
    h.runUntil(QDateTime(H::monday().addDays(dayOffset), c.first).addSecs(60));

    EXPECT_EQ(events,
              QStringList({str("start First"), str("over First"), str("start Second"), str("over Second")}));
    const std::vector<RingRecord> history = h.bell->store().history();
    QStringList rang;
    for (const RingRecord& record : history) {
        rang << record.activity + QLatin1Char(' ') + outcomeText(record.outcome);
    }
    // Newest first.
    EXPECT_EQ(rang, QStringList({str("Second rang"), str("First rang")}));
    ASSERT_EQ(history.size(), 2u);
    EXPECT_GE(history[0].at, history[1].at);
    EXPECT_GT(history[0].lateMs, 0) << "the second waited for the first, and its record says how long";
    EXPECT_TRUE(history[1].detail.contains(str("DoorBell1.wav"))) << history[1].detail.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SameStart,
    ::testing::Values(SameStartCase{"Mp3First", "M", "MON", QTime(8, 0), QTime(8, 0)},
                      SameStartCase{"WavFirst", "W", "MON", QTime(8, 0), QTime(8, 0)},
                      SameStartCase{"SpeechFirst", "T", "MON", QTime(8, 0), QTime(8, 0)},
                      SameStartCase{"SpeechThenOneSecondLater", "T", "MON", QTime(8, 0), QTime(8, 0, 1)},
                      SameStartCase{"SundayNightIntoMonday", "T", "SUN", QTime(23, 59, 59), QTime(0, 0)}),
    [](const auto& info) { return std::string(info.param.name); });

struct WaitCase {
    const char* name;
    const char* media;
};

class EveryWait : public ::testing::TestWithParam<WaitCase> {};

// Every wait of a ring is a step of the event loop: an event posted then is handled while it rings.
TEST_P(EveryWait, HandsTheThreadBackToTheEventLoop) {
    H h;
    makeFiles(h.store, {"DoorBell1.wav", "notify.wav", "hello.wav", "lunch.mp3"});
    h.store.exec(
        str("INSERT INTO jadual (TheDay, SesStart, Activity, Tone1, Media, WAV, MP3, Tone2) "
            "VALUES ('MON', '08:00:00', 'Assembly', 'DoorBell1', ?, 'hello.wav', 'lunch.mp3', 'notify')"),
        {str(GetParam().media)});
    h.start(H::at(0, 7, 59, 59));
    h.tickAt(H::at(0, 8, 0));
    int waits = 0;
    while (h.bell->isRinging()) {
        bool handled = false;
        QMetaObject::invokeMethod(
            h.window.get(), [&] { handled = true; }, Qt::QueuedConnection);
        H::deliverPosted();
        EXPECT_TRUE(handled) << "at wait " << waits;
        EXPECT_TRUE(h.bell->isRinging()) << "the ring went on without its wait";
        ASSERT_TRUE(h.clock.runNext()) << "a ring under way with nothing to wait for";
        ++waits;
    }
    EXPECT_EQ(waits, 3) << "the opening tone's, the announcement's, the closing tone's";
    EXPECT_TRUE(h.window->ringPopup());
}

INSTANTIATE_TEST_SUITE_P(Media, EveryWait,
                         ::testing::Values(WaitCase{"Speech", "T"}, WaitCase{"Wav", "W"},
                                           WaitCase{"Mp3", "M"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RingQueueTest, AVoiceThatNeverAnswersIsGivenUpAndTheRingEnds) {
    H h;
    h.speech.speakHangs = true;
    h.store.addSession(str("MON"), str("08:00:00"), str("Assembly"), str("T"));
    h.start(H::at(0, 7, 59, 59));
    h.tickAt(H::at(0, 8, 0));
    ASSERT_TRUE(h.bell->isRinging());
    h.runUntil(H::at(0, 8, 3));
    EXPECT_FALSE(h.bell->isRinging());
    const std::vector<RingRecord> history = h.bell->store().history();
    ASSERT_EQ(history.size(), 1u);
    EXPECT_TRUE(history[0].detail.contains(str("the voice did not answer")))
        << history[0].detail.toStdString();
}

TEST(RingQueueTest, ASoundNotHeardIsSaidSoInTheHistory) {
    H h;
    makeFiles(h.store, {"DoorBell1.wav", "notify.wav"});
    h.sound.notHeard = str("Connection refused");
    h.store.addSession(str("MON"), str("08:00:00"), str("Assembly"), str(""));
    h.start(H::at(0, 7, 59, 59));
    h.tickAt(H::at(0, 8, 0));
    h.finishRings();
    const std::vector<RingRecord> history = h.bell->store().history();
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(history[0].detail, str("DoorBell1.wav, notify.wav; error: DoorBell1.wav not heard: Connection "
                                     "refused; error: notify.wav not heard: Connection refused"));
}

// Another program's changes: a session added, today marked off, while the bell runs.
TEST(RingQueueTest, ChangesAnotherProgramMakesCountTheSameDay) {
    H h;
    h.store.addSession(str("MON"), str("09:00:00"), str("Assembly"), str(""));
    h.store.addSession(str("MON"), str("11:00:00"), str("Science"), str(""));
    RecordingMain& w = h.start(H::at(0, 8, 59, 58));
    h.runUntil(H::at(0, 9, 0, 5));
    ASSERT_EQ(h.rungActivities(), std::vector<QString>{str("Assembly")});

    h.store.addSession(str("MON"), str("09:30:00"), str("Added elsewhere"), str(""));
    h.runUntil(H::at(0, 9, 0, 7));
    EXPECT_EQ(h.text("dbeNextActivity"), str("Added elsewhere")) << "taken at the next tick";
    EXPECT_EQ(w.findChild<QTableView*>(str("DBGrid1"))->model()->rowCount(), 3) << "the grid follows";
    h.runUntil(H::at(0, 9, 31));
    EXPECT_EQ(h.rungActivities(), (std::vector<QString>{str("Assembly"), str("Added elsewhere")}))
        << "nothing rung rings again";

    {
        TimetableStore elsewhere;
        elsewhere.open(h.store.path(), TempStore::password());
        elsewhere.markDays(H::monday(), H::monday(), CalendarCodes::kOff, str("Flood"));
    }
    h.runUntil(H::at(0, 9, 31, 2));
    EXPECT_EQ(w.todayCode(), CalendarCodes::kOff);
    EXPECT_EQ(h.text("dbeNextActivity"), str("Flood"));
    h.runUntil(H::at(0, 12, 0));
    EXPECT_EQ(h.rungActivities().size(), 2u) << "a day marked off rings no more";
    EXPECT_EQ(h.bell->store().history().front().outcome, RingOutcome::kDayOff);
}

// A day that has no session to ring or pass over says why in the history, once, whatever its code.
TEST(RingQueueTest, ADayThatRingsNothingSaysWhyOnceInTheHistory) {
    H h;
    for (const char* day : {"MON", "TUE", "WED", "THU", "FRI"}) {
        h.store.addSession(str(day), str("09:00:00"), str(day) + str(" lesson"), str(""));
    }
    {
        TimetableStore calendar;
        calendar.open(h.store.path(), TempStore::password());
        calendar.markDays(H::monday(), H::monday(), str("EXMA"), str("Mock exams"));
        calendar.markDays(H::monday().addDays(1), H::monday().addDays(1), str("off"),
                          str("Typed in lower case"));
        calendar.markDays(H::monday().addDays(5), H::monday().addDays(5), CalendarCodes::kOff,
                          str("Open day"));
    }
    h.start(H::at(0, 8, 0));
    // Started again the same day: told already.
    h.window.reset();
    h.bell.reset();
    h.start(H::at(0, 8, 30));
    h.tickAt(H::at(1, 0, 0, 1));
    h.tickAt(H::at(2, 8, 0));
    {
        TimetableStore elsewhere;
        elsewhere.open(h.store.path(), TempStore::password());
        elsewhere.markDays(H::monday().addDays(2), H::monday().addDays(2), str("EXMA"), QString());
    }
    h.tickAt(H::at(2, 8, 30));
    h.tickAt(H::at(2, 8, 31));
    h.tickAt(H::at(5, 0, 0, 1));
    h.tickAt(H::at(6, 0, 0, 1));
    h.tickAt(H::at(6, 9, 0));
    EXPECT_TRUE(h.rungActivities().empty());

    QStringList history;
    for (const RingRecord& record : h.bell->store().history()) {
        history << QStringList{record.at.toString(Qt::ISODate),
                               record.start.toString(),
                               record.day,
                               record.activity,
                               outcomeText(record.outcome),
                               QString::number(record.lateMs),
                               record.detail}
                       .join(QLatin1Char('|'));
    }
    EXPECT_EQ(history, (QStringList{
                           str("2026-12-20T00:00:01||SUN||no-sessions|0|No session has the day code SUN."),
                           str("2026-12-19T00:00:01||OFF||day-off|0|Open day"),
                           str("2026-12-16T08:30:00||EXMA||no-sessions|0|No session has the day code EXMA."),
                           str("2026-12-15T00:00:01||off||no-sessions|0|No session has the day code off."),
                           str("2026-12-14T08:00:00||EXMA||no-sessions|0|No session has the day code EXMA."),
                       }));
}

TEST(RingQueueTest, AChangeMadeElsewhereInEditModeCountsWhenItEnds) {
    H h;
    h.store.addSession(str("MON"), str("09:00:00"), str("Assembly"), str(""));
    RecordingMain& w = h.start(H::at(0, 8, 50));
    w.toggleEditMode();
    h.store.addSession(str("MON"), str("09:10:00"), str("Added elsewhere"), str(""));
    h.runUntil(H::at(0, 8, 51));
    EXPECT_EQ(h.bell->sessions().size(), 1u) << "edit mode holds the day as it was";
    w.toggleEditMode();
    ASSERT_TRUE(w.isWatching());
    EXPECT_EQ(h.bell->sessions().size(), 2u);
    EXPECT_EQ(w.timetable().rowCount(), 2) << "the form's rows too";
    h.runUntil(H::at(0, 9, 11));
    EXPECT_EQ(h.rungActivities(), (std::vector<QString>{str("Assembly"), str("Added elsewhere")}));
}

TEST(RingQueueTest, AStartUnderAnotherProgramsLockIsTriedAgainUntilTheFileOpens) {
    H h;
    h.store.addSession(str("MON"), str("08:01:00"), str("Assembly"), str(""));
    QProcess holder;
    // Longer than the store waits for it.
    ASSERT_NO_FATAL_FAILURE(holdFile(holder, h.store, "whole", 4500));
    RecordingMain& w = h.start(H::at(0, 8, 0));
    ASSERT_EQ(h.dialogs.records().size(), 1);
    EXPECT_TRUE(h.dialogs.records().front().startsWith(str("notice: vesmora: "))) << "nobody has to click it";
    EXPECT_TRUE(h.dialogs.records().front().contains(str("database is locked")))
        << h.dialogs.records().front().toStdString();
    EXPECT_FALSE(w.timetable().isLoaded());
    ASSERT_TRUE(holder.waitForFinished(30000));
    h.runUntil(H::at(0, 8, 0, 10));
    EXPECT_TRUE(w.timetable().isLoaded()) << "tried again ten seconds on";
    h.runUntil(H::at(0, 8, 1, 1));
    EXPECT_EQ(h.rungActivities(), std::vector<QString>{str("Assembly")});
}

TEST(RingQueueTest, RingsUnderAnotherProgramsWriteLockWaitToBeWrittenEachOnce) {
    H h;
    h.store.addSession(str("MON"), str("08:00:00"), str("Assembly"), str(""));
    h.store.addSession(str("MON"), str("08:00:02"), str("Roll call"), str(""));
    h.start(H::at(0, 7, 59, 59));
    h.bell->store().setBusyTimeout(100);
    QProcess holder;
    ASSERT_NO_FATAL_FAILURE(holdFile(holder, h.store, "write", 1500));
    h.runUntil(H::at(0, 8, 0, 3));
    EXPECT_EQ(h.rungActivities().size(), 2u) << "the bell rings while the file is held";
    EXPECT_EQ(h.bell->unwrittenRecords(), 2);
    ASSERT_TRUE(holder.waitForFinished(30000));
    h.runUntil(H::at(0, 8, 0, 20));
    EXPECT_EQ(h.bell->unwrittenRecords(), 0);
    QStringList rang;
    for (const RingRecord& record : h.bell->store().history()) {
        rang << record.activity;
    }
    EXPECT_EQ(rang, QStringList({str("Roll call"), str("Assembly")}));
}

} // namespace

#include "RingScheduler.h"

#include "support/QtPrinters.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include <vector>

namespace {

// The clock runs a second at a time from `from` to `to` on the real time line, so that the wall clock
// skips or repeats an hour where the zone does; a run starting elsewhere than the last one ended is
// the clock set there.
struct ClockRun {
    // Both ends are ticked, so a run from 07:59:59 to 08:00:10 makes twelve ticks.
    const char* from; // "yyyy-MM-dd HH:mm:ss", wall time in the case's zone
    const char* to;
};

struct Case {
    const char* name;
    const char* zone;
    // The day's starts in the order they ring; "" for a session without a start.
    std::vector<const char*> starts;
    // The bell starts here, passing over the sessions already begun.
    const char* startedAt;
    std::vector<ClockRun> runs;
    // "HH:mm:ss=N": at that wall time session N (from 0) rang.
    std::vector<const char*> rings;
    // "HH:mm:ss=N reason": at that wall time session N was passed over, for that reason.
    std::vector<const char*> misses = {};
    // Handed to startDay; the sessions of such a day are then expected among the misses with the
    // reason day-off, and none among the rings.
    bool dayOff = false;
};

QDateTime wallTime(const char* text, const QTimeZone& zone) {
    QDateTime at = QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // Setting the zone after parsing keeps the date and time fields and reads them as wall time in
    // that zone. Converting to the zone instead would shift the hour.
    at.setTimeZone(zone);
    return at;
}

std::vector<Session> sessionsAt(const std::vector<const char*>& starts) {
    std::vector<Session> sessions;
    for (const char* start : starts) {
        Session session;
        session.day = QStringLiteral("MON");
        // An empty text parses to an invalid QTime, which stands for a session without a start.
        session.start = QTime::fromString(QString::fromLatin1(start), QStringLiteral("HH:mm:ss"));
        // The activity is the session's position, taken before the push, so the first is "0" and
        // the expected texts can name sessions by number.
        session.activity = QString::number(sessions.size());
        sessions.push_back(session);
    }
    return sessions;
}

class RingSchedulerCases : public testing::TestWithParam<Case> {};

TEST_P(RingSchedulerCases, RingsEachSessionOnceAtItsTime) {
    const Case& c = GetParam();
    const QTimeZone zone(QByteArray(c.zone));
    ASSERT_TRUE(zone.isValid()) << c.zone;
    RingScheduler scheduler;
    const QDateTime started = wallTime(c.startedAt, zone);
    scheduler.startDay(started.date(), sessionsAt(c.starts), c.dayOff);
    QStringList missed;
    const auto noteMisses = [&](const QDateTime& now, const RingScheduler::Misses& misses) {
        for (const RingScheduler::Miss& miss : misses) {
            missed << now.time().toString(QStringLiteral("HH:mm:ss")) + QLatin1Char('=') +
                          miss.session.activity + QLatin1Char(' ') + outcomeText(miss.reason);
        }
    };
    noteMisses(started, scheduler.skipPassedSessions(started));

    QStringList rang;
    for (const ClockRun& run : c.runs) {
        const QDateTime end = wallTime(run.to, zone);
        for (QDateTime now = wallTime(run.from, zone); now <= end; now = now.addSecs(1)) {
            const RingScheduler::Tick tick = scheduler.tick(now);
            ASSERT_FALSE(tick.newDay) << now.toString(Qt::ISODate).toStdString();
            if (tick.ring) {
                rang << now.time().toString(QStringLiteral("HH:mm:ss")) + QLatin1Char('=') +
                            tick.ring->activity;
            }
            noteMisses(now, tick.missed);
        }
    }
    const auto listed = [](const std::vector<const char*>& texts) {
        QStringList list;
        for (const char* text : texts) {
            list << QString::fromLatin1(text);
        }
        return list;
    };
    EXPECT_EQ(rang, listed(c.rings));
    EXPECT_EQ(missed, listed(c.misses));
    EXPECT_EQ(scheduler.dayOver(), c.dayOff || scheduler.nextIndex() == static_cast<int>(c.starts.size()));
}

// The grace is sixty seconds inclusive: for a start of 08:00:00 a tick at 08:01:00 rings and one
// at 08:01:01 reports too-late. With the clock set forward to 10:00:00, a start of 09:59:30 is
// thirty seconds late and rings at once. Setting the clock back from 08:40:00 to 08:20:00 rings
// 08:30:00 again, whereas the hour repeated at the end of summer time does not. A start of
// 02:30:00 inside the skipped hour rings at 03:00:00 and pushes the session due then to the next
// tick.
const Case kCases[] = {
    {"AtTheStartSecond",
     "UTC",
     {"08:00:00", "08:45:00"},
     "2026-12-14 07:59:00",
     {{"2026-12-14 07:59:00", "2026-12-14 09:00:00"}},
     {"08:00:00=0", "08:45:00=1"}},
    {"EqualStartsRingAtTheNextTicks",
     "UTC",
     {"08:00:00", "08:00:00", "08:00:00"},
     "2026-12-14 07:59:59",
     {{"2026-12-14 07:59:59", "2026-12-14 08:00:10"}},
     {"08:00:00=0", "08:00:01=1", "08:00:02=2"}},
    {"WithoutAStartNeverRings",
     "UTC",
     {"", "08:00:00"},
     "2026-12-14 07:00:00",
     {{"2026-12-14 07:00:00", "2026-12-14 08:00:05"}},
     {"08:00:00=1"}},
    {"StartedAfterASessionBeganItIsPassedOver",
     "UTC",
     {"08:00:00", "08:00:30"},
     "2026-12-14 08:00:30",
     {{"2026-12-14 08:00:30", "2026-12-14 08:02:00"}},
     {"08:00:30=1"},
     {"08:00:30=0 passed-at-start"}},
    {"ATickSixtySecondsLateStillRings",
     "UTC",
     {"08:00:00"},
     "2026-12-14 07:59:00",
     {{"2026-12-14 07:59:00", "2026-12-14 07:59:59"}, {"2026-12-14 08:01:00", "2026-12-14 08:02:00"}},
     {"08:01:00=0"}},
    {"ATickSixtyOneSecondsLateNeverRings",
     "UTC",
     {"08:00:00", "08:01:30"},
     "2026-12-14 07:59:00",
     {{"2026-12-14 07:59:00", "2026-12-14 07:59:59"}, {"2026-12-14 08:01:01", "2026-12-14 08:02:00"}},
     {"08:01:30=1"},
     {"08:01:01=0 too-late"}},
    {"ClockSetForwardPassesOverWhatIsMoreThanTheGraceLate",
     "UTC",
     {"08:00:00", "09:59:30", "10:30:00"},
     "2026-12-14 07:00:00",
     {{"2026-12-14 07:00:00", "2026-12-14 07:30:00"}, {"2026-12-14 10:00:00", "2026-12-14 11:00:00"}},
     {"10:00:00=1", "10:30:00=2"},
     {"10:00:00=0 too-late"}},
    {"ClockSetBackRingsFromTheNewTimeAgain",
     "UTC",
     {"08:00:00", "08:30:00", "09:00:00"},
     "2026-12-14 07:59:00",
     {{"2026-12-14 07:59:00", "2026-12-14 08:40:00"}, {"2026-12-14 08:20:00", "2026-12-14 09:05:00"}},
     {"08:00:00=0", "08:30:00=1", "08:30:00=1", "09:00:00=2"}},
    // Summer time begins at 02:00 CET: the wall clock goes from 01:59:59 to 03:00:00.
    {"TheSkippedHourRingsAtOnceWhenItEnds",
     "Europe/Berlin",
     {"01:59:30", "02:30:00", "03:00:00", "03:10:00"},
     "2026-03-29 01:59:00",
     {{"2026-03-29 01:59:00", "2026-03-29 03:20:00"}},
     {"01:59:30=0", "03:00:00=1", "03:00:01=2", "03:10:00=3"}},
    // Summer time ends at 03:00 CEST: the wall clock goes from 02:59:59 back to 02:00:00.
    {"TheRepeatedHourRingsNothingTwice",
     "Europe/Berlin",
     {"02:30:00", "03:15:00"},
     "2026-10-25 01:50:00",
     {{"2026-10-25 01:50:00", "2026-10-25 03:20:00"}},
     {"02:30:00=0", "03:15:00=1"}},
    {"ADayOffRingsNothingAndPassesEachAtItsTime",
     "UTC",
     {"08:00:00", "", "09:00:00", "09:00:00"},
     "2026-12-14 08:30:00",
     {{"2026-12-14 08:30:00", "2026-12-14 10:00:00"}},
     {},
     {"08:30:00=0 day-off", "09:00:00=2 day-off", "09:00:00=3 day-off"},
     true},
    {"ADayOffOverTheSkippedHour",
     "Europe/Berlin",
     {"01:30:00", "02:30:00", "03:30:00"},
     "2026-03-29 00:00:00",
     {{"2026-03-29 00:00:00", "2026-03-29 04:00:00"}},
     {},
     {"01:30:00=0 day-off", "03:00:00=1 day-off", "03:30:00=2 day-off"},
     true},
    {"ADayOffOverTheRepeatedHourPassesEachOnce",
     "Europe/Berlin",
     {"02:30:00"},
     "2026-10-25 01:50:00",
     {{"2026-10-25 01:50:00", "2026-10-25 03:20:00"}},
     {},
     {"02:30:00=0 day-off"},
     true},
};

INSTANTIATE_TEST_SUITE_P(Cases, RingSchedulerCases, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) {
                             // GoogleTest takes only letters, digits and underscores in these
                             // names and needs them to be unique, so each case name is a single
                             // word.
                             return std::string(info.param.name);
                         });

TEST(RingScheduler, ANewDateIsANewDayBeforeAnythingRings) {
    RingScheduler scheduler;
    const QDateTime monday(QDate(2026, 12, 14), QTime(23, 59, 59), QTimeZone::utc());
    scheduler.startDay(monday.date(), sessionsAt({"00:00:00"}));
    scheduler.skipPassedSessions(monday);
    // This tick is 00:00:00 on the 15th and equals the session's start, yet only the new date is
    // reported, because the sessions held are still those of the 14th.
    const RingScheduler::Tick tick = scheduler.tick(monday.addSecs(1));
    EXPECT_TRUE(tick.newDay);
    EXPECT_FALSE(tick.ring);
    // The new day's sessions from midnight on ring once it has been started.
    scheduler.startDay(monday.date().addDays(1), sessionsAt({"00:00:00"}));
    scheduler.skipPassedSessions(monday.addSecs(1));
    // The same instant is ticked a second time. A caller can thus start the new day and tick again
    // at once without losing a session due at midnight.
    const RingScheduler::Tick next = scheduler.tick(monday.addSecs(1));
    EXPECT_FALSE(next.newDay);
    ASSERT_TRUE(next.ring);
    EXPECT_EQ(next.ring->activity, QStringLiteral("0"));
}

TEST(RingScheduler, ResumedAfterEditingOnlyWhatBeganWithinTheGraceRings) {
    RingScheduler scheduler;
    const QDate day(2026, 12, 14);
    const auto at = [&](int h, int m, int s) {
        return QDateTime(day, QTime(h, m, s), QTimeZone::utc());
    };
    scheduler.startDay(day, sessionsAt({"08:00:00"}));
    scheduler.skipPassedSessions(at(7, 59, 59));
    ASSERT_TRUE(scheduler.tick(at(8, 0, 0)).ring);
    // Edited until 08:01:10: sessions added before and within the grace of the resume.
    const RingScheduler::Misses missed = scheduler.resume(
        sessionsAt({"07:59:50", "08:00:00", "08:00:20", "08:00:50", "08:02:00"}), at(8, 1, 10));
    // At 08:01:10 the grace reaches back to 08:00:10, so the session of 08:00:20 at index 2 is the
    // first that may still ring.
    EXPECT_EQ(scheduler.nextIndex(), 2) << "the cursor stands on the first within the grace";
    // Only what began after the last tick before edit mode and is past the grace was missed for it.
    ASSERT_EQ(missed.size(), 1u);
    // Session 1 began at 08:00:00, seventy seconds before the resume and ten past the grace, hence
    // the 70000 ms below. Session 0 began at 07:59:50, before the last tick, and is not reported.
    EXPECT_EQ(missed.front().session.activity, QStringLiteral("1"));
    EXPECT_EQ(missed.front().reason, RingOutcome::kEditing);
    EXPECT_EQ(missed.front().lateMs, 70000);
    QStringList rang;
    // With one ring a tick, session 2 rings at 08:01:11 although 51 seconds late, session 3 at the
    // tick after it, and session 4 on time at 08:02:00.
    for (QDateTime now = at(8, 1, 11); now <= at(8, 3, 0); now = now.addSecs(1)) {
        if (const auto tick = scheduler.tick(now); tick.ring) {
            rang << tick.ring->activity;
        }
    }
    EXPECT_EQ(rang, (QStringList{QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")}));
}

TEST(RingScheduler, ASessionRungJustBeforeEditModeRingsAgainOnlyIfItsStartChanged) {
    RingScheduler scheduler;
    const QDate day(2026, 12, 14);
    const auto at = [&](int h, int m, int s, int ms = 0) {
        return QDateTime(day, QTime(h, m, s, ms), QTimeZone::utc());
    };
    std::vector<Session> sessions = sessionsAt({"08:00:00", "08:00:00"});
    // The two sessions share a start, so the ids let the checks below tell which of them rang.
    sessions[0].id = 7;
    sessions[1].id = 8;
    scheduler.startDay(day, sessions);
    scheduler.skipPassedSessions(at(7, 59, 59));
    const RingScheduler::Tick first = scheduler.tick(at(8, 0, 0, 250));
    ASSERT_TRUE(first.ring);
    // Lateness runs from the session's start to the tick and keeps the milliseconds: 08:00:00.250
    // gives 250, and the second session at 08:00:06.500 gives 6500.
    EXPECT_EQ(first.lateMs, 250);
    // Edit mode opened before the next tick and left at once: the first rang, the second still rings.
    EXPECT_TRUE(scheduler.resume(sessions, at(8, 0, 5)).empty());
    const RingScheduler::Tick second = scheduler.tick(at(8, 0, 6, 500));
    ASSERT_TRUE(second.ring);
    EXPECT_EQ(second.ring->id, 8);
    EXPECT_EQ(second.lateMs, 6500);
    EXPECT_FALSE(scheduler.tick(at(8, 0, 7)).ring);
    // Moved to a later start while editing, a rung session rings at its new time.
    sessions[0].start = QTime(8, 5);
    // The second session is exactly sixty seconds old at this resume and unchanged. Having rung
    // already, it must add nothing to the list below.
    scheduler.resume(sessions, at(8, 1, 0));
    QStringList rang;
    for (QDateTime now = at(8, 1, 1); now <= at(8, 6, 0); now = now.addSecs(1)) {
        if (const auto tick = scheduler.tick(now); tick.ring) {
            rang << tick.ring->activity + QLatin1Char('@') + now.time().toString();
        }
    }
    EXPECT_EQ(rang, QStringList{QStringLiteral("0@08:05:00")});
}

TEST(RingScheduler, TheCursorStaysOnTheLastSessionOnceTheDayIsOver) {
    RingScheduler scheduler;
    const QDateTime morning(QDate(2026, 12, 14), QTime(7, 0), QTimeZone::utc());
    // Before a day has been started there is no row to stand on, hence -1.
    EXPECT_EQ(scheduler.cursorRow(), -1);
    scheduler.startDay(morning.date(), sessionsAt({"08:00:00", "09:00:00"}));
    EXPECT_EQ(scheduler.cursorRow(), 0);
    EXPECT_FALSE(scheduler.dayOver());
    // Three hours on it is 10:00:00, past both starts, so this call alone ends the day without a
    // tick. nextIndex() then stands one past the end at 2, while cursorRow() is held at the last
    // valid row, 1.
    scheduler.skipPassedSessions(morning.addSecs(3 * 3600));
    EXPECT_TRUE(scheduler.dayOver());
    EXPECT_EQ(scheduler.nextIndex(), 2);
    EXPECT_EQ(scheduler.cursorRow(), 1);
}

} // namespace

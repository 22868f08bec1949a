// The calendar and the ring history on real encrypted files: a file made before them, dates and ranges
// over month and year ends, refusals that write nothing, the history's order, cut and pruning, and a
// killed process leaving the history whole.
#include "Errors.h"
#include "StoreSchema.h"
#include "TimetableStore.h"
#include "support/TempStore.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QThread>

#include "support/QtPrinters.h"
#include "support/StoreChecks.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

QString str(const char* text) {
    return QString::fromUtf8(text);
}

// A text that is not an ISO date gives an invalid QDate and no error, so a typing mistake here
// would reach the store as "no date".
QDate date(const char* iso) {
    return QDate::fromString(str(iso), Qt::ISODate);
}

// Keeps the order of the entries, so comparing the result checks the sorting as well as the dates.
QStringList datesOf(const std::vector<CalendarEntry>& entries) {
    QStringList dates;
    for (const CalendarEntry& entry : entries) {
        dates << entry.date.toString(Qt::ISODate);
    }
    return dates;
}

class CalendarStoreTest : public ::testing::Test {
protected:
    void SetUp() override { store.open(file.path(), TempStore::password()); }

    // Asks the file's own schema list, so it tells whether a table was really created, which the
    // store's empty answers alone would not show.
    bool tableInFile(const QString& table) {
        return file.scalar(str("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = ?"),
                           {table})
                   .toInt() == 1;
    }

    // The order matters at the end: the store is destroyed before the temporary file that it has
    // open.
    TempStore file;
    TimetableStore store;
};

TEST_F(CalendarStoreTest, AFileWithoutTheTablesRingsItsWeekdaysAndGetsTheTableOnTheFirstChange) {
    file.addSession(str("MON"), str("08:00:00"), str("Assembly"));
    // Reading and pruning have to work without either table, and must not create one as a side
    // effect. Without calendar entries the code is that of the weekday, Monday for 4 January 2027.
    EXPECT_TRUE(store.calendar().empty());
    EXPECT_EQ(store.calendarEntry(date("2027-01-04")), std::nullopt);
    EXPECT_EQ(store.dayCode(date("2027-01-04")), str("MON"));
    EXPECT_EQ(store.dayCode(date("2027-01-10")), str("SUN"));
    EXPECT_TRUE(store.history().empty());
    EXPECT_EQ(store.pruneHistory(date("2027-01-01")), 0);
    EXPECT_FALSE(tableInFile(StoreSchema::kCalendar));
    EXPECT_FALSE(tableInFile(StoreSchema::kHistory));

    store.markDays(date("2027-01-04"), date("2027-01-04"), str("EXAM"), str("Mock exams"));
    EXPECT_TRUE(tableInFile(StoreSchema::kCalendar));
    EXPECT_FALSE(tableInFile(StoreSchema::kHistory));
    store.close();
    // A second store reads the entry back, which proves that it is in the file and not just in the
    // first store's memory.
    TimetableStore reopened;
    reopened.open(file.path(), TempStore::password());
    EXPECT_EQ(reopened.dayCode(date("2027-01-04")), str("EXAM"));
    EXPECT_EQ(reopened.calendarEntry(date("2027-01-04")),
              (CalendarEntry{date("2027-01-04"), str("EXAM"), str("Mock exams")}));
    ASSERT_EQ(reopened.sessions().size(), 1u);
    EXPECT_EQ(reopened.sessions().front().activity, str("Assembly"));
}

// The dates listed are those expected from "from" to "to", both included, in ascending order.
struct RangeCase {
    const char* what;
    const char* from;
    const char* to;
    QStringList dates;
};

TEST_F(CalendarStoreTest, ARangeMarksEveryDateFromItsFirstToItsLastAndClearsThemAgain) {
    // February ends on the 28th in 2027 and on the 29th in 2028, so the two cases differ by one
    // date.
    const RangeCase cases[] = {
        {"one date", "2027-03-15", "2027-03-15", {str("2027-03-15")}},
        {"over a month end",
         "2027-01-30",
         "2027-02-02",
         {str("2027-01-30"), str("2027-01-31"), str("2027-02-01"), str("2027-02-02")}},
        {"over February's end",
         "2027-02-27",
         "2027-03-01",
         {str("2027-02-27"), str("2027-02-28"), str("2027-03-01")}},
        {"over a leap February's end",
         "2028-02-28",
         "2028-03-01",
         {str("2028-02-28"), str("2028-02-29"), str("2028-03-01")}},
        {"over a year end",
         "2026-12-30",
         "2027-01-02",
         {str("2026-12-30"), str("2026-12-31"), str("2027-01-01"), str("2027-01-02")}},
    };
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(c.what);
        store.markDays(date(c.from), date(c.to), CalendarCodes::kOff, str("Winter break"));
        const std::vector<CalendarEntry> entries = store.calendar();
        EXPECT_EQ(datesOf(entries), c.dates);
        for (const CalendarEntry& entry : entries) {
            EXPECT_EQ(entry.day, CalendarCodes::kOff);
            EXPECT_EQ(entry.note, str("Winter break"));
        }
        EXPECT_EQ(store.dayCode(date(c.from)), CalendarCodes::kOff);
        // The neighbours on both sides must keep another code, which catches a range that runs one
        // day too far.
        EXPECT_NE(store.dayCode(date(c.from).addDays(-1)), CalendarCodes::kOff);
        EXPECT_NE(store.dayCode(date(c.to).addDays(1)), CalendarCodes::kOff);
        // Also empties the calendar for the next case, which compares the whole of it.
        store.clearDays(date(c.from), date(c.to));
        EXPECT_TRUE(store.calendar().empty());
    }
}

TEST_F(CalendarStoreTest, MarkingADateAgainChangesItAndAPartOfARangeClearsAlone) {
    // 21 December to 1 January is 12 dates. Marking the 27th again changes its entry without
    // adding one, and clearing the last two dates leaves 10.
    store.markDays(date("2026-12-21"), date("2027-01-01"), CalendarCodes::kOff, str("Winter break"));
    store.markDays(date("2026-12-27"), date("2026-12-27"), str("MON"), str("Make-up day"));
    store.clearDays(date("2026-12-31"), date("2027-01-01"));
    EXPECT_EQ(store.calendar().size(), 10u);
    EXPECT_EQ(store.calendarEntry(date("2026-12-27")),
              (CalendarEntry{date("2026-12-27"), str("MON"), str("Make-up day")}));
    EXPECT_EQ(store.dayCode(date("2026-12-30")), CalendarCodes::kOff);
    EXPECT_EQ(store.dayCode(date("2026-12-31")), str("THU"));
    EXPECT_EQ(datesOf(store.calendar(date("2026-12-26"), date("2026-12-28"))),
              (QStringList{str("2026-12-26"), str("2026-12-27"), str("2026-12-28")}));

    // The list is out of date order and mixes a new date with one already marked. The first adds
    // an entry and the second replaces one, so 10 become 11.
    store.setCalendarEntries(
        {{date("2027-02-01"), str("HALF"), QString()}, {date("2026-12-21"), str("EXAM"), str("Mock exams")}});
    EXPECT_EQ(store.dayCode(date("2027-02-01")), str("HALF"));
    EXPECT_EQ(store.calendarEntry(date("2026-12-21"))->note, str("Mock exams"));
    EXPECT_EQ(store.calendar().size(), 11u);
}

// The change is kept as a function so that the loop can run each one on the fixture's store and
// catch its error.
struct RefusalCase {
    const char* what;
    std::function<void(TimetableStore&)> change;
    const char* message;
};

TEST_F(CalendarStoreTest, ARefusedChangeSaysWhyAndWritesNothing) {
    const QString longNote(256, QLatin1Char('n'));
    const RefusalCase cases[] = {
        {"a range that ends before it begins",
         [](TimetableStore& s) { s.markDays(date("2027-01-05"), date("2027-01-04"), str("OFF"), {}); },
         "tblKALENDAR: The range ends on 2027-01-04, before it begins on 2027-01-05"},
        {"no date", [](TimetableStore& s) { s.markDays(QDate(), date("2027-01-04"), str("OFF"), {}); },
         "tblKALENDAR: Invalid date"},
        {"an empty code",
         [](TimetableStore& s) { s.markDays(date("2027-01-04"), date("2027-01-06"), str(" "), {}); },
         "tblKALENDAR: Field 'TheDay' must have a value"},
        {"a code over ten characters",
         [](TimetableStore& s) {
             s.markDays(date("2027-01-04"), date("2027-01-06"), str("EXAMINATION"), {});
         },
         "tblKALENDAR: Field 'TheDay' holds at most 10 characters, not 11"},
        {"a note over 255 characters",
         [&](TimetableStore& s) { s.markDays(date("2027-01-04"), date("2027-01-06"), str("OFF"), longNote); },
         "tblKALENDAR: Field 'Note' holds at most 255 characters, not 256"},
        {"one bad entry among good ones",
         [](TimetableStore& s) {
             s.setCalendarEntries({{date("2027-01-04"), str("OFF"), {}}, {date("2027-01-05"), str(""), {}}});
         },
         "tblKALENDAR: Field 'TheDay' must have a value"},
        {"more than ten years of dates",
         [](TimetableStore& s) { s.markDays(date("2027-01-01"), date("2037-01-08"), str("OFF"), {}); },
         "tblKALENDAR: A range marks at most 3660 days (ten years), not 3661"},
        {"every date there is",
         [](TimetableStore& s) { s.markDays(date("0001-01-01"), date("9999-12-31"), str("OFF"), {}); },
         "tblKALENDAR: A range marks at most 3660 days (ten years), not 3652059"},
        {"a range to clear that ends before it begins",
         [](TimetableStore& s) { s.clearDays(date("2027-01-05"), date("2027-01-04")); },
         "tblKALENDAR: The range ends on 2027-01-04, before it begins on 2027-01-05"},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(errorOf([&] { c.change(store); }), str(c.message));
        EXPECT_TRUE(store.calendar().empty());
        // Not even the table is added by a change that is refused.
        EXPECT_FALSE(tableInFile(StoreSchema::kCalendar));
    }
    // Ten years to the day are marked; clearing has no bound, as it writes no row a date.
    store.markDays(date("2027-01-01"), date("2037-01-07"), str("OFF"), {});
    EXPECT_EQ(store.calendar().size(), 3660u);
    store.clearDays(date("0001-01-01"), date("9999-12-31"));
    EXPECT_TRUE(store.calendar().empty());
}

RingRecord ringAt(const char* at, const char* activity, RingOutcome outcome = RingOutcome::kRang) {
    const QDateTime when = QDateTime::fromString(str(at), Qt::ISODate);
    return {when, when.time(), str("MON"), str(activity), outcome, 250, str("DoorBell1.wav")};
}

TEST_F(CalendarStoreTest, TheHistoryComesNewestFirstByDateCutToItsColumnsAndPruned) {
    store.record(ringAt("2027-01-04T08:00:00", "Assembly"));
    // This ring and the next share the same moment. The one recorded later, Physics, has to come
    // first.
    store.record(ringAt("2027-01-05T08:00:00", "Mathematics", RingOutcome::kTooLate));
    store.record(ringAt("2027-01-05T08:00:00", "Physics", RingOutcome::kEditing));
    RingRecord noStart = ringAt("2027-01-06T23:59:59", "Late one");
    noStart.start = QTime();
    // This character takes two UTF-16 units, so 300 of them fill 600. The expected 255 are whole
    // characters, or 510 units, which shows that the cut counts characters and splits no pair.
    const QString bell = QString::fromUcs4(U"\U0001F514"); // beyond the basic plane
    noStart.activity = bell.repeated(300);
    store.record(noStart);

    const std::vector<RingRecord> all = store.history();
    ASSERT_EQ(all.size(), 4u);
    // A ring without a start time comes back with a null time, not with midnight.
    EXPECT_EQ(all[0].start, QTime());
    EXPECT_EQ(all[0].activity, bell.repeated(255));
    EXPECT_EQ(all[1].activity, str("Physics"));
    EXPECT_EQ(all[2].activity, str("Mathematics"));
    EXPECT_EQ(all[3], ringAt("2027-01-04T08:00:00", "Assembly"));

    EXPECT_EQ(store.history(date("2027-01-05"), date("2027-01-05")).size(), 2u);
    // The ring at 23:59:59 is found, so the last date of a range counts to its end.
    EXPECT_EQ(store.history(date("2027-01-06"), date("2027-01-06")).size(), 1u);
    // A null date leaves that side of the range open.
    EXPECT_EQ(store.history(QDate(), date("2027-01-04")).size(), 1u);
    EXPECT_EQ(store.history(date("2027-01-05"), QDate()).size(), 3u);

    // The given date itself is kept: only the ring of 4 January goes, and both of the 5th stay.
    EXPECT_EQ(store.pruneHistory(date("2027-01-05")), 1);
    EXPECT_EQ(store.history().size(), 3u);
    EXPECT_EQ(store.history().back().activity, str("Mathematics"));
}

// Killed at random moments while recording rings, over and over: the file opens whole and holds every
// ring told as recorded, in order.
TEST(CalendarStoreCrash, AKilledProcessLeavesTheHistoryWhole) {
    TempStore file;
    // The file lives through all four rounds, so this carries the number of rings already in it
    // from one round to the next.
    int recorded = 0;
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        QProcess writer;
        writer.start(qEnvironmentVariable("VESMORA_TEST_DIR") + str("/timetable-writer"),
                     {file.path(), TempStore::password(), str("round %1").arg(round), str("record")});
        ASSERT_TRUE(writer.waitForStarted());
        int told = 0;
        // Between 1 and 7 reports are awaited, so the writer is certainly at work when it is
        // killed.
        const int before = QRandomGenerator::global()->bounded(1, 8);
        while (told < before) {
            if (!writer.canReadLine()) {
                ASSERT_TRUE(writer.waitForReadyRead(30000)) << writer.readAllStandardError().toStdString();
                continue;
            }
            ++told;
            // Takes the line out of the buffer, so the count after the kill does not include it
            // again.
            writer.readLine();
        }
        // A pause of less than 20 ms makes the kill land at a different point of the writing each
        // time.
        QThread::usleep(QRandomGenerator::global()->bounded(20000));
        writer.kill();
        ASSERT_TRUE(writer.waitForFinished());
        // Reports that arrived during the pause are still unread and count as told too.
        told += static_cast<int>(writer.readAllStandardOutput().count("recorded "));
        EXPECT_EQ(file.scalar(str("PRAGMA integrity_check")).toString(), str("ok"));
        TimetableStore store;
        ASSERT_NO_THROW(store.open(file.path(), TempStore::password()));
        const std::vector<RingRecord> history = store.history();
        // Every one told of, and perhaps the one in flight.
        EXPECT_GE(static_cast<int>(history.size()), recorded + told);
        // The writer can be killed after a ring is stored but before it is reported, which allows
        // one more than was told. With 5 from before and 3 told, 8 or 9 are right.
        EXPECT_LE(static_cast<int>(history.size()), recorded + told + 1);
        // Takes the number really found, so an unreported ring is part of the next round's base.
        recorded = static_cast<int>(history.size());
        // Goes through the rings of earlier rounds as well, so a later kill must not have damaged
        // them.
        for (const RingRecord& record : history) {
            EXPECT_EQ(record.outcome, RingOutcome::kRang);
            EXPECT_EQ(record.lateMs, 120);
        }
    }
}

} // namespace

// A week of the real main window on the fakes, second by second on a clock in a zone with daylight
// saving time: forty sessions a day with every medium, rings nested in the popups' modal loops, a
// visit to edit mode every day, midnights in edit mode and the clock set back and forward.
#include "MainWindowHarness.h"

#include "DayFilterModel.h"
#include "EditorPanel.h"
#include "TimetableModel.h"

#include "StoreSchema.h"
#include "TimetableStore.h"

#include "support/QtPrinters.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimeZone>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <vector>

namespace {

using H = MainWindowHarness;

QString str(const char* text) {
    return QString::fromUtf8(text);
}

const QTimeZone& berlin() {
    static const QTimeZone zone("Europe/Berlin");
    return zone;
}

// A moment given by its UTC time, shown on the wall clock in Berlin; unambiguous in the repeated hour.
QDateTime utc(QDate date, int hour, int minute, int second = 0) {
    return QDateTime(date, QTime(hour, minute, second), QTimeZone::utc()).toTimeZone(berlin());
}

// A moment by the wall clock in Berlin, away from the hours daylight saving time repeats or skips.
QDateTime wall(QDate date, int hour, int minute, int second = 0) {
    return QDateTime(date, QTime(hour, minute, second), berlin());
}

// Wall-clock date and time as one count of seconds.
qint64 wallKey(QDate date, QTime time) {
    return date.toJulianDay() * 86400 + time.msecsSinceStartOfDay() / 1000;
}
qint64 wallKey(const QDateTime& moment) {
    return wallKey(moment.date(), moment.time());
}

struct Slot {
    QTime start;
    char media;
};

// The same forty sessions every day: the night around midnight and daylight saving time; at seven a
// file announcement, a session sharing its start, one starting during its wait and two more while the
// popups are open; then one every half hour; the last one's popup is open at midnight.
std::vector<Slot> daySlots() {
    std::vector<Slot> slots = {{QTime(0, 0), 'T'},  {QTime(0, 10), 'W'},   {QTime(2, 15), 'M'},
                               {QTime(2, 45), 'T'}, {QTime(3, 0), 'W'},    {QTime(7, 0), 'W'},
                               {QTime(7, 0), 'T'},  {QTime(7, 0, 3), 'T'}, {QTime(7, 0, 30), 'M'},
                               {QTime(7, 5), 'W'},  {QTime(7, 30), 'T'}};
    const char media[] = {'T', 'W', 'M'};
    int i = 0;
    for (QTime t(8, 0); t <= QTime(21, 30); t = t.addSecs(1800)) {
        slots.push_back({t, media[i++ % 3]});
    }
    slots.push_back({QTime(23, 55), 'M'});
    return slots;
}

QString startText(const Slot& slot) {
    return slot.start.toString(QStringLiteral("HH:mm:ss"));
}

QString activityOf(const QString& day, size_t index, const Slot& slot) {
    return QStringLiteral("%1 #%2 %3").arg(day).arg(index, 2, 10, QLatin1Char('0')).arg(startText(slot));
}

QString dayCode(QDate date) {
    return StoreSchema::kDayCodes.at(date.dayOfWeek() % 7);
}

// A stay in edit mode: the day box shows another day, and perhaps one of that day's rows is renamed.
struct Visit {
    QDateTime enter;
    QDateTime leave;
    const char* shownDay;
    QString renamed = {};
    QString newName = {};
};

// The clock set by that many seconds, as a user or a time service does.
struct ClockSet {
    QDateTime at;
    int seconds;
};

struct Scenario {
    QDateTime begin;
    QDateTime end;
    std::vector<Visit> visits;
    std::vector<ClockSet> clockSets;
    // The wall-clock hour that daylight saving time skips, on that date.
    QDate springDate = {};
    // Days off and special days, and the special days' codes, whose rows the timetable holds too.
    std::vector<CalendarEntry> calendar = {};
    QStringList specialDays = {};
    // Calendar entries written by another program while the bell runs, each before its date.
    std::vector<std::pair<QDateTime, CalendarEntry>> calendarWrites = {};
};

// The code that rings on that date: the calendar's, else the weekday's.
QString dayCodeOf(const Scenario& s, QDate date) {
    for (const CalendarEntry& entry : s.calendar) {
        if (entry.date == date) {
            return entry.day;
        }
    }
    for (const auto& [at, entry] : s.calendarWrites) {
        if (entry.date == date) {
            return entry.day;
        }
    }
    return dayCode(date);
}

bool inEditMode(const Scenario& s, qint64 key) {
    return std::any_of(s.visits.begin(), s.visits.end(), [&](const Visit& v) {
        return wallKey(v.enter) <= key && key < wallKey(v.leave) - RingScheduler::kGraceSeconds;
    });
}

bool jumpedOver(const Scenario& s, qint64 key) {
    return std::any_of(s.clockSets.begin(), s.clockSets.end(), [&](const ClockSet& c) {
        const qint64 at = wallKey(c.at);
        return c.seconds > RingScheduler::kGraceSeconds && at < key &&
               key < at + c.seconds - RingScheduler::kGraceSeconds;
    });
}

QString renamedActivity(const Scenario& s, const QString& activity) {
    for (const Visit& v : s.visits) {
        if (v.renamed == activity) {
            return v.newName;
        }
    }
    return activity;
}

struct ExpectedRing {
    QString activity;
    qint64 earliest; // wall-clock keys
    qint64 latest;
};

// What should ring, from the timetable and the scenario alone.
std::vector<ExpectedRing> expectedRings(const Scenario& s) {
    // The wall clock runs in stretches: a clock set back starts a new one at the first tick after it, from
    // which everything rings again as after a start; a jump forward goes on in the same stretch.
    std::vector<std::pair<qint64, qint64>> stretches;
    qint64 from = wallKey(s.begin);
    for (const ClockSet& c : s.clockSets) {
        if (c.seconds < 0) {
            stretches.emplace_back(from, wallKey(c.at) - 1);
            from = wallKey(c.at) + c.seconds + 1;
        }
    }
    stretches.emplace_back(from, wallKey(s.end));
    const std::vector<Slot> slots = daySlots();
    std::vector<ExpectedRing> expected;
    for (const auto& [first, last] : stretches) {
        for (QDate date = QDate::fromJulianDay(first / 86400); date <= QDate::fromJulianDay(last / 86400);
             date = date.addDays(1)) {
            const QString code = dayCodeOf(s, date);
            if (code == CalendarCodes::kOff) {
                continue;
            }
            for (size_t i = 0; i < slots.size(); ++i) {
                const QTime start = slots[i].start;
                const qint64 key = wallKey(date, start);
                if (key < first || key > last) {
                    continue;
                }
                // The clock stands still in edit mode: a start passed there, longer ago than the grace
                // when edit mode is left, never rings. Set forward by more than the grace: what it
                // jumped over is passed over.
                if (inEditMode(s, key) || jumpedOver(s, key)) {
                    continue;
                }
                const QString activity = renamedActivity(s, activityOf(code, i, slots[i]));
                // The wall clock goes from 1:59:59 to 3:00:00; a start between rings at the first tick after.
                const bool inGap = date == s.springDate && start.hour() == 2;
                const qint64 earliest = inGap ? wallKey(date, QTime(3, 0)) : key;
                expected.push_back({activity, earliest, earliest + RingScheduler::kGraceSeconds});
            }
        }
    }
    return expected;
}

// What the history should hold as passed over, each "activity reason", in the order of the week.
QStringList expectedMisses(const Scenario& s) {
    const std::vector<Slot> slots = daySlots();
    QStringList missed;
    for (QDate date = s.begin.date(); date <= s.end.date(); date = date.addDays(1)) {
        const QString code = dayCodeOf(s, date);
        const bool off = code == CalendarCodes::kOff;
        for (size_t i = 0; i < slots.size(); ++i) {
            const qint64 key = wallKey(date, slots[i].start);
            if (key > wallKey(s.end)) {
                continue;
            }
            const QString activity =
                renamedActivity(s, activityOf(off ? dayCode(date) : code, i, slots[i])) + QLatin1Char(' ');
            if (off) {
                missed << activity + outcomeText(RingOutcome::kDayOff);
            } else if (key < wallKey(s.begin)) {
                missed << activity + outcomeText(RingOutcome::kPassedAtStart);
            } else if (inEditMode(s, key)) {
                missed << activity + outcomeText(RingOutcome::kEditing);
            } else if (jumpedOver(s, key)) {
                missed << activity + outcomeText(RingOutcome::kTooLate);
            }
        }
    }
    return missed;
}

// The bell and its window on a timetable of forty sessions a day, driven one tick a second, the rings'
// steps falling due between the ticks. A ring's popup is real, until it closes after ten minutes or a
// later ring replaces it.
class SimulatedWeek {
public:
    explicit SimulatedWeek(Scenario scenario) : m_scenario(std::move(scenario)) {
        for (const char* name : {"DoorBell1.wav", "notify.wav", "hello.wav", "lunch.mp3"}) {
            QFile file(h.store.dir() + str(name));
            EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << name;
        }
        const std::vector<Slot> slots = daySlots();
        for (const QString& day : StoreSchema::kDayCodes + m_scenario.specialDays) {
            QStringList rows;
            QVariantList values;
            for (size_t i = 0; i < slots.size(); ++i) {
                rows << QStringLiteral("(?, ?, ?, 'DoorBell1', ?, 'hello.wav', 'lunch.mp3', 'notify')");
                values << day << startText(slots[i]) << activityOf(day, i, slots[i])
                       << QString(QLatin1Char(slots[i].media));
            }
            h.store.exec(QStringLiteral("INSERT INTO jadual (TheDay, SesStart, Activity, Tone1, Media, WAV, "
                                        "MP3, Tone2) VALUES ") +
                             rows.join(QLatin1Char(',')),
                         values);
        }
        if (!m_scenario.calendar.empty()) {
            TimetableStore store;
            store.open(h.store.path(), TempStore::password());
            store.setCalendarEntries(m_scenario.calendar);
        }
        for (const auto& [at, entry] : m_scenario.calendarWrites) {
            m_events.push_back({at, [this, entry] {
                                    TimetableStore store;
                                    store.open(h.store.path(), TempStore::password());
                                    store.setCalendarEntries({entry});
                                }});
        }
        for (const Visit& v : m_scenario.visits) {
            m_events.push_back({v.enter, [this, v] {
                                    enterEditMode(v);
                                }});
            m_events.push_back({v.leave, [this] {
                                    leaveEditMode();
                                }});
        }
        for (const ClockSet& c : m_scenario.clockSets) {
            m_events.push_back({c.at, [this, c] {
                                    h.clock.set(h.clock.now().addSecs(c.seconds));
                                    m_setBy += qint64(c.seconds) * 1000;
                                }});
        }
    }

    // Runs the action at that moment of the week, as the clock reaches it.
    void at(const QDateTime& moment, std::function<void()> action) {
        m_events.push_back({moment, std::move(action)});
    }

    void run() {
        std::stable_sort(m_events.begin(), m_events.end(),
                         [](const Event& a, const Event& b) { return a.at < b.at; });
        w = &h.start(m_scenario.begin);
        QObject::connect(h.bell.get(), &Bell::ringStarted, [this] {
            if (w->ringPopup()) {
                ++ringsOverAPopup;
            }
            H::deliverPosted();
            int alive = 0;
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                alive += qobject_cast<BellPopup*>(widget) != nullptr;
            }
            mostPopupsAlive = std::max(mostPopupsAlive, alive);
        });
        m_lastTick = h.clock.now().toMSecsSinceEpoch();
        while (h.clock.now() < m_scenario.end) {
            closeOldPopup();
            const QDateTime tick = nextTick();
            if (m_nextEvent < m_events.size() && m_events[m_nextEvent].at <= tick) {
                const Event& event = m_events[m_nextEvent++];
                h.clock.runUntil(std::max(h.clock.now(), event.at));
                event.action();
                continue;
            }
            // The ring's steps fall due on the way, between the ticks.
            h.clock.runUntil(tick);
            m_lastTick = tick.toMSecsSinceEpoch();
            h.bell->tick();
        }
        // A ring begun at the end plays out, into the history.
        h.finishRings();
    }

    H h;
    RecordingMain* w = nullptr;
    int ringsOverAPopup = 0;
    int mostPopupsAlive = 0;

private:
    struct Event {
        QDateTime at;
        std::function<void()> action;
    };

    // The popup's own ten minutes, on the machine's steady time.
    void closeOldPopup() {
        BellPopup* popup = w->ringPopup();
        if (popup != m_popup) {
            m_popup = popup;
            m_popupOpenedAt = steadyMs();
        }
        if (popup && steadyMs() - m_popupOpenedAt >= 600000) {
            popup->closeUnlessMaximised();
            EXPECT_TRUE(popup->closeRequested()) << "not maximised, it closes itself after ten minutes";
            H::deliverPosted();
        }
    }

    // Just after the second turns; at once when the thread was busy past it, as a late timer comes.
    QDateTime nextTick() const {
        const qint64 now = h.clock.now().toMSecsSinceEpoch();
        const qint64 second = now - now % 1000;
        const qint64 at = second > m_lastTick - m_lastTick % 1000 ? now : second + 1005;
        return QDateTime::fromMSecsSinceEpoch(at, berlin());
    }

    // The popup's own timer runs on the machine's steady time, which setting the clock does not move.
    qint64 steadyMs() const { return h.clock.now().toMSecsSinceEpoch() - m_setBy; }

    template <typename T = QWidget> T* child(const char* name) const {
        T* found = w->findChild<T*>(str(name));
        EXPECT_TRUE(found) << name;
        return found;
    }

    void clickTimerButton() {
        auto* button = child<QPushButton>("bbtTimer");
        button->setFocus();
        button->click();
    }

    void enterEditMode(const Visit& v) {
        EXPECT_EQ(w->bellPopup(), nullptr)
            << "a popup covers the window at " << v.enter.toString().toStdString();
        clickTimerButton();
        ASSERT_FALSE(w->isWatching()) << v.enter.toString().toStdString();
        child<QComboBox>("cbDay")->setEditText(str(v.shownDay));
        if (v.renamed.isEmpty()) {
            return;
        }
        DayFilterModel& days = w->days();
        TimetableModel& timetable = w->timetable();
        for (int row = 0; row < days.rowCount(); ++row) {
            const int source = days.sourceRow(row);
            if (timetable.fieldText(source, TimetableModel::Activity) == v.renamed) {
                w->editor().moveTo(row);
                timetable.edit(source);
                timetable.setFieldText(source, TimetableModel::Activity, v.newName);
                return;
            }
        }
        ADD_FAILURE() << "no row " << v.renamed.toStdString() << " on " << v.shownDay;
    }

    void leaveEditMode() {
        clickTimerButton();
        EXPECT_TRUE(w->isWatching()) << h.clock.now().toString().toStdString();
    }

    Scenario m_scenario;
    std::vector<Event> m_events;
    size_t m_nextEvent = 0;
    qint64 m_lastTick = 0;
    qint64 m_setBy = 0;
    QPointer<BellPopup> m_popup;
    qint64 m_popupOpenedAt = 0;
};

void expectRings(const SimulatedWeek& week, const std::vector<ExpectedRing>& expected) {
    std::vector<QString> expectedNames;
    for (const ExpectedRing& e : expected) {
        expectedNames.push_back(e.activity);
    }
    const std::vector<QString> rung = week.h.rungActivities();
    const auto [r, e] = std::mismatch(rung.begin(), rung.end(), expectedNames.begin(), expectedNames.end());
    ASSERT_TRUE(r == rung.end() && e == expectedNames.end())
        << "ring " << (r - rung.begin()) << " of " << rung.size() << " was "
        << (r == rung.end()
                ? std::string("none")
                : r->toStdString() + " at " +
                      week.w->rings[size_t(r - rung.begin())].at.toString(Qt::ISODate).toStdString())
        << ", expected " << (e == expectedNames.end() ? std::string("none") : e->toStdString());
    for (size_t i = 0; i < expected.size(); ++i) {
        const QDateTime at = week.w->rings[i].at;
        EXPECT_GE(wallKey(at), expected[i].earliest)
            << expected[i].activity.toStdString() << " rang early at "
            << at.toString(Qt::ISODate).toStdString();
        EXPECT_LE(wallKey(at), expected[i].latest) << expected[i].activity.toStdString() << " rang late at "
                                                   << at.toString(Qt::ISODate).toStdString();
    }
    EXPECT_EQ(week.h.dialogs.records(), QStringList());
}

// The history holds every ring, when it was decided and how late, and every session passed over and why.
// A clock set back puts later rings before earlier ones in the history's order, so both are compared as sets.
void expectHistory(const SimulatedWeek& week, const Scenario& s) {
    TimetableStore store;
    store.open(week.h.store.path(), TempStore::password());
    QStringList rang;
    QStringList missed;
    for (const RingRecord& record : store.history()) {
        if (record.outcome == RingOutcome::kRang) {
            rang << record.activity + QLatin1Char('@') + record.at.toString(Qt::ISODate);
            // The wall clock's lateness; in the skipped hour the real time since the hour ended.
            EXPECT_GE(record.lateMs, 0) << record.activity.toStdString();
            EXPECT_LE(record.lateMs, (RingScheduler::kGraceSeconds + 1) * 1000)
                << record.activity.toStdString();
            EXPECT_FALSE(record.detail.isEmpty());
        } else {
            missed << record.activity + QLatin1Char(' ') + outcomeText(record.outcome);
        }
    }
    QStringList rung;
    for (const Ring& ring : week.w->rings) {
        const QDateTime second = QDateTime(
            ring.at.date(), QTime(ring.at.time().hour(), ring.at.time().minute(), ring.at.time().second()));
        rung << ring.lastActivity + QLatin1Char('@') + second.toString(Qt::ISODate);
    }
    QStringList expectedMissed = expectedMisses(s);
    for (QStringList* list : {&rang, &rung, &missed, &expectedMissed}) {
        list->sort();
    }
    EXPECT_EQ(rang, rung);
    EXPECT_EQ(missed, expectedMissed);
}

TEST(WeekTest, WeekAcrossTheEndOfSummerTimeRingsEverySessionInOrder) {
    const QDate mon(2026, 10, 19); // summer time ends on Sunday the 25th at 3:00, back to 2:00
    const QDate tue = mon.addDays(1), wed = mon.addDays(2), thu = mon.addDays(3), fri = mon.addDays(4),
                sat = mon.addDays(5), sun = mon.addDays(6), nextMon = mon.addDays(7);
    Scenario s;
    s.begin = wall(mon, 6, 0);
    s.end = wall(nextMon, 12, 0);
    s.visits = {
        {wall(mon, 10, 15), wall(mon, 10, 40), "TUE", str("TUE #24 14:30:00"), str("TUE renamed on Monday")},
        {wall(tue, 14, 45), wall(tue, 15, 10), "all"},
        // Edit mode across midnight keeps the old day until it is left.
        {wall(tue, 23, 40), wall(wed, 0, 20), "WED"},
        {wall(wed, 9, 15), wall(wed, 9, 40), "THU", str("THU #32 18:30:00"), str("THU renamed on Wednesday")},
        {wall(thu, 12, 15), wall(thu, 12, 20), "WED"},
        {wall(fri, 8, 45), wall(fri, 9, 10), "SAT", str("SAT #11 08:00:00"), str("SAT renamed on Friday")},
        {wall(fri, 23, 30), wall(sat, 0, 30), "all"},
        {wall(sat, 16, 15), wall(sat, 16, 40), "SUN"},
        // In the repeated hour, after 2:15 and 2:45 have rung in summer time: leaving edit mode puts the
        // cursor back on 2:45, which must not ring again.
        {utc(sun, 1, 20), utc(sun, 1, 40), "MON"},
        {wall(nextMon, 10, 15), wall(nextMon, 10, 40), "MON"},
    };
    s.clockSets = {
        {wall(thu, 11, 2), -40 * 60},     // back over 10:30 and 11:00, which ring again
        {wall(fri, 13, 5), 2 * 3600},     // forward over 13:30 to 15:00
        {wall(wed, 23, 59, 59), 2},       // forward over midnight: Thursday's 0:00 rings late
        {wall(sat, 17, 59, 40), 45},      // forward within the grace: 18:00 rings late
        {wall(sun, 20, 0, 0), -3 * 3600}, // back, and the evening rings a second time
    };
    const std::vector<ExpectedRing> expected = expectedRings(s);
    ASSERT_GT(expected.size(), 7u * 30);

    SimulatedWeek week(s);
    week.run();

    expectRings(week, expected);
    expectHistory(week, s);
    // Every morning from seven o'clock four rings replace an open popup, which goes at once.
    EXPECT_GE(week.ringsOverAPopup, 8 * 4);
    EXPECT_EQ(week.mostPopupsAlive, 1);
}

TEST(WeekTest, SessionsInTheSkippedHourRingWhenSummerTimeBegins) {
    const QDate sat(2027, 3, 27), sun(2027, 3, 28); // 2:00 becomes 3:00 on Sunday
    Scenario s;
    s.begin = wall(sat, 20, 0);
    s.end = wall(sun, 9, 0);
    s.visits = {{wall(sat, 21, 45), wall(sat, 21, 50), "SUN"}};
    s.springDate = sun;
    const std::vector<ExpectedRing> expected = expectedRings(s);

    SimulatedWeek week(s);
    week.run();

    expectRings(week, expected);
    const auto rungAt = [&](const char* activity) {
        for (const Ring& ring : week.w->rings) {
            if (ring.lastActivity == str(activity)) {
                return ring.at.time();
            }
        }
        return QTime();
    };
    EXPECT_EQ(rungAt("SUN #02 02:15:00"), QTime(3, 0, 0, 5)) << "at the first tick of summer time";
    EXPECT_LT(rungAt("SUN #03 02:45:00"), rungAt("SUN #04 03:00:00"));
}

TEST(WeekTest, ADayOffRingsNothingAndASpecialDayRingsItsOwnSessions) {
    const QDate mon(2027, 1, 4);
    const QDate tue = mon.addDays(1), wed = mon.addDays(2), thu = mon.addDays(3);
    Scenario s;
    s.begin = wall(mon, 20, 0);
    s.end = wall(thu, 9, 0);
    s.specialDays = {str("EXAM"), str("HALF")};
    s.calendar = {{tue, CalendarCodes::kOff, str("Staff training")}, {wed, str("EXAM"), str("Mock exams")}};
    // Thursday made a half day by vesmora-db while the bell runs.
    s.calendarWrites = {{wall(mon, 21, 0), {thu, str("HALF"), str("Sports day")}}};
    // Edit mode on the day off, and over the midnight out of it.
    s.visits = {{wall(tue, 10, 15), wall(tue, 10, 40), "TUE"}, {wall(tue, 23, 50), wall(wed, 0, 20), "EXAM"}};
    const std::vector<ExpectedRing> expected = expectedRings(s);

    SimulatedWeek week(s);
    bool checkedTheDayOff = false;
    week.at(wall(tue, 12, 0), [&] {
        checkedTheDayOff = true;
        ASSERT_TRUE(week.w->isWatching());
        EXPECT_EQ(week.w->todayCode(), CalendarCodes::kOff);
        EXPECT_EQ(week.w->windowTitle(), MainWindow::endOfDayCaption());
        EXPECT_EQ(week.w->days().rowCount(), 0) << "the grid of a day off is empty";
        EXPECT_EQ(week.w->findChild<QLineEdit*>(str("dbeNextActivity"))->text(), str("Staff training"));
        EXPECT_TRUE(week.h.bell->dayOver());
    });
    week.run();

    expectRings(week, expected);
    expectHistory(week, s);
    EXPECT_TRUE(checkedTheDayOff);
    const std::vector<QString> rung = week.h.rungActivities();
    EXPECT_TRUE(
        std::none_of(rung.begin(), rung.end(), [](const QString& a) { return a.startsWith(str("TUE")); }));
    EXPECT_TRUE(
        std::none_of(rung.begin(), rung.end(), [](const QString& a) { return a.startsWith(str("WED")); }));
    EXPECT_GT(
        std::count_if(rung.begin(), rung.end(), [](const QString& a) { return a.startsWith(str("EXAM")); }),
        30);
    EXPECT_TRUE(
        std::any_of(rung.begin(), rung.end(), [](const QString& a) { return a.startsWith(str("HALF")); }));
    EXPECT_TRUE(
        std::none_of(rung.begin(), rung.end(), [](const QString& a) { return a.startsWith(str("THU")); }));
}

} // namespace

#pragma once

#include "Calendar.h"
#include "Session.h"

#include <QDate>
#include <QDateTime>

#include <QSet>

#include <limits>
#include <optional>
#include <vector>

// Which of the day's sessions rings at each second of the clock. The day's sessions stand in the order
// they ring; a cursor stands on the next one. Times compare as the clock on the wall reads them: the
// hour that summer time skips rings its sessions late by no time at all, and the hour it repeats rings
// nothing twice.
class RingScheduler {
public:
    // A session rings up to this many seconds after its start: a tick or the machine may be late.
    static constexpr int kGraceSeconds = 60;
    // Real time going back by more than this is the clock set back, not a tick's jitter.
    static constexpr int kClockSetBackSeconds = 1;

    // A session whose time came and went without a ring, and why.
    struct Miss {
        Session session;
        RingOutcome reason = RingOutcome::kTooLate;
        // How long after its start it was passed over.
        qint64 lateMs = 0;
    };
    using Misses = std::vector<Miss>;

    struct Tick {
        // The clock reads another date than the day's: the new day has to be started first.
        bool newDay = false;
        // The session that rings now; the cursor has moved past it.
        std::optional<Session> ring;
        // How long after the ring's start it was decided on.
        qint64 lateMs = 0;
        // The sessions passed over at this tick.
        Misses missed;
    };

    // The sessions of that date, in the order they ring, with the cursor on the first. On a day off
    // they pass at their time without ringing, each a miss of kDayOff.
    void startDay(QDate date, std::vector<Session> sessions, bool dayOff = false);
    // Moves the cursor onto the first session from graceSeconds before now on; those before are
    // passed over for good, and those not passed over or rung before are the misses, for that reason
    // (kDayOff on a day off). One starting within the grace still rings at the next tick.
    Misses skipPassedSessions(const QDateTime& now, RingOutcome reason = RingOutcome::kPassedAtStart,
                              int graceSeconds = 0);
    // The day's sessions as changed while the bell stood still, the cursor from the first again. The
    // sessions passed over or rung before stay so; one that began within the grace rings at the next
    // tick; those whose time came while it stood still are the misses of kEditing. The day may have
    // become a day off, or no longer be one.
    Misses resume(std::vector<Session> sessions, const QDateTime& now, bool dayOff = false);
    // Once a second. A clock set back rings the sessions from the new time on at their time again;
    // one set forward passes over the sessions more than the grace late.
    Tick tick(const QDateTime& now);

    QDate date() const { return m_date; }
    bool isDayOff() const { return m_dayOff; }
    const std::vector<Session>& sessions() const { return m_sessions; }
    // The position of the next session to ring; the number of sessions once the day is over.
    int nextIndex() const { return m_next; }
    // Nothing more rings this day: every session passed, or a day off.
    bool dayOver() const { return m_dayOff || pastLast(); }
    // The session the cursor stands on: the next one, or the last once the day is over; -1 with none
    // and on a day off.
    int cursorRow() const;

private:
    bool pastLast() const { return m_next >= static_cast<int>(m_sessions.size()); }
    Miss missOf(const Session& session, RingOutcome reason, const QDateTime& now) const;
    bool rungBefore(const Session& session) const {
        return session.id != 0 && m_rung.contains({session.id, session.start});
    }
    // True, once, when the real time has gone back since the last tick.
    bool noticeClockSetBack(const QDateTime& now);
    qint64 startSecond(const Session& session) const;

    QDate m_date;
    std::vector<Session> m_sessions;
    int m_next = 0;
    bool m_dayOff = false;
    // The stored sessions rung this day with their start, so that one rung just before edit mode does
    // not ring again unless its start was changed.
    QSet<std::pair<qint64, QTime>> m_rung;
    // Every session starting at or before this wall-clock second has rung or been passed over.
    qint64 m_examinedUpTo = std::numeric_limits<qint64>::min();
    QDateTime m_lastTick;
};

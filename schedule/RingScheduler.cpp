#include "RingScheduler.h"

#include <algorithm>

namespace {

// A local date and time of day as one count of seconds, so that times compare as the clock on
// the wall reads them, whatever the time zone or daylight saving time does.
qint64 wallSecond(QDate date, QTime time) {
    return date.toJulianDay() * 86400 + time.msecsSinceStartOfDay() / 1000;
}

// The real time since the wall clock passed a start that many seconds ago. The hour that the clock
// skips when daylight saving time begins takes no time: a start in it is not late at all.
qint64 lateness(const QDateTime& now, qint64 wallSeconds) {
    const qint64 skipped = now.offsetFromUtc() - now.addSecs(-wallSeconds).offsetFromUtc();
    return wallSeconds - std::max<qint64>(skipped, 0);
}

} // namespace

void RingScheduler::startDay(QDate date, std::vector<Session> sessions, bool dayOff) {
    m_date = date;
    m_sessions = std::move(sessions);
    m_next = 0;
    m_dayOff = dayOff;
    m_rung.clear();
}

int RingScheduler::cursorRow() const {
    if (m_dayOff || m_sessions.empty()) {
        return -1;
    }
    return std::min(m_next, static_cast<int>(m_sessions.size()) - 1);
}

RingScheduler::Miss RingScheduler::missOf(const Session& session, RingOutcome reason,
                                          const QDateTime& now) const {
    const qint64 late = lateness(now, wallSecond(now.date(), now.time()) - startSecond(session));
    return Miss{session, m_dayOff ? RingOutcome::kDayOff : reason, late * 1000 + now.time().msec()};
}

qint64 RingScheduler::startSecond(const Session& session) const {
    // A session without a start stands at midnight when the cursor is placed.
    return wallSecond(m_date, session.start.isValid() ? session.start : QTime(0, 0));
}

RingScheduler::Misses RingScheduler::skipPassedSessions(const QDateTime& now, RingOutcome reason,
                                                        int graceSeconds) {
    const qint64 from = wallSecond(now.date(), now.time()) - graceSeconds;
    Misses passed;
    while (!pastLast() && startSecond(m_sessions[m_next]) < from) {
        const Session& session = m_sessions[m_next];
        // A session without a start never rings, and one examined before was rung or missed then.
        if (session.start.isValid() && startSecond(session) > m_examinedUpTo && !rungBefore(session)) {
            passed.push_back(missOf(session, reason, now));
        }
        ++m_next;
    }
    // Sessions before this second are passed over; one starting in it is still to come. A time past the
    // day's end leaves the next day's sessions to that day.
    m_examinedUpTo = std::max(m_examinedUpTo, std::min(from - 1, wallSecond(m_date, QTime(23, 59, 59))));
    return passed;
}

RingScheduler::Misses RingScheduler::resume(std::vector<Session> sessions, const QDateTime& now,
                                            bool dayOff) {
    m_sessions = std::move(sessions);
    m_next = 0;
    m_dayOff = dayOff;
    noticeClockSetBack(now);
    return skipPassedSessions(now, RingOutcome::kEditing, kGraceSeconds);
}

bool RingScheduler::noticeClockSetBack(const QDateTime& now) {
    // A wall clock that goes back with the real time going on is the time zone's (summer time ending):
    // that hour rings nothing twice. Real time going back is a correction of the clock.
    const bool setBack = m_lastTick.isValid() && now.secsTo(m_lastTick) > kClockSetBackSeconds;
    m_lastTick = now;
    if (setBack) {
        m_examinedUpTo = wallSecond(now.date(), now.time()) - 1;
        m_rung.clear();
    }
    return setBack;
}

RingScheduler::Tick RingScheduler::tick(const QDateTime& now) {
    Tick result;
    if (noticeClockSetBack(now) && now.date() == m_date) {
        // As at start-up: the sessions from now on ring at their time.
        m_next = 0;
        skipPassedSessions(now);
    }
    if (now.date() != m_date) {
        result.newDay = true;
        return result;
    }
    const qint64 nowSecond = wallSecond(now.date(), now.time());
    for (; !pastLast(); ++m_next) {
        const Session& session = m_sessions[m_next];
        if (!session.start.isValid()) {
            continue;
        }
        const qint64 start = startSecond(session);
        if (start > nowSecond) {
            break;
        }
        if (start <= m_examinedUpTo || rungBefore(session)) {
            // Rung or passed over already.
            continue;
        }
        const qint64 late = lateness(now, nowSecond - start);
        if (late > kGraceSeconds || m_dayOff) {
            result.missed.push_back(missOf(session, RingOutcome::kTooLate, now));
            continue;
        }
        // Sessions sharing this start may still ring at the next tick.
        m_examinedUpTo = start - 1;
        ++m_next;
        if (session.id != 0) {
            m_rung.insert({session.id, session.start});
        }
        result.ring = session;
        result.lateMs = late * 1000 + now.time().msec();
        return result;
    }
    m_examinedUpTo = std::max(m_examinedUpTo, nowSecond);
    return result;
}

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

void RingScheduler::startDay(QDate date, std::vector<Session> sessions) {
    m_date = date;
    m_sessions = std::move(sessions);
    m_next = 0;
}

int RingScheduler::cursorRow() const {
    return m_sessions.empty() ? -1 : std::min(m_next, static_cast<int>(m_sessions.size()) - 1);
}

qint64 RingScheduler::startSecond(const Session& session) const {
    // A session without a start stands at midnight when the cursor is placed.
    return wallSecond(m_date, session.start.isValid() ? session.start : QTime(0, 0));
}

void RingScheduler::skipPassedSessions(const QDateTime& now, int graceSeconds) {
    const qint64 from = wallSecond(now.date(), now.time()) - graceSeconds;
    while (!dayOver() && startSecond(m_sessions[m_next]) < from) {
        ++m_next;
    }
    // Sessions before this second are passed over; one starting in it is still to come.
    m_examinedUpTo = std::max(m_examinedUpTo, from - 1);
}

void RingScheduler::resume(std::vector<Session> sessions, const QDateTime& now) {
    m_sessions = std::move(sessions);
    m_next = 0;
    noticeClockSetBack(now);
    skipPassedSessions(now, kGraceSeconds);
}

bool RingScheduler::noticeClockSetBack(const QDateTime& now) {
    // A wall clock that goes back with the real time going on is the time zone's (summer time ending):
    // that hour rings nothing twice. Real time going back is a correction of the clock.
    const bool setBack = m_lastTick.isValid() && now.secsTo(m_lastTick) > kClockSetBackSeconds;
    m_lastTick = now;
    if (setBack) {
        m_examinedUpTo = wallSecond(now.date(), now.time()) - 1;
    }
    return setBack;
}

RingScheduler::Tick RingScheduler::tick(const QDateTime& now) {
    if (noticeClockSetBack(now) && now.date() == m_date) {
        // As at start-up: the sessions from now on ring at their time.
        m_next = 0;
        skipPassedSessions(now);
    }
    if (now.date() != m_date) {
        return Tick{true, std::nullopt};
    }
    const qint64 nowSecond = wallSecond(now.date(), now.time());
    for (; !dayOver(); ++m_next) {
        const Session& session = m_sessions[m_next];
        if (!session.start.isValid()) {
            continue;
        }
        const qint64 start = startSecond(session);
        if (start > nowSecond) {
            break;
        }
        if (start > m_examinedUpTo && lateness(now, nowSecond - start) <= kGraceSeconds) {
            // Sessions sharing this start may still ring at the next tick.
            m_examinedUpTo = start - 1;
            ++m_next;
            return Tick{false, session};
        }
        // Rung already, or missed by more than the grace: it never rings.
    }
    m_examinedUpTo = std::max(m_examinedUpTo, nowSecond);
    return Tick{};
}

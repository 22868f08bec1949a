#pragma once

#include "Announcer.h"
#include "Calendar.h"
#include "RingScheduler.h"
#include "Session.h"
#include "TimetableStore.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <deque>
#include <optional>
#include <vector>

class AlignedSecondTimer;
class Clock;
class MediaPlayer;
class SoundPlayer;
class Speech;

// The bell: the day (its code from the calendar, its sessions, which of them rings when), the rings
// one at a time from a queue, and the history of what rang. It has no window: the windows are views of
// its signals. It owns the timetable file, which the windows edit through store().
class Bell : public QObject {
    Q_OBJECT

public:
    // A start or a day's renewal that failed tries again after this long.
    static constexpr int kRetryMs = 10000;
    // History records that could not be written are tried again after this long.
    static constexpr int kHistoryRetryMs = 10000;
    // Records older than this go at the start of a day, so that the file does not grow without end.
    static constexpr int kHistoryDays = 400;

    Bell(Clock& clock, SoundPlayer& sound, MediaPlayer& media, Speech& speech, ProgramFolders folders,
         QString password, QObject* parent = nullptr);
    ~Bell() override;

    const ProgramFolders& folders() const { return m_folders; }
    TimetableStore& store() { return m_store; }
    const TimetableStore& store() const { return m_store; }
    // The second timer: started by start(), stopped by tests that tick by hand.
    AlignedSecondTimer& secondTimer() { return *m_secondTimer; }

    // The program's start: the day begun, and the clock running.
    void start();
    // The day begun afresh: the file opened, today's code and sessions, the cursor past what has begun.
    void startDay();
    // Once a second while watching: the clock's second, a change made elsewhere, the day's renewal,
    // what falls due rung or passed over.
    void tick();

    // Edit mode stops the clock; leaving it reads the day again, as the timetable now holds it.
    void stopWatching();
    void resumeWatching();
    bool isWatching() const { return m_watching; }
    // The cursor on the first session whose start has not passed, as at the day's start.
    void placeCursorAtNow();
    // A password for the file, after passwordRefused(); nullopt gives up until the next day.
    void usePassword(const std::optional<QString>& password);
    // The calendar was changed here from..to: a change of the bell's day counts at once.
    void calendarChanged(const QDate& from, const QDate& to);

    bool isDayReady() const { return m_dayReady; }
    QDate date() const { return m_scheduler.date(); }
    const QString& todayCode() const { return m_todayCode; }
    bool isDayOff() const { return m_dayOff; }
    const QString& dayNote() const { return m_dayNote; }
    // Today's sessions in the order they ring (the weekday's on a day off).
    const std::vector<Session>& sessions() const { return m_scheduler.sessions(); }
    // The session the cursor stands on: the next, or the last once the day is over; none on a day off.
    std::optional<Session> nextSession() const;
    bool dayOver() const { return m_scheduler.dayOver(); }
    // The session that rang last this day.
    const std::optional<Session>& lastRung() const { return m_lastRung; }
    bool isRinging() const { return m_ringing; }
    // Rings waiting for the one under way.
    int queuedRings() const { return static_cast<int>(m_queue.size()); }
    // History records not yet in the file.
    int unwrittenRecords() const { return static_cast<int>(m_unwritten.size()); }
    const RingScheduler& scheduler() const { return m_scheduler; }

Q_SIGNALS:
    // The second the clock shows, while watching.
    void secondTicked(const QDateTime& now);
    // A day has begun: at the start and at each new date.
    void dayStarted();
    // The day could not begin; it is tried again in kRetryMs.
    void dayFailed(const QString& message);
    // The file refused the password; usePassword() answers, from the event loop rather than inside the
    // tick or start that found it.
    void passwordRefused();
    // The day's code or sessions were read again: after edit mode, a calendar change, a change made
    // elsewhere.
    void daySessionsChanged();
    // The timetable was changed by another program; the bell's day follows it already.
    void timetableChangedElsewhere();
    // The cursor moved on.
    void nextChanged();
    // A ring begins: the session and the one after it (the session itself at the day's end).
    void ringStarted(const Session& session, const Session& next);
    // Its sound is over; the popup's turn.
    void ringOver(const Session& session, const Session& next);
    // A notice for whoever looks: a file missing, a sound failing, a day that could not begin.
    void notice(const QString& text);

private:
    struct QueuedRing {
        Session session;
        Session next;
        qint64 lateMs = 0;
        QDateTime decidedAt;
    };

    void openStore();
    void chooseDayCode(const QDate& date);
    std::vector<Session> todaysSessions() const;
    void skipPassedSessions(const QDateTime& now, int graceSeconds);
    // The day read again; misses of sessions whose time came meanwhile are of that reason.
    void rereadDay(const QDateTime& now);
    // A change written by another program counts at once.
    bool noticeChangeElsewhere();
    void enqueueRing(const Session& session, qint64 lateMs, const QDateTime& now);
    // The ring at the queue's head begins, unless one is under way.
    void ringNext(const QDateTime& now);
    void ringFinished();
    void record(const RingRecord& record);
    void recordMisses(const RingScheduler::Misses& misses, const QDateTime& at);
    // A day without a session to ring or pass over says why, once: its code selects none, or it is OFF
    // and its weekday has none.
    void recordDayWithoutSessions(const QDateTime& now);
    void writeHistory();
    void pruneHistory();
    void dayFailedWith(const QString& message);
    // A notice, once, when the file or its folder cannot be written.
    void tellIfUnwritable();

    Clock& m_clock;
    ProgramFolders m_folders;
    QString m_password;
    TimetableStore m_store;
    RingScheduler m_scheduler;
    Announcer m_announcer;
    AlignedSecondTimer* m_secondTimer = nullptr;

    bool m_watching = true;
    bool m_unwritableTold = false;
    bool m_dayReady = false;
    // The program's own start passes over what began before it; a later day rings what began within
    // the grace.
    bool m_programStart = true;
    RingOutcome m_passedReason = RingOutcome::kPassedAtStart;
    QDateTime m_retryAt;
    QDate m_failedDate;
    bool m_waitingForPassword = false;
    bool m_passwordGivenUp = false;
    QString m_refusal;
    QString m_todayCode;
    bool m_dayOff = false;
    QString m_dayNote;
    qint64 m_dataVersion = -1;

    std::deque<QueuedRing> m_queue;
    bool m_ringing = false;
    QueuedRing m_current;
    RingRecord m_ringRecord;
    std::optional<Session> m_lastRung;

    // The date and code of the day told of by recordDayWithoutSessions.
    QString m_quietDayTold;
    std::deque<RingRecord> m_unwritten;
    QDateTime m_historyRetryAt;
    // The queue's next ring runs from the event loop, never inside the ring that ended.
    std::unique_ptr<QObject> m_queueStep;
};

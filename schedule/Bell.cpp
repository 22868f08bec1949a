#include "Bell.h"

#include "AlignedSecondTimer.h"
#include "Clock.h"
#include "DayCodeFilter.h"
#include "Errors.h"
#include "StoreSchema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSet>

Bell::Bell(Clock& clock, SoundPlayer& sound, MediaPlayer& media, Speech& speech, ProgramFolders folders,
           QString password, QObject* parent)
    : QObject(parent), m_clock(clock), m_folders(std::move(folders)), m_password(std::move(password)),
      m_announcer(clock, sound, media, speech) {
    m_announcer.setFolders(m_folders);
    connect(&m_announcer, &Announcer::notice, this, &Bell::notice);
    connect(&m_announcer, &Announcer::finished, this, &Bell::ringFinished);
    m_secondTimer = new AlignedSecondTimer(clock, this);
    m_secondTimer->setObjectName(QStringLiteral("tmrTrigger"));
    connect(m_secondTimer, &AlignedSecondTimer::timeout, this, &Bell::tick);
}

Bell::~Bell() = default;

void Bell::start() {
    m_secondTimer->start();
    startDay();
}

void Bell::startDay() {
    const QDateTime now = m_clock.now();
    m_dayReady = false;
    // A day whose file fails to open rings nothing until it opens.
    m_scheduler.startDay(now.date(), {});
    m_lastRung.reset();
    m_todayCode.clear();
    m_dayOff = false;
    m_dayNote.clear();
    try {
        openStore();
        if (m_waitingForPassword) {
            return;
        }
        tellIfUnwritable();
        pruneHistory();
        chooseDayCode(now.date());
        m_scheduler.startDay(now.date(), todaysSessions(), m_dayOff);
        m_dataVersion = m_store.dataVersion();
    } catch (const Error& error) {
        dayFailedWith(error.message());
        return;
    }
    // A day begun late, by a late tick or a retry, still rings what began within the grace.
    skipPassedSessions(now, m_programStart && m_failedDate.isNull() ? 0 : RingScheduler::kGraceSeconds);
    m_programStart = false;
    m_passedReason = RingOutcome::kTooLate;
    m_failedDate = QDate();
    m_dayReady = true;
    recordDayWithoutSessions(now);
    Q_EMIT dayStarted();
    Q_EMIT nextChanged();
    writeHistory();
}

void Bell::dayFailedWith(const QString& message) {
    m_failedDate = m_clock.now().date();
    m_retryAt = m_clock.now().addMSecs(kRetryMs);
    Q_EMIT dayFailed(message);
}

void Bell::openStore() {
    m_store.close();
    m_waitingForPassword = false;
    if (m_passwordGivenUp) {
        throw WrongPasswordError(m_refusal);
    }
    const QString path = m_folders.data() + StoreSchema::kFileName;
    // An installed bell's first start has no timetable yet; a portable folder's file is made by hand.
    if (!m_folders.isPortable() && !QFileInfo::exists(path)) {
        if (!QDir().mkpath(m_folders.data())) {
            throw DatabaseError(
                QCoreApplication::translate("Bell", "the folder %1 cannot be made").arg(m_folders.data()));
        }
        const QString problem = TimetableStore::create(path, m_password);
        if (!problem.isEmpty()) {
            throw DatabaseError(
                QCoreApplication::translate("Bell", "%1 cannot be made: %2").arg(path, problem));
        }
        giveNewFileMode(path, m_folders.isMachineWide());
    }
    try {
        m_store.open(path, m_password);
    } catch (const WrongPasswordError& error) {
        m_refusal = error.message();
        m_waitingForPassword = true;
        Q_EMIT passwordRefused();
    }
}

void Bell::tellIfUnwritable() {
    const bool writable = QFileInfo(m_folders.data()).isWritable() && QFileInfo(m_store.path()).isWritable();
    if (writable || m_unwritableTold) {
        m_unwritableTold = !writable;
        return;
    }
    // Told without waiting for anyone: the day rings from what the file holds.
    m_unwritableTold = true;
    Q_EMIT notice(QCoreApplication::translate(
                      "Bell", "%1 cannot be written: the bell rings the timetable as it is, and keeps "
                              "no history and saves no change until it can be written.")
                      .arg(m_store.path()));
}

void Bell::usePassword(const std::optional<QString>& password) {
    m_waitingForPassword = false;
    if (!password) {
        // Given up: the day stays without its file, and the next day asks again.
        m_passwordGivenUp = true;
        startDay();
        m_passwordGivenUp = false;
        m_retryAt = QDateTime();
        return;
    }
    m_password = *password;
    startDay();
}

void Bell::pruneHistory() {
    try {
        m_store.pruneHistory(m_clock.now().date().addDays(-kHistoryDays));
    } catch (const Error& error) {
        qWarning("The ring history was not pruned: %s", error.what());
    }
}

void Bell::chooseDayCode(const QDate& date) {
    const QString weekday = StoreSchema::kDayCodes.at(date.dayOfWeek() % 7);
    const std::optional<CalendarEntry> entry = m_store.calendarEntry(date);
    m_todayCode = entry ? entry->day : weekday;
    m_dayOff = m_todayCode == CalendarCodes::kOff;
    m_dayNote = entry ? entry->note : QString();
}

std::vector<Session> Bell::todaysSessions() const {
    // A day off passes the weekday's sessions over without ringing.
    const QString code =
        m_dayOff ? StoreSchema::kDayCodes.at(m_scheduler.date().dayOfWeek() % 7) : m_todayCode;
    // Day codes compare as the day box compares them.
    const DayCodeFilter filter(code);
    std::vector<Session> sessions;
    for (Session& session : m_store.sessions()) {
        if (filter.admits(session.day)) {
            sessions.push_back(std::move(session));
        }
    }
    return sessions;
}

std::optional<Session> Bell::nextSession() const {
    const int row = m_scheduler.cursorRow();
    if (row < 0) {
        return std::nullopt;
    }
    return m_scheduler.sessions()[static_cast<std::size_t>(row)];
}

void Bell::skipPassedSessions(const QDateTime& now, int graceSeconds) {
    RingScheduler::Misses passed = m_scheduler.skipPassedSessions(now, m_passedReason, graceSeconds);
    if (m_passedReason == RingOutcome::kPassedAtStart && !passed.empty()) {
        // A session that rang or was passed over before the program started again is told of once.
        const auto key = [](const QTime& start, const QString& day, const QString& activity) -> QString {
            return start.toString() + QLatin1Char('\n') + day + QLatin1Char('\n') + activity;
        };
        QSet<QString> told;
        try {
            for (const RingRecord& record : m_store.history(now.date(), now.date())) {
                told.insert(key(record.start, record.day, record.activity));
            }
        } catch (const Error& error) {
            // As with a record that cannot be written, the history never stops the bell.
            qWarning("The ring history was not read: %s", error.what());
        }
        std::erase_if(passed, [&](const RingScheduler::Miss& miss) {
            return told.contains(key(miss.session.start, miss.session.day, miss.session.activity));
        });
    }
    recordMisses(passed, now);
}

void Bell::placeCursorAtNow() {
    skipPassedSessions(m_clock.now(), 0);
    Q_EMIT nextChanged();
}

void Bell::tick() {
    if (!m_watching) {
        return;
    }
    QDateTime now = m_clock.now();
    Q_EMIT secondTicked(now);
    if (!m_dayReady) {
        // A day that could not begin is tried again every little while, and at once on a new date.
        const bool retryDue = m_retryAt.isValid() && now >= m_retryAt;
        if (m_waitingForPassword || (now.date() == m_failedDate && !retryDue)) {
            return;
        }
        startDay();
        if (!m_dayReady) {
            return;
        }
        now = m_clock.now();
    }
    try {
        noticeChangeElsewhere();
    } catch (const Error& error) {
        qWarning("The timetable was not read again: %s", error.what());
    }
    const int next = m_scheduler.nextIndex();
    RingScheduler::Tick tick = m_scheduler.tick(now);
    if (tick.newDay) {
        startDay();
        if (!m_dayReady) {
            return;
        }
        now = m_clock.now();
        tick = m_scheduler.tick(now);
    }
    recordMisses(tick.missed, now);
    if (tick.ring) {
        enqueueRing(*tick.ring, tick.lateMs, now);
    }
    if (!m_unwritten.empty() && (!m_historyRetryAt.isValid() || now >= m_historyRetryAt)) {
        writeHistory();
    }
    if (m_scheduler.nextIndex() != next) {
        Q_EMIT nextChanged();
    }
}

bool Bell::noticeChangeElsewhere() {
    // A file held whole by another program is asked again at the next second.
    const std::optional<qint64> version = m_store.dataVersionNow();
    if (!version || *version == m_dataVersion) {
        return false;
    }
    m_dataVersion = *version;
    Q_EMIT timetableChangedElsewhere();
    rereadDay(m_clock.now());
    return true;
}

void Bell::rereadDay(const QDateTime& now) {
    chooseDayCode(m_scheduler.date());
    recordMisses(m_scheduler.resume(todaysSessions(), now, m_dayOff), now);
    recordDayWithoutSessions(now);
    Q_EMIT daySessionsChanged();
    Q_EMIT nextChanged();
}

void Bell::stopWatching() {
    m_watching = false;
}

void Bell::resumeWatching() {
    m_watching = true;
    const QDateTime now = m_clock.now();
    if (!m_dayReady) {
        return;
    }
    try {
        // Changes made elsewhere meanwhile are in what is read now.
        if (const qint64 version = m_store.dataVersion(); version != m_dataVersion) {
            m_dataVersion = version;
            Q_EMIT timetableChangedElsewhere();
        }
        rereadDay(now);
    } catch (const Error& error) {
        Q_EMIT notice(error.message());
    }
    if (now.date() != m_scheduler.date()) {
        // What the new day passed while edit mode was open is passed over for it.
        m_passedReason = RingOutcome::kEditing;
    }
}

void Bell::calendarChanged(const QDate& from, const QDate& to) {
    const QDate day = m_scheduler.date();
    if (!m_dayReady || !day.isValid() || day < from || day > to) {
        return;
    }
    if (m_watching) {
        rereadDay(m_clock.now());
        return;
    }
    // Edit mode shows the day's code at once; its sessions follow when edit mode ends.
    chooseDayCode(day);
    Q_EMIT daySessionsChanged();
}

void Bell::enqueueRing(const Session& session, qint64 lateMs, const QDateTime& now) {
    const std::vector<Session>& sessions = m_scheduler.sessions();
    // The cursor has just moved past the session that rings.
    const auto index = static_cast<std::size_t>(m_scheduler.nextIndex());
    const Session next = index < sessions.size() ? sessions[index] : session;
    m_queue.push_back(QueuedRing{session, next, lateMs, now});
    ringNext(now);
}

void Bell::ringNext(const QDateTime& now) {
    m_queueStep.reset();
    if (m_ringing || m_queue.empty()) {
        return;
    }
    m_current = m_queue.front();
    m_queue.pop_front();
    // A ring that waited for the one before it is as late as it rings.
    const qint64 lateMs = m_current.lateMs + std::max<qint64>(0, m_current.decidedAt.msecsTo(now));
    m_ringRecord = RingRecord{now,
                              m_current.session.start,
                              m_current.session.day,
                              m_current.session.activity,
                              RingOutcome::kRang,
                              lateMs,
                              QString()};
    m_ringing = true;
    m_lastRung = m_current.session;
    Q_EMIT ringStarted(m_current.session, m_current.next);
    m_announcer.announce(m_current.session);
}

void Bell::ringFinished() {
    m_ringRecord.detail = m_announcer.lastRingDetail();
    m_unwritten.push_back(m_ringRecord);
    m_ringing = false;
    const QueuedRing rung = m_current;
    Q_EMIT ringOver(rung.session, rung.next);
    writeHistory();
    if (!m_queue.empty() && !m_queueStep) {
        m_queueStep = std::make_unique<QObject>();
        m_clock.callAfter(0, m_queueStep.get(), [this] { ringNext(m_clock.now()); });
    }
}

void Bell::record(const RingRecord& record) {
    m_unwritten.push_back(record);
}

void Bell::recordMisses(const RingScheduler::Misses& misses, const QDateTime& at) {
    for (const RingScheduler::Miss& miss : misses) {
        QString detail;
        switch (miss.reason) {
        case RingOutcome::kDayOff:
            detail = m_dayNote;
            break;
        case RingOutcome::kEditing:
            detail = QStringLiteral("edit mode was open");
            break;
        case RingOutcome::kTooLate:
            detail = QStringLiteral("more than %1 s late").arg(RingScheduler::kGraceSeconds);
            break;
        case RingOutcome::kPassedAtStart:
            detail = QStringLiteral("begun before the program started");
            break;
        case RingOutcome::kRang:
        case RingOutcome::kNoSessions:
        case RingOutcome::kUnknown:
            break;
        }
        record({at, miss.session.start, miss.session.day, miss.session.activity, miss.reason, miss.lateMs,
                detail});
    }
    if (!misses.empty()) {
        writeHistory();
    }
}

void Bell::recordDayWithoutSessions(const QDateTime& now) {
    if (!m_scheduler.sessions().empty()) {
        return;
    }
    const QString told = m_scheduler.date().toString(Qt::ISODate) + QLatin1Char(' ') + m_todayCode;
    if (told == m_quietDayTold) {
        return;
    }
    m_quietDayTold = told;
    const RingOutcome outcome = m_dayOff ? RingOutcome::kDayOff : RingOutcome::kNoSessions;
    try {
        // Told before the program started again this day.
        for (const RingRecord& record : m_store.history(m_scheduler.date(), m_scheduler.date())) {
            if (!record.start.isValid() && record.outcome == outcome && record.day == m_todayCode) {
                return;
            }
        }
    } catch (const Error& error) {
        qWarning("The ring history was not read: %s", error.what());
    }
    const QString detail =
        m_dayOff ? m_dayNote : QStringLiteral("No session has the day code %1.").arg(m_todayCode);
    record({now, QTime(), m_todayCode, QString(), outcome, 0, detail});
    writeHistory();
}

void Bell::writeHistory() {
    // Each record once, in order; those the file does not take wait for the next try.
    while (!m_unwritten.empty()) {
        try {
            m_store.record(m_unwritten.front());
        } catch (const Error& error) {
            if (!m_historyRetryAt.isValid()) {
                qWarning("Rings wait to be written to the history: %s", error.what());
            }
            m_historyRetryAt = m_clock.now().addMSecs(kHistoryRetryMs);
            return;
        }
        m_unwritten.pop_front();
    }
    m_historyRetryAt = QDateTime();
}

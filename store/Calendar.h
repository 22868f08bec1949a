#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QtGlobal>

// A date of the calendar: it rings the sessions of another day code than its weekday's, or none.
struct CalendarEntry {
    QDate date;
    // TheDay: OFF, a weekday code or any other code of the timetable.
    QString day;
    QString note;

    bool operator==(const CalendarEntry&) const = default;
};

namespace CalendarCodes {
// The day code of a date on which nothing rings.
inline const QString kOff = QStringLiteral("OFF");
} // namespace CalendarCodes

// How the bell met a session: it rang, or why it did not.
enum class RingOutcome {
    kRang,
    // Before the time the program started or its day began.
    kPassedAtStart,
    // Found more than the grace after its start: the clock jumped or the machine slept.
    kTooLate,
    // Its time came while edit mode was open.
    kEditing,
    // Its weekday is marked OFF.
    kDayOff,
    // The day's code selects no session: the day rings nothing (a record of the day, without a session).
    kNoSessions,
    // A text in the file that none of these stores.
    kUnknown,
};

// One session of a day as the bell met it: rung, or not and why.
struct RingRecord {
    // The wall-clock second the bell rang it, or passed it over.
    QDateTime at;
    QTime start;
    QString day;
    QString activity;
    // Rang, or the reason it did not.
    RingOutcome outcome = RingOutcome::kRang;
    // How long after its start the bell decided on it.
    qint64 lateMs = 0;
    // What was played, and any error shown.
    QString detail;

    bool operator==(const RingRecord&) const = default;
};

// A record of the history with its row id in the file, which orders the records as they were written.
struct StoredRingRecord {
    qint64 id = 0;
    RingRecord record;
};

// The text the history stores for an outcome; the file's rows hold these texts.
QString outcomeText(RingOutcome outcome);
// kUnknown for a text this program does not write.
RingOutcome outcomeFromText(const QString& text);

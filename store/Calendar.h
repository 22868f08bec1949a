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

// One session of a day as the bell met it: rung, or not and why.
struct RingRecord {
    // The wall-clock second the bell rang it, or passed it over.
    QDateTime at;
    QTime start;
    QString day;
    QString activity;
    // RingOutcome: rang, or the reason it did not.
    QString outcome;
    // How long after its start the bell decided on it.
    qint64 lateMs = 0;
    // What was played, and any error shown.
    QString detail;

    bool operator==(const RingRecord&) const = default;
};

namespace RingOutcome {
inline const QString kRang = QStringLiteral("rang");
// Before the time the program started or its day began.
inline const QString kPassedAtStart = QStringLiteral("passed-at-start");
// Found more than the grace after its start: the clock jumped or the machine slept.
inline const QString kTooLate = QStringLiteral("too-late");
// Its time came while edit mode was open.
inline const QString kEditing = QStringLiteral("editing");
// Its weekday is marked OFF.
inline const QString kDayOff = QStringLiteral("day-off");
} // namespace RingOutcome

#pragma once

#include <QString>
#include <QStringList>

// The shared timetable's tables on the PostgreSQL server: the timetable and the calendar as the stations'
// files hold them (jadual's ID is each station's row id), the history of every station, and one change
// counter that every change to the timetable or the calendar raises once and announces on kChannel.
namespace SharedSchema {

// The channel of NOTIFY; its payload is the new counter.
inline const QString kChannel = QStringLiteral("vesmora_timetable");

// Idempotent: every table, function and trigger made where it is missing, in one transaction's worth.
QStringList statements();

// The counter's value; raised once per transaction that changes jadual or kalendar, TRUNCATE included.
inline const QString kCounterQuery = QStringLiteral("SELECT Versi FROM versi WHERE ID = 1");

} // namespace SharedSchema

#pragma once

#include "Calendar.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>

#include <vector>

// The history of every station on the server: each station sends its own records, keyed by its name and
// each record's row id in its file, so that a record sent twice is kept once. Every call runs on the
// thread that opened the connection and throws SharedServerError when the server fails it.
namespace SharedHistory {

// The last row id of that station's records on the server; 0 when it has none.
qint64 lastSent(QSqlDatabase& server, const QString& conninfo, const QString& station);
// The records, in one transaction; those the server has already are left as they are.
void send(QSqlDatabase& server, const QString& conninfo, const QString& station,
          const std::vector<StoredRingRecord>& records);

struct StationRecord {
    QString station;
    RingRecord record;
};
// Newest first; with dates given, those of the days from..to, both included.
std::vector<StationRecord> read(QSqlDatabase& server, const QString& conninfo, const QDate& from = {},
                                const QDate& to = {});

} // namespace SharedHistory

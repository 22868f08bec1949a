#include "SharedHistory.h"

#include "SharedConnection.h"

#include <QSqlQuery>

#include <algorithm>

namespace {

constexpr int kRowsPerInsert = 500;
// Local wall-clock times as the file has them, so the server's own time zone never shifts them.
const QString kDateTime = QStringLiteral("yyyy-MM-dd HH:mm:ss");

QVariant text(const QString& value) {
    return QVariant(value.isNull() ? QStringLiteral("") : value);
}

} // namespace

namespace SharedHistory {

qint64 lastSent(QSqlDatabase& server, const QString& conninfo, const QString& station) {
    QSqlQuery query = SharedConnection::run(
        server, conninfo, QStringLiteral("SELECT COALESCE(max(LocalID), 0) FROM riwayat WHERE Station = ?"),
        {text(station)});
    if (!query.next()) {
        throw SharedConnection::failed(conninfo, query.lastError());
    }
    return query.value(0).toLongLong();
}

void send(QSqlDatabase& server, const QString& conninfo, const QString& station,
          const std::vector<StoredRingRecord>& records) {
    if (records.empty()) {
        return;
    }
    SharedConnection::run(server, conninfo, QStringLiteral("BEGIN"));
    try {
        for (size_t first = 0; first < records.size(); first += kRowsPerInsert) {
            const size_t end = std::min(records.size(), first + kRowsPerInsert);
            QStringList rows;
            QVariantList values;
            for (size_t i = first; i < end; ++i) {
                const RingRecord& r = records[i].record;
                rows << QStringLiteral("(?, ?, CAST(? AS timestamp), CAST(? AS time), ?, ?, ?, ?, ?)");
                values << text(station) << QVariant(records[i].id) << QVariant(r.at.toString(kDateTime))
                       << (r.start.isValid() ? QVariant(r.start.toString(QStringLiteral("HH:mm:ss")))
                                             : QVariant(QMetaType::fromType<QString>()))
                       << text(r.day) << text(r.activity) << text(outcomeText(r.outcome))
                       << QVariant(static_cast<int>(std::clamp<qint64>(r.lateMs, INT_MIN, INT_MAX)))
                       << text(r.detail);
            }
            SharedConnection::run(
                server, conninfo,
                QStringLiteral("INSERT INTO riwayat (Station, LocalID, RangAt, SesStart, TheDay, Activity, "
                               "Outcome, LateMs, Detail) VALUES %1 ON CONFLICT (Station, LocalID) DO NOTHING")
                    .arg(rows.join(QStringLiteral(", "))),
                values);
        }
        SharedConnection::run(server, conninfo, QStringLiteral("COMMIT"));
    } catch (...) {
        SharedConnection::rollback(server);
        throw;
    }
}

std::vector<StationRecord> read(QSqlDatabase& server, const QString& conninfo, const QDate& from,
                                const QDate& to) {
    QString sql = QStringLiteral(
        "SELECT Station, to_char(RangAt, 'YYYY-MM-DD HH24:MI:SS'), to_char(SesStart, 'HH24:MI:SS'), TheDay, "
        "Activity, Outcome, LateMs, Detail FROM riwayat");
    QStringList conditions;
    QVariantList values;
    if (from.isValid()) {
        conditions << QStringLiteral("RangAt >= CAST(? AS timestamp)");
        values << QVariant(from.toString(Qt::ISODate));
    }
    if (to.isValid()) {
        conditions << QStringLiteral("RangAt < CAST(? AS timestamp)");
        values << QVariant(to.addDays(1).toString(Qt::ISODate));
    }
    if (!conditions.isEmpty()) {
        sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    }
    // Within one second, a station's later record was written later.
    sql += QStringLiteral(" ORDER BY RangAt DESC, Station, LocalID DESC");
    QSqlQuery query = SharedConnection::run(server, conninfo, sql, values);
    std::vector<StationRecord> records;
    while (query.next()) {
        RingRecord r;
        r.at = QDateTime::fromString(query.value(1).toString(), kDateTime);
        r.start = query.isNull(2) ? QTime()
                                  : QTime::fromString(query.value(2).toString(), QStringLiteral("HH:mm:ss"));
        r.day = query.value(3).toString();
        r.activity = query.value(4).toString();
        r.outcome = outcomeFromText(query.value(5).toString());
        r.lateMs = query.value(6).toLongLong();
        r.detail = query.value(7).toString();
        records.push_back({query.value(0).toString(), std::move(r)});
    }
    if (query.lastError().isValid()) {
        throw SharedConnection::failed(conninfo, query.lastError());
    }
    return records;
}

} // namespace SharedHistory

#include "ServerWrites.h"

#include "Errors.h"
#include "SharedConnection.h"
#include "StoreSchema.h"
#include "TimetableStore.h"

#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include <libpq-fe.h>

#include <algorithm>
#include <atomic>
#include <map>

namespace {

// Rows per INSERT: a long import or a year of marked days is a few statements, each well below the
// server's limit of bound values.
constexpr size_t kRowsPerStatement = 500;

QString nextConnectionName() {
    static std::atomic<int> made{0};
    return QStringLiteral("vesmora-writes-%1").arg(++made);
}

// Whether the server dropped the connection: libpq knows it once a request failed on it.
bool isLost(const QSqlDatabase& db) {
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "PGconn*") != 0) {
        return true;
    }
    const PGconn* connection = *static_cast<PGconn* const*>(handle.constData());
    return !connection || PQstatus(connection) == CONNECTION_BAD;
}

// The server's own words, without libpq's severity in front.
QString reasonOf(const QSqlError& error) {
    static const QRegularExpression severity(QStringLiteral("^(ERROR|FATAL|PANIC):\\s*"));
    QString reason = error.databaseText().trimmed();
    if (reason.isEmpty()) {
        reason = error.driverText().trimmed();
    }
    reason.remove(severity);
    return reason.isEmpty() ? QStringLiteral("no answer") : reason.simplified();
}

// The session's values in the order of StoreSchema::kTimetableFields: times as whole seconds, a session
// without one NULL; a text is never NULL.
QVariantList boundValues(const Session& session) {
    QVariantList values;
    const QStringList fields = storedFields(session);
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const QString& field = StoreSchema::kTimetableFields.at(i);
        const bool isTime = field == QLatin1String("SesStart") || field == QLatin1String("SesStop");
        if (isTime && fields.at(i).isEmpty()) {
            values << QVariant();
        } else {
            values << QVariant(fields.at(i).isNull() ? QStringLiteral("") : fields.at(i));
        }
    }
    return values;
}

QString marks(qsizetype count) {
    return QStringList(count, QStringLiteral("?")).join(QStringLiteral(", "));
}

// "(?, ?), (?, ?)": rows of that many values each.
QString rowsOfMarks(size_t rows, qsizetype perRow) {
    QStringList each(static_cast<qsizetype>(rows), QLatin1Char('(') + marks(perRow) + QLatin1Char(')'));
    return each.join(QStringLiteral(", "));
}

} // namespace

ServerWrites::ServerWrites(QString conninfo)
    : m_conninfo(std::move(conninfo)), m_name(nextConnectionName()) {}

ServerWrites::~ServerWrites() {
    if (m_open) {
        SharedConnection::close(m_name);
    }
}

QSqlDatabase ServerWrites::connection() {
    if (m_lost) {
        SharedConnection::close(m_name);
        m_open = false;
        m_lost = false;
    }
    if (!m_open) {
        QSqlDatabase db = SharedConnection::open(m_conninfo, m_name);
        m_open = true;
        return db;
    }
    return QSqlDatabase::database(m_name, false);
}

void ServerWrites::fail(const QSqlDatabase& db, const QSqlError& error) {
    const QString reason = reasonOf(error);
    if (isLost(db)) {
        m_lost = true;
        throw DatabaseError(SharedConnection::unreachable(m_conninfo, reason));
    }
    throw DatabaseError(SharedConnection::refused(m_conninfo, reason));
}

template <typename Body> void ServerWrites::inTransaction(Body&& body) {
    QSqlDatabase db = connection();
    if (!db.transaction()) {
        // A connection the server dropped since the last call shows at the first word sent on it; nothing
        // was asked yet, so the change is tried once more on a new one.
        if (!isLost(db)) {
            fail(db, db.lastError());
        }
        db = QSqlDatabase();
        m_lost = true;
        db = connection();
        if (!db.transaction()) {
            fail(db, db.lastError());
        }
    }
    bool wanted = true;
    try {
        body(db);
        wanted = !m_stillWanted || m_stillWanted();
        if (wanted && !db.commit()) {
            // A COMMIT whose answer was lost may have been taken; the counter tells the next pull.
            fail(db, db.lastError());
        }
    } catch (...) {
        if (!m_lost) {
            db.rollback();
        }
        throw;
    }
    if (!wanted) {
        db.rollback();
        throw DatabaseError(
            SharedConnection::unreachable(m_conninfo, QStringLiteral("the change was given up")));
    }
}

namespace {

QSqlQuery run(QSqlDatabase& db, const QString& sql, const QVariantList& values, bool& ok) {
    QSqlQuery query(db);
    ok = query.prepare(sql);
    for (const QVariant& value : values) {
        query.addBindValue(value);
    }
    ok = ok && query.exec();
    return query;
}

} // namespace

qint64 ServerWrites::add(const Session& session) {
    qint64 id = 0;
    inTransaction([&](QSqlDatabase& db) {
        bool ok = false;
        QSqlQuery query = run(db,
                              QStringLiteral("INSERT INTO jadual (%1) VALUES (%2) RETURNING ID")
                                  .arg(StoreSchema::kTimetableFields.join(QStringLiteral(", ")),
                                       marks(StoreSchema::kTimetableFields.size())),
                              boundValues(session), ok);
        if (!ok || !query.next()) {
            fail(db, query.lastError());
        }
        id = query.value(0).toLongLong();
    });
    return id;
}

void ServerWrites::update(const Session& session) {
    inTransaction([&](QSqlDatabase& db) {
        QStringList assignments;
        for (const QString& field : StoreSchema::kTimetableFields) {
            assignments << field + QStringLiteral(" = ?");
        }
        bool ok = false;
        QSqlQuery query = run(
            db,
            QStringLiteral("UPDATE jadual SET %1 WHERE ID = ?").arg(assignments.join(QStringLiteral(", "))),
            boundValues(session) << QVariant(session.id), ok);
        if (!ok) {
            fail(db, query.lastError());
        }
        if (query.numRowsAffected() == 0) {
            // Another station removed it meanwhile.
            throw DatabaseError(
                SharedConnection::refused(m_conninfo, QStringLiteral("Record %1 not found").arg(session.id)));
        }
    });
}

void ServerWrites::remove(qint64 id) {
    inTransaction([&](QSqlDatabase& db) {
        bool ok = false;
        QSqlQuery query = run(db, QStringLiteral("DELETE FROM jadual WHERE ID = ?"), {QVariant(id)}, ok);
        if (!ok) {
            fail(db, query.lastError());
        }
    });
}

std::vector<qint64> ServerWrites::write(const std::vector<Session>& sessions, bool replace) {
    std::vector<qint64> ids;
    inTransaction([&](QSqlDatabase& db) {
        bool ok = true;
        if (replace) {
            // DELETE, not TRUNCATE: the other stations' pulls read on meanwhile instead of waiting.
            QSqlQuery query = run(db, QStringLiteral("DELETE FROM jadual"), {}, ok);
            if (!ok) {
                fail(db, query.lastError());
            }
        }
        if (sessions.empty()) {
            return;
        }
        // The IDs taken first, so that each session's is known whatever order the rows are returned in.
        QSqlQuery taken = run(db,
                              QStringLiteral("SELECT nextval(pg_get_serial_sequence('jadual', 'id')) "
                                             "FROM generate_series(1, CAST(? AS INTEGER))"),
                              {QVariant(static_cast<qint64>(sessions.size()))}, ok);
        if (!ok) {
            fail(db, taken.lastError());
        }
        while (taken.next()) {
            ids.push_back(taken.value(0).toLongLong());
        }
        std::sort(ids.begin(), ids.end());
        const QString columns =
            QStringLiteral("ID, ") + StoreSchema::kTimetableFields.join(QStringLiteral(", "));
        for (size_t first = 0; first < sessions.size(); first += kRowsPerStatement) {
            const size_t rows = std::min(kRowsPerStatement, sessions.size() - first);
            QVariantList values;
            for (size_t i = first; i < first + rows; ++i) {
                values << QVariant(ids.at(i)) << boundValues(sessions[i]);
            }
            QSqlQuery query =
                run(db,
                    QStringLiteral("INSERT INTO jadual (%1) VALUES %2")
                        .arg(columns, rowsOfMarks(rows, StoreSchema::kTimetableFields.size() + 1)),
                    values, ok);
            if (!ok) {
                fail(db, query.lastError());
            }
        }
    });
    return ids;
}

void ServerWrites::writeCalendar(const std::vector<CalendarEntry>& entries, const QDate& clearFrom,
                                 const QDate& clearTo) {
    // One row per date, the last given as the file keeps it: an upsert may not meet a row twice.
    std::map<QDate, const CalendarEntry*> byDate;
    for (const CalendarEntry& entry : entries) {
        byDate[entry.date] = &entry;
    }
    std::vector<const CalendarEntry*> rows;
    for (const auto& [date, entry] : byDate) {
        rows.push_back(entry);
    }
    inTransaction([&](QSqlDatabase& db) {
        bool ok = true;
        if (clearFrom.isValid()) {
            QSqlQuery query = run(db, QStringLiteral("DELETE FROM kalendar WHERE TheDate BETWEEN ? AND ?"),
                                  {clearFrom.toString(Qt::ISODate), clearTo.toString(Qt::ISODate)}, ok);
            if (!ok) {
                fail(db, query.lastError());
            }
        }
        for (size_t first = 0; first < rows.size(); first += kRowsPerStatement) {
            const size_t count = std::min(kRowsPerStatement, rows.size() - first);
            QVariantList values;
            for (size_t i = first; i < first + count; ++i) {
                values << rows[i]->date.toString(Qt::ISODate) << rows[i]->day
                       << (rows[i]->note.isNull() ? QStringLiteral("") : rows[i]->note);
            }
            QSqlQuery query = run(
                db,
                QStringLiteral("INSERT INTO kalendar (TheDate, TheDay, Note) VALUES %1 ON CONFLICT (TheDate) "
                               "DO UPDATE SET TheDay = EXCLUDED.TheDay, Note = EXCLUDED.Note")
                    .arg(rowsOfMarks(count, 3)),
                values, ok);
            if (!ok) {
                fail(db, query.lastError());
            }
        }
    });
}

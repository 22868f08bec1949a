#include "SharedTimetable.h"

#include "SharedConnection.h"
#include "SharedSchema.h"
#include "TimetableStore.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>

namespace {

// Rows per INSERT: one statement, so one change and one notification, per batch.
constexpr int kRowsPerInsert = 500;

const QString kColumns =
    QStringLiteral("TheDay, SesStart, SesStop, Activity, Tone1, Tone2, Media, TXT, WAV, MP3");

// A failed row fetch is the server's error too, not the end of the rows.
void finished(const QSqlQuery& query, const QString& conninfo) {
    if (query.lastError().isValid()) {
        throw SharedConnection::failed(conninfo, query.lastError());
    }
}

// The file keeps whole seconds, and the server may hold fractions.
QTime wholeSeconds(const QVariant& value) {
    if (value.isNull()) {
        return QTime();
    }
    const QTime time = value.toTime();
    return time.isValid() ? QTime(time.hour(), time.minute(), time.second()) : QTime();
}

QVariant text(const QString& value) {
    return QVariant(value.isNull() ? QStringLiteral("") : value);
}

QVariant time(const QTime& value) {
    return value.isValid() ? QVariant(value.toString(QStringLiteral("HH:mm:ss")))
                           : QVariant(QMetaType::fromType<QString>());
}

void upload(QSqlDatabase& server, const QString& conninfo, const TimetableStore& local) {
    const std::vector<Session> sessions = local.sessions();
    for (size_t first = 0; first < sessions.size(); first += kRowsPerInsert) {
        const size_t end = std::min(sessions.size(), first + kRowsPerInsert);
        QStringList rows;
        QVariantList values;
        for (size_t i = first; i < end; ++i) {
            const Session& s = sessions[i];
            rows << QStringLiteral("(?, CAST(? AS time), CAST(? AS time), ?, ?, ?, ?, ?, ?, ?)");
            values << text(s.day) << time(s.start) << time(s.stop) << text(s.activity) << text(s.tone1)
                   << text(s.tone2) << text(s.media) << text(s.text) << text(s.wav) << text(s.mp3);
        }
        SharedConnection::run(server, conninfo,
                              QStringLiteral("INSERT INTO jadual (%1) VALUES %2")
                                  .arg(kColumns, rows.join(QStringLiteral(", "))),
                              values);
    }
    const std::vector<CalendarEntry> calendar = local.calendar();
    for (size_t first = 0; first < calendar.size(); first += kRowsPerInsert) {
        const size_t end = std::min(calendar.size(), first + kRowsPerInsert);
        QStringList rows;
        QVariantList values;
        for (size_t i = first; i < end; ++i) {
            rows << QStringLiteral("(CAST(? AS date), ?, ?)");
            values << QVariant(calendar[i].date.toString(Qt::ISODate)) << text(calendar[i].day)
                   << text(calendar[i].note);
        }
        SharedConnection::run(server, conninfo,
                              QStringLiteral("INSERT INTO kalendar (TheDate, TheDay, Note) VALUES %1")
                                  .arg(rows.join(QStringLiteral(", "))),
                              values);
    }
}

} // namespace

namespace SharedTimetable {

qint64 counter(QSqlDatabase& server, const QString& conninfo) {
    QSqlQuery query = SharedConnection::run(server, conninfo, SharedSchema::kCounterQuery);
    if (!query.next()) {
        finished(query, conninfo);
        throw SharedServerError(SharedConnection::unreachable(conninfo, QStringLiteral("versi has no row")));
    }
    return query.value(0).toLongLong();
}

Snapshot read(QSqlDatabase& server, const QString& conninfo) {
    Snapshot snapshot;
    // One snapshot: a change committed meanwhile is either wholly in it, with its counter, or not at all.
    SharedConnection::run(server, conninfo,
                          QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"));
    try {
        snapshot.counter = counter(server, conninfo);
        QSqlQuery sessions = SharedConnection::run(
            server, conninfo, QStringLiteral("SELECT ID, %1 FROM jadual ORDER BY ID").arg(kColumns));
        while (sessions.next()) {
            Session s;
            s.id = sessions.value(0).toLongLong();
            s.day = sessions.value(1).toString();
            s.start = wholeSeconds(sessions.value(2));
            s.stop = wholeSeconds(sessions.value(3));
            s.activity = sessions.value(4).toString();
            s.tone1 = sessions.value(5).toString();
            s.tone2 = sessions.value(6).toString();
            s.media = sessions.value(7).toString();
            s.text = sessions.value(8).toString();
            s.wav = sessions.value(9).toString();
            s.mp3 = sessions.value(10).toString();
            snapshot.sessions.push_back(std::move(s));
        }
        finished(sessions, conninfo);
        QSqlQuery calendar = SharedConnection::run(
            server, conninfo, QStringLiteral("SELECT TheDate, TheDay, Note FROM kalendar ORDER BY TheDate"));
        while (calendar.next()) {
            snapshot.calendar.push_back(
                {calendar.value(0).toDate(), calendar.value(1).toString(), calendar.value(2).toString()});
        }
        finished(calendar, conninfo);
        SharedConnection::run(server, conninfo, QStringLiteral("COMMIT"));
    } catch (...) {
        SharedConnection::rollback(server);
        throw;
    }
    sortInWeekOrder(snapshot.sessions);
    return snapshot;
}

bool apply(const Snapshot& snapshot, TimetableStore& local) {
    // A file already in step is not written, so the bell has no change to read again.
    if (local.sessions() == snapshot.sessions && local.calendar() == snapshot.calendar) {
        return false;
    }
    local.replaceShared(snapshot.sessions, snapshot.calendar);
    return true;
}

Shared share(QSqlDatabase& server, const QString& conninfo, TimetableStore& local) {
    Shared shared;
    SharedConnection::run(server, conninfo, QStringLiteral("BEGIN"));
    try {
        // The tables found already are no news to the one who shares.
        SharedConnection::run(server, conninfo, QStringLiteral("SET LOCAL client_min_messages = warning"));
        for (const QString& statement : SharedSchema::statements()) {
            SharedConnection::run(server, conninfo, statement);
        }
        // Two stations shared at once: one uploads, the other waits here and then takes its timetable.
        SharedConnection::run(server, conninfo,
                              QStringLiteral("LOCK TABLE jadual, kalendar IN EXCLUSIVE MODE"));
        QSqlQuery held = SharedConnection::run(
            server, conninfo,
            QStringLiteral("SELECT EXISTS (SELECT 1 FROM jadual) OR EXISTS (SELECT 1 FROM kalendar)"));
        if (!held.next()) {
            finished(held, conninfo);
        }
        if (!held.value(0).toBool()) {
            upload(server, conninfo, local);
            shared.uploaded = true;
        }
        SharedConnection::run(server, conninfo, QStringLiteral("COMMIT"));
    } catch (...) {
        SharedConnection::rollback(server);
        throw;
    }
    shared.snapshot = read(server, conninfo);
    apply(shared.snapshot, local);
    return shared;
}

} // namespace SharedTimetable

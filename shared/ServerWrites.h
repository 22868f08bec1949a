#pragma once

#include "SharedWrites.h"

#include <QString>

#include <functional>

class QSqlDatabase;
class QSqlError;

// The shared timetable's changes written on its PostgreSQL server, on a connection of the calling thread
// that alone may use the object: each call is one server transaction. The connection is opened at the
// first call, kept between calls, and opened again once the server dropped it. A call may wait for the
// connect timeout, or for as long as a hung server holds it.
class ServerWrites : public SharedWrites {
public:
    explicit ServerWrites(QString conninfo);
    ~ServerWrites() override;
    ServerWrites(const ServerWrites&) = delete;
    ServerWrites& operator=(const ServerWrites&) = delete;

    qint64 add(const Session& session) override;
    void update(const Session& session) override;
    void remove(qint64 id) override;
    std::vector<qint64> write(const std::vector<Session>& sessions, bool replace) override;
    void writeCalendar(const std::vector<CalendarEntry>& entries, const QDate& clearFrom,
                       const QDate& clearTo) override;

    // Asked just before each COMMIT: false rolls the change back, for a caller that stopped waiting for it.
    void setCommitCheck(std::function<bool()> stillWanted) { m_stillWanted = std::move(stillWanted); }

private:
    template <typename Body> void inTransaction(Body&& body);
    QSqlDatabase connection();
    [[noreturn]] void fail(const QSqlDatabase& db, const QSqlError& error);

    const QString m_conninfo;
    const QString m_name;
    bool m_open = false;
    // The server dropped the connection: the next call opens another.
    bool m_lost = false;
    std::function<bool()> m_stillWanted;
};

#pragma once

#include <QSqlDatabase>
#include <QString>

// A connection to the shared timetable's server, named by a libpq connection string or URI. The password
// comes by libpq's own means (~/.pgpass, PGPASSFILE, the string itself) and is never logged or shown.
class SharedConnection {
public:
    // Opens a connection of that name on the calling thread, which alone may use it, with libpq's
    // keepalives and a connect timeout. Throws DatabaseError "the shared timetable on <host> cannot be
    // reached: <reason>" when it cannot.
    static QSqlDatabase open(const QString& conninfo, const QString& connectionName);
    // Closes and forgets the connection of that name.
    static void close(const QString& connectionName);

    // The server as a message names it: its host, socket folder or "localhost"; never the password.
    static QString serverName(const QString& conninfo);
    // The message of a server that cannot be reached.
    static QString unreachable(const QString& conninfo, const QString& reason);
    // The message of a change the server refused, in its own words.
    static QString refused(const QString& conninfo, const QString& reason);
    // Whether libpq reads the text as a connection string or URI.
    static bool isValid(const QString& conninfo, QString* problem = nullptr);
};

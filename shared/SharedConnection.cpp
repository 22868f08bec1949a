#include "SharedConnection.h"

#include "Errors.h"

#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <libpq-fe.h>

#include <memory>

namespace {

struct ParsedOptions {
    QString host;
    QString port;
    QString dbname;
    QString user;
    QString password;
    QStringList others; // key=value for the driver's connect options
    QString problem;
};

// libpq's own reading of the string, so that a URI and a keyword string mean what they mean to psql.
ParsedOptions parse(const QString& conninfo) {
    ParsedOptions parsed;
    char* error = nullptr;
    const std::unique_ptr<PQconninfoOption, decltype(&PQconninfoFree)> options(
        PQconninfoParse(conninfo.toUtf8().constData(), &error), &PQconninfoFree);
    if (!options) {
        parsed.problem = error ? QString::fromUtf8(error).trimmed() : QStringLiteral("out of memory");
        // libpq quotes the words it could not read, which may be a piece of a password.
        static const QRegularExpression withPassword(QStringLiteral("password|://[^/@]*:[^/@]*@"),
                                                     QRegularExpression::CaseInsensitiveOption);
        if (withPassword.match(conninfo).hasMatch()) {
            parsed.problem.replace(QRegularExpression(QStringLiteral("\"[^\"]*\"")),
                                   QStringLiteral("\"...\""));
        }
        PQfreemem(error);
        return parsed;
    }
    for (const PQconninfoOption* option = options.get(); option->keyword; ++option) {
        if (!option->val) {
            continue;
        }
        const QString key = QString::fromUtf8(option->keyword);
        const QString value = QString::fromUtf8(option->val);
        if (key == QLatin1String("host") || key == QLatin1String("hostaddr")) {
            if (parsed.host.isEmpty() || key == QLatin1String("host")) {
                parsed.host = value;
            }
        } else if (key == QLatin1String("port")) {
            parsed.port = value;
        } else if (key == QLatin1String("dbname")) {
            parsed.dbname = value;
        } else if (key == QLatin1String("user")) {
            parsed.user = value;
        } else if (key == QLatin1String("password")) {
            parsed.password = value;
        } else {
            // The driver passes its options on with ';' read as a separator and no quoting of its own.
            parsed.others << key + QLatin1Char('=') + value;
        }
    }
    return parsed;
}

} // namespace

bool SharedConnection::isValid(const QString& conninfo, QString* problem) {
    const ParsedOptions parsed = parse(conninfo);
    if (problem) {
        *problem = parsed.problem;
    }
    return parsed.problem.isEmpty();
}

QString SharedConnection::serverName(const QString& conninfo) {
    const ParsedOptions parsed = parse(conninfo);
    return parsed.host.isEmpty() ? QStringLiteral("localhost") : parsed.host;
}

QString SharedConnection::unreachable(const QString& conninfo, const QString& reason) {
    // libpq breaks its reasons over lines with a tab; a message is one line.
    return QStringLiteral("the shared timetable on %1 cannot be reached: %2")
        .arg(serverName(conninfo), reason.simplified());
}

QString SharedConnection::refused(const QString& conninfo, const QString& reason) {
    return QStringLiteral("the shared timetable on %1 refused the change: %2")
        .arg(serverName(conninfo), reason.simplified());
}

QSqlDatabase SharedConnection::open(const QString& conninfo, const QString& connectionName) {
    const ParsedOptions parsed = parse(conninfo);
    if (!parsed.problem.isEmpty()) {
        throw SharedServerError(unreachable(conninfo, parsed.problem));
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
    if (!db.isValid()) {
        throw SharedServerError(unreachable(conninfo, QStringLiteral("the QPSQL driver is not installed")));
    }
    db.setHostName(parsed.host);
    if (!parsed.port.isEmpty()) {
        db.setPort(parsed.port.toInt());
    }
    db.setDatabaseName(parsed.dbname);
    db.setUserName(parsed.user);
    db.setPassword(parsed.password);
    QStringList options = parsed.others;
    // A server gone without a word is found within seconds, and a connect never waits for long.
    for (const char* fallback : {"connect_timeout=3", "keepalives=1", "keepalives_idle=5",
                                 "keepalives_interval=2", "keepalives_count=2"}) {
        const QString option = QString::fromLatin1(fallback);
        const QString key = option.section(QLatin1Char('='), 0, 0) + QLatin1Char('=');
        if (!std::any_of(options.cbegin(), options.cend(),
                         [&](const QString& o) { return o.startsWith(key); })) {
            options << option;
        }
    }
    db.setConnectOptions(options.join(QLatin1Char(';')));
    if (!db.open()) {
        // The driver's text names the server and libpq's reason, never the password.
        const QString reason = db.lastError().driverText().isEmpty()
                                   ? db.lastError().text()
                                   : db.lastError().databaseText().trimmed();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName);
        throw SharedServerError(
            unreachable(conninfo, reason.isEmpty() ? QStringLiteral("no connection") : reason));
    }
    return db;
}

QSqlQuery SharedConnection::run(QSqlDatabase& db, const QString& conninfo, const QString& sql,
                                const QVariantList& values) {
    QSqlQuery query(db);
    // Read once, front to back: the driver keeps no cursor to scroll.
    query.setForwardOnly(true);
    bool ok = false;
    if (values.isEmpty()) {
        ok = query.exec(sql);
    } else {
        ok = query.prepare(sql);
        for (const QVariant& value : values) {
            query.addBindValue(value);
        }
        ok = ok && query.exec();
    }
    if (!ok) {
        throw failed(conninfo, query.lastError());
    }
    return query;
}

void SharedConnection::rollback(QSqlDatabase& db) {
    if (db.isOpen()) {
        QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
    }
}

SharedServerError SharedConnection::failed(const QString& conninfo, const QSqlError& error) {
    QString reason = error.databaseText().trimmed();
    if (reason.isEmpty()) {
        reason = error.driverText().trimmed();
    }
    return SharedServerError(unreachable(conninfo, reason.isEmpty() ? QStringLiteral("no answer") : reason));
}

int SharedConnection::socketOf(const QSqlDatabase& db) {
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    // The driver's handle is libpq's connection, named by its struct or by its typedef.
    if (!handle.isValid() ||
        (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0)) {
        return -1;
    }
    PGconn* connection = *static_cast<PGconn* const*>(handle.constData());
    return connection ? PQsocket(connection) : -1;
}

void SharedConnection::close(const QString& connectionName) {
    {
        QSqlDatabase db = QSqlDatabase::database(connectionName, false);
        if (db.isValid()) {
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(connectionName);
}

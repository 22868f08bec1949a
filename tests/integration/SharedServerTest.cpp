// The shared timetable's server as the stations meet it: a real PostgreSQL of the test's own.
#include "Errors.h"
#include "SharedConnection.h"
#include "SharedSchema.h"

#include "support/PostgresServer.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

QString str(const char* text) {
    return QString::fromUtf8(text);
}

void exec(QSqlDatabase& db, const QString& sql) {
    QSqlQuery query(db);
    ASSERT_TRUE(query.exec(sql)) << sql.toStdString() << ": " << query.lastError().text().toStdString();
}

qint64 counter(QSqlDatabase& db) {
    QSqlQuery query(db);
    EXPECT_TRUE(query.exec(SharedSchema::kCounterQuery) && query.next())
        << query.lastError().text().toStdString();
    return query.value(0).toLongLong();
}

TEST(SharedServer, TheSchemaIsMadeOnceAndEveryChangeRaisesTheCounterTruncateIncluded) {
    PostgresServer server;
    ASSERT_TRUE(server.problem().isEmpty()) << server.problem().toStdString();
    QSqlDatabase db = SharedConnection::open(server.conninfo(), str("schema"));
    for (int round = 0; round < 2; ++round) {
        for (const QString& statement : SharedSchema::statements()) {
            ASSERT_NO_FATAL_FAILURE(exec(db, statement));
        }
    }
    EXPECT_EQ(counter(db), 0);
    exec(db, str("INSERT INTO jadual (TheDay, SesStart, Activity) VALUES ('MON', '07:15', 'Assembly'), "
                 "('MON', '08:00', 'Maths')"));
    EXPECT_EQ(counter(db), 1) << "one statement, one change";
    exec(db, str("INSERT INTO kalendar (TheDate, TheDay) VALUES ('2027-01-05', 'OFF')"));
    exec(db, str("TRUNCATE jadual"));
    EXPECT_EQ(counter(db), 3);
    db = QSqlDatabase();
    SharedConnection::close(str("schema"));
}

TEST(SharedServer, AServerThatIsAwayIsNamedWithoutThePassword) {
    PostgresServer server;
    ASSERT_TRUE(server.problem().isEmpty()) << server.problem().toStdString();
    ASSERT_TRUE(server.stop());
    const QString conninfo = server.conninfo() + str(" password=s3cret-word");
    try {
        SharedConnection::open(conninfo, str("away"));
        FAIL() << "a stopped server was reached";
    } catch (const DatabaseError& error) {
        const QString message = error.message();
        EXPECT_TRUE(message.startsWith(
            str("the shared timetable on %1 cannot be reached: ").arg(server.socketFolder())))
            << message.toStdString();
        EXPECT_FALSE(message.contains(str("s3cret"))) << message.toStdString();
    }
    EXPECT_FALSE(SharedConnection::isValid(str("host='unclosed")));
    EXPECT_TRUE(SharedConnection::isValid(str("postgresql://bell@school.example/vesmora")));
    EXPECT_EQ(SharedConnection::serverName(str("postgresql://bell@school.example/vesmora")),
              str("school.example"));
}

} // namespace

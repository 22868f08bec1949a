// Stations that keep their own files in step with a shared timetable on a real PostgreSQL of the test's
// own, each through the real client on its real thread.
#include "SharedClient.h"
#include "Errors.h"
#include "SharedConnection.h"
#include "SharedSchema.h"
#include "StoreSchema.h"
#include "TimetableStore.h"

#include "support/PostgresServer.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

QString str(const char* text) {
    return QString::fromUtf8(text);
}

const QString kPassword = str("plumx42");

// A bell PC: its own folder and file, and its client once started.
class Station {
public:
    explicit Station(QString conninfo, QString name, int roundMs = 60000)
        : m_conninfo(std::move(conninfo)), m_name(std::move(name)), m_roundMs(roundMs) {
        EXPECT_TRUE(TimetableStore::create(path(), kPassword).isEmpty());
        m_file.open(path(), kPassword);
    }

    QString path() const { return m_dir.path() + QLatin1Char('/') + StoreSchema::kFileName; }
    // The file as another program of the station (the bell) reads and writes it.
    TimetableStore& file() { return m_file; }
    SharedClient* client() { return m_client.get(); }

    void start(int answerWithinMs = 5000) {
        m_client = std::make_unique<SharedClient>(
            SharedClient::Options{m_conninfo, path(), kPassword, m_name, m_roundMs, answerWithinMs});
        m_client->start();
    }
    void stop() { m_client.reset(); }

    QStringList activities() {
        QStringList names;
        for (const Session& session : m_file.sessions()) {
            names << session.activity;
        }
        names.sort();
        return names;
    }

    void ring(const QString& activity) {
        m_file.record({QDateTime(QDate(2027, 3, 1), QTime(7, 15)), QTime(7, 15), str("MON"), activity,
                       RingOutcome::kRang, 12, QString()});
    }

private:
    QTemporaryDir m_dir;
    QString m_conninfo;
    QString m_name;
    int m_roundMs;
    TimetableStore m_file;
    std::unique_ptr<SharedClient> m_client;
};

class SharedClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.problem().isEmpty()) << server.problem().toStdString();
        QStringList statements = SharedSchema::statements();
        ASSERT_TRUE(psql(str("BEGIN; %1; COMMIT").arg(statements.join(str("; ")))));
    }

    bool psql(const QString& sql) {
        server.psql(sql);
        EXPECT_TRUE(server.problem().isEmpty())
            << sql.toStdString() << ": " << server.problem().toStdString();
        return server.problem().isEmpty();
    }

    // The stations' own role, whose logins the test can refuse while the server runs on.
    QString stationConninfo() {
        EXPECT_TRUE(
            psql(str("CREATE ROLE station LOGIN; GRANT ALL ON ALL TABLES IN SCHEMA public TO station")));
        return server.conninfo() + str(" user=station");
    }

    PostgresServer server;
};

bool waitFor(const std::function<bool()>& condition, int ms) {
    return QTest::qWaitFor(condition, ms);
}

TEST_F(SharedClientTest, AChangeOnTheServerReachesBothStationsFilesByItsNotice) {
    ASSERT_TRUE(
        psql(str("INSERT INTO jadual (TheDay, SesStart, SesStop, Activity, Media) VALUES "
                 "('MON', '07:15', '07:30', 'Assembly', 'T'), ('MON', '08:00:00.7', NULL, 'Maths', '')")));
    // Rounds of a minute: within the test only the server's notice can bring a change.
    Station hall(server.conninfo(), str("hall"));
    Station gym(server.conninfo(), str("gym"));
    Session own;
    own.day = str("SUN");
    own.activity = str("Own edit, never merged");
    hall.file().add(own);
    hall.start();
    gym.start();
    for (Station* station : {&hall, &gym}) {
        ASSERT_TRUE(waitFor(
            [&] { return station->client()->pulledCounter() >= 0 && !station->client()->isAway(); }, 10000))
            << station->client()->awayMessage().toStdString();
        const std::vector<Session> sessions = station->file().sessions();
        ASSERT_EQ(sessions.size(), 2U);
        EXPECT_EQ(sessions.at(0).activity, str("Assembly"));
        EXPECT_EQ(sessions.at(0).stop, QTime(7, 30));
        EXPECT_EQ(sessions.at(1).start, QTime(8, 0)) << "whole seconds, as the file keeps them";
        EXPECT_FALSE(sessions.at(1).stop.isValid());
        const QString ids = server.psql(str("SELECT string_agg(ID::text, ',' ORDER BY ID) FROM jadual"));
        EXPECT_EQ(ids, str("%1,%2").arg(sessions.at(0).id).arg(sessions.at(1).id))
            << "row ids are the server's";
    }

    struct Change {
        const char* sql;
        QStringList activities;
        int calendarEntries;
    };
    const Change changes[] = {
        {"INSERT INTO jadual (TheDay, SesStart, Activity) VALUES ('TUE', '10:00', 'Break')",
         {str("Assembly"), str("Break"), str("Maths")},
         0},
        {"UPDATE jadual SET Activity = 'Science' WHERE Activity = 'Maths'",
         {str("Assembly"), str("Break"), str("Science")},
         0},
        {"INSERT INTO kalendar (TheDate, TheDay, Note) VALUES ('2027-03-02', 'OFF', 'Sports day')",
         {str("Assembly"), str("Break"), str("Science")},
         1},
        {"TRUNCATE jadual", {}, 1},
    };
    for (const Change& change : changes) {
        ASSERT_TRUE(psql(str(change.sql)));
        for (Station* station : {&hall, &gym}) {
            EXPECT_TRUE(waitFor(
                [&] {
                    return station->activities() == change.activities &&
                           station->file().calendar().size() == size_t(change.calendarEntries);
                },
                2000))
                << change.sql << ": " << station->activities().join(str(",")).toStdString();
        }
    }
    EXPECT_EQ(gym.file().calendarEntry(QDate(2027, 3, 2)),
              (CalendarEntry{QDate(2027, 3, 2), str("OFF"), str("Sports day")}));
}

TEST_F(SharedClientTest, BackFromARestartTheStationsCatchUpAndSendTheirHistoryOnce) {
    const QString conninfo = stationConninfo();
    ASSERT_TRUE(
        psql(str("INSERT INTO jadual (TheDay, SesStart, Activity) VALUES ('MON', '07:15', 'Assembly')")));
    Station hall(conninfo, str("hall"), 300);
    Station gym(conninfo, str("gym"), 300);
    hall.ring(str("hall before"));
    for (Station* station : {&hall, &gym}) {
        station->start();
    }
    QStringList awayMessages;
    QObject::connect(hall.client(), &SharedClient::away,
                     [&](const QString& message) { awayMessages << message; });
    ASSERT_TRUE(waitFor([&] { return !hall.client()->isAway() && !gym.client()->isAway(); }, 10000))
        << hall.client()->awayMessage().toStdString() << gym.client()->awayMessage().toStdString();
    ASSERT_TRUE(waitFor([&] { return server.psql(str("SELECT count(*) FROM riwayat")) == str("1"); }, 3000));

    // The stations cannot come back before the change is made: its notice goes to nobody.
    ASSERT_TRUE(psql(str("ALTER ROLE station NOLOGIN")));
    ASSERT_TRUE(server.stop());
    for (Station* station : {&hall, &gym}) {
        ASSERT_TRUE(waitFor([&] { return station->client()->isAway(); }, 3000));
        EXPECT_TRUE(station->client()->awayMessage().startsWith(
            str("the shared timetable on %1 cannot be reached: ").arg(server.socketFolder())))
            << station->client()->awayMessage().toStdString();
        EXPECT_EQ(station->activities(), QStringList{str("Assembly")}) << "the bell rings from its own copy";
    }
    hall.ring(str("hall away 1"));
    gym.ring(str("gym away 1"));
    ASSERT_TRUE(server.start());
    ASSERT_TRUE(psql(str("UPDATE jadual SET Activity = 'Assembly moved' WHERE Activity = 'Assembly'")));
    hall.ring(str("hall away 2"));
    QTest::qWait(700);
    EXPECT_TRUE(hall.client()->isAway()) << "refused logins keep it away";
    ASSERT_TRUE(psql(str("ALTER ROLE station LOGIN")));

    for (Station* station : {&hall, &gym}) {
        EXPECT_TRUE(
            waitFor([&] { return station->activities() == QStringList{str("Assembly moved")}; }, 3000))
            << station->activities().join(str(",")).toStdString();
        EXPECT_TRUE(waitFor([&] { return !station->client()->isAway(); }, 3000));
    }
    EXPECT_FALSE(awayMessages.isEmpty());
    const auto serverHistory = [&] {
        return server.psql(str("SELECT string_agg(Station || ':' || LocalID || ':' || Activity, ',' "
                               "ORDER BY Station, LocalID) FROM riwayat"));
    };
    const QString expected = str("gym:1:gym away 1,hall:1:hall before,hall:2:hall away 1,hall:3:hall away 2");
    EXPECT_TRUE(waitFor([&] { return serverHistory() == expected; }, 3000)) << serverHistory().toStdString();

    // The bell started again, after rings made while no client ran: each record still once.
    hall.stop();
    hall.ring(str("hall closed"));
    hall.start();
    hall.ring(str("hall again"));
    EXPECT_TRUE(waitFor(
        [&] { return serverHistory() == expected + str(",hall:4:hall closed,hall:5:hall again"); }, 3000))
        << serverHistory().toStdString();
    EXPECT_EQ(server.psql(str("SELECT to_char(RangAt, 'YYYY-MM-DD HH24:MI:SS') || ' ' || SesStart || ' ' || "
                              "Outcome || ' ' || LateMs FROM riwayat WHERE Station = 'gym'")),
              str("2027-03-01 07:15:00 07:15:00 rang 12"));
}

TEST_F(SharedClientTest, AServerKilledDuringAPullLeavesTheFileWhole) {
    const auto timetable = [](const char* name) {
        return str("INSERT INTO jadual (TheDay, SesStart, Activity, TXT) SELECT 'MON', "
                   "time '06:00' + (i % 900) * interval '1 minute', '%1 ' || i, repeat('x', 200) "
                   "FROM generate_series(1, 10000) i")
            .arg(str(name));
    };
    ASSERT_TRUE(psql(timetable("old")));
    Station hall(server.conninfo(), str("hall"), 300);
    hall.start();
    const auto holds = [&](const char* name) {
        const std::vector<Session> sessions = hall.file().sessions();
        return sessions.size() == 10000 &&
               std::all_of(sessions.begin(), sessions.end(),
                           [&](const Session& s) { return s.activity.startsWith(str(name)); });
    };
    ASSERT_TRUE(waitFor([&] { return holds("old"); }, 20000));

    // The pull reads the new timetable, then waits for the calendar that another connection holds.
    QSqlDatabase holder = SharedConnection::open(server.conninfo(), str("holder"));
    QSqlQuery lock(holder);
    ASSERT_TRUE(lock.exec(str("BEGIN")) && lock.exec(str("LOCK TABLE kalendar IN ACCESS EXCLUSIVE MODE")))
        << lock.lastError().text().toStdString();
    ASSERT_TRUE(psql(str("BEGIN; DELETE FROM jadual; %1; COMMIT").arg(timetable("new"))));
    ASSERT_TRUE(waitFor(
        [&] {
            return server.psql(str("SELECT count(*) FROM pg_locks l JOIN pg_class c ON c.oid = l.relation "
                                   "WHERE NOT l.granted AND c.relname = 'kalendar'")) == str("1");
        },
        5000));
    server.kill();
    ASSERT_TRUE(waitFor([&] { return hall.client()->isAway(); }, 5000));
    EXPECT_TRUE(holds("old")) << "not a row of the pull cut short was written";
    lock = QSqlQuery();
    holder = QSqlDatabase();
    SharedConnection::close(str("holder"));

    ASSERT_TRUE(server.start());
    EXPECT_TRUE(waitFor([&] { return holds("new"); }, 20000));
}

TEST_F(SharedClientTest, AFrozenServerHoldsNeitherTheWindowsThreadNorTheEnd) {
    Station hall(server.conninfo(), str("hall"), 200);
    hall.start(500);
    ASSERT_TRUE(
        waitFor([&] { return hall.client()->pulledCounter() >= 0 && !hall.client()->isAway(); }, 10000));
    QStringList awayMessages;
    QObject::connect(hall.client(), &SharedClient::away,
                     [&](const QString& message) { awayMessages << message; });

    // The window's thread: a timer of 20 ms whose longest gap the test keeps.
    QElapsedTimer sinceTick;
    qint64 longestGap = 0;
    QTimer tick;
    tick.setInterval(20);
    QObject::connect(&tick, &QTimer::timeout,
                     [&] { longestGap = std::max(longestGap, sinceTick.restart()); });
    server.freeze();
    sinceTick.start();
    tick.start();
    // The next round's call hangs; the client finds that it does not answer.
    EXPECT_TRUE(waitFor([&] { return hall.client()->isAway(); }, 3000));
    QTest::qWait(500);
    tick.stop();
    EXPECT_LT(longestGap, 250) << "the window's thread waited for the server";
    ASSERT_FALSE(awayMessages.isEmpty());
    EXPECT_EQ(awayMessages.last(),
              SharedConnection::unreachable(server.conninfo(), str("it does not answer")));

    QElapsedTimer stopping;
    stopping.start();
    hall.stop();
    EXPECT_LT(stopping.elapsed(), SharedClient::kIdleStopMs + 1000) << "the hung call was cut short";
    server.thaw();
}

} // namespace

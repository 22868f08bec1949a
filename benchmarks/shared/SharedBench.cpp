// The shared timetable on a real PostgreSQL of the benchmark's own: how soon a change committed on the
// server is in the other stations' files, each kept by the real client on its own thread, and how long a
// whole pull of 10,000 rows takes, the server's read and the file's one transaction apart.
#include "SharedClient.h"
#include "SharedConnection.h"
#include "SharedSchema.h"
#include "SharedTimetable.h"
#include "Stats.h"
#include "StoreSchema.h"
#include "TimetableStore.h"

#include "support/PostgresServer.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <memory>

namespace {

constexpr int kStations = 2;
constexpr int kRows = 10000;
constexpr double kHeardTargetMs = 2000;
const QString kPassword = QStringLiteral("plumx42");

QString str(const char* text) {
    return QString::fromUtf8(text);
}

using Instant = std::chrono::steady_clock::time_point;

double msBetween(Instant begin, Instant end) {
    return std::chrono::duration<double, std::milli>(end - begin).count();
}

void exec(QSqlDatabase& db, const QString& sql) {
    QSqlQuery query(db);
    if (!query.exec(sql)) {
        fail(sql + str(": ") + query.lastError().text());
    }
}

QString station(QTemporaryDir& dir) {
    const QString path = dir.path() + QLatin1Char('/') + StoreSchema::kFileName;
    if (const QString problem = TimetableStore::create(path, kPassword); !problem.isEmpty()) {
        fail(str("cannot create %1: %2").arg(path, problem));
    }
    return path;
}

QString timetableOf(const char* name, int rows) {
    return str("INSERT INTO jadual (TheDay, SesStart, Activity, Tone1, Tone2, Media, TXT) SELECT "
               "(ARRAY['MON','TUE','WED','THU','FRI','SAT','SUN'])[1 + i % 7], "
               "time '06:00' + (i % 900) * interval '1 minute', '%1 ' || i, 'DoorBell1', 'notify', 'T', "
               "'Period ' || i FROM generate_series(1, %2) i")
        .arg(str(name))
        .arg(rows);
}

int run(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const bool quick = quickRun();
    const int changes = quick ? 10 : 50;
    const int pulls = quick ? 3 : 10;

    PostgresServer server;
    if (!server.problem().isEmpty()) {
        fail(server.problem());
    }
    QSqlDatabase writer = SharedConnection::open(server.conninfo(), str("writer"));
    exec(writer, str("BEGIN"));
    for (const QString& statement : SharedSchema::statements()) {
        exec(writer, statement);
    }
    exec(writer, str("COMMIT"));
    exec(writer, timetableOf("week", 53));

    // Stations whose rounds are a minute apart: within the run, only the server's notice brings a change.
    std::vector<std::unique_ptr<QTemporaryDir>> folders;
    std::vector<std::unique_ptr<SharedClient>> clients;
    std::vector<Instant> heardAt(kStations);
    std::vector<qint64> heardCounter(kStations, -1);
    QEventLoop loop;
    for (int i = 0; i < kStations; ++i) {
        folders.push_back(std::make_unique<QTemporaryDir>());
        const SharedClient::Options options{
            server.conninfo(), station(*folders.back()), kPassword, str("station %1").arg(i), 60000, 5000};
        clients.push_back(std::make_unique<SharedClient>(options));
        QObject::connect(clients.back().get(), &SharedClient::pulled, [&, i](qint64 counter, bool wrote) {
            if (wrote) {
                heardAt[i] = std::chrono::steady_clock::now();
                heardCounter[i] = counter;
                loop.quit();
            }
        });
        clients.back()->start();
    }
    const auto waitUntil = [&](const std::function<bool()>& done, int ms) {
        QTimer limit;
        limit.setSingleShot(true);
        QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
        limit.start(ms);
        while (!done() && limit.isActive()) {
            loop.exec();
        }
        return done();
    };
    if (!waitUntil([&] { return heardCounter[0] >= 0 && heardCounter[1] >= 0; }, 10000)) {
        fail(str("the stations did not take the server's timetable"));
    }

    std::vector<double> heard;
    for (int change = 0; change < changes; ++change) {
        std::fill(heardCounter.begin(), heardCounter.end(), -1);
        const Instant committed = std::chrono::steady_clock::now();
        exec(writer, str("UPDATE jadual SET Activity = 'Change %1' WHERE ID = 1").arg(change));
        if (!waitUntil([&] { return heardCounter[0] >= 0 && heardCounter[1] >= 0; }, 5000)) {
            fail(str("change %1 was not heard").arg(change));
        }
        for (int i = 0; i < kStations; ++i) {
            heard.push_back(msBetween(committed, heardAt[i]));
        }
    }
    clients.clear();

    // The pull on this thread, as a station's worker makes it, alternating two timetables.
    QTemporaryDir pullFolder;
    TimetableStore store;
    store.open(station(pullFolder), kPassword);
    std::vector<double> reads;
    std::vector<double> applies;
    for (int pull = 0; pull < pulls; ++pull) {
        exec(writer, str("BEGIN"));
        exec(writer, str("DELETE FROM jadual"));
        exec(writer, timetableOf(pull % 2 ? "odd" : "even", kRows));
        exec(writer, str("COMMIT"));
        const Instant begin = std::chrono::steady_clock::now();
        const SharedTimetable::Snapshot snapshot = SharedTimetable::read(writer, server.conninfo());
        const Instant read = std::chrono::steady_clock::now();
        if (!SharedTimetable::apply(snapshot, store) || snapshot.sessions.size() != size_t(kRows)) {
            fail(str("the pull wrote no new timetable"));
        }
        reads.push_back(msBetween(begin, read));
        applies.push_back(msBetween(read, std::chrono::steady_clock::now()));
    }
    writer = QSqlDatabase();
    SharedConnection::close(str("writer"));

    std::printf("Shared timetable: PostgreSQL 15 on a unix socket, %d stations, %d changes, %d pulls of %d "
                "rows%s\n",
                kStations, changes, pulls, kRows, quick ? ", quick mode" : "");
    ResultTable table({str("Measure"), str("runs"), str("median ms"), str("p95 ms"), str("worst ms")});
    std::vector<double> whole;
    for (size_t i = 0; i < reads.size(); ++i) {
        whole.push_back(reads[i] + applies[i]);
    }
    const Summary heardSummary = summarize(heard);
    const Summary wholeSummary = summarize(whole);
    const Summary readSummary = summarize(reads);
    const Summary applySummary = summarize(applies);
    const std::pair<const char*, Summary> rows[] = {
        {"a change sent to the server, to its arrival in another station's file", heardSummary},
        {"pull of 10,000 rows, whole", wholeSummary},
        {"  the server's read, one snapshot", readSummary},
        {"  the file's one transaction", applySummary},
    };
    for (const auto& [label, s] : rows) {
        table.add(
            {str(label), QString::number(s.count), fixed(s.median, 2), fixed(s.p95, 2), fixed(s.worst, 2)});
    }
    table.print();
    const bool met = heardSummary.worst <= kHeardTargetMs;
    std::printf("Target: a change in every station's file within %.0f ms: %s (worst %s ms)\n", kHeardTargetMs,
                metOrNot(met).toUtf8().constData(), fixed(heardSummary.worst, 2).toUtf8().constData());
    printSummary(str("shared"),
                 QStringLiteral("a change heard in another station's file median %1 ms (p95 %2, "
                                "worst %3; target %4 ms: %5), a pull of 10,000 rows median %6 ms "
                                "(read %7, file %8)")
                     .arg(fixed(heardSummary.median, 2), fixed(heardSummary.p95, 2),
                          fixed(heardSummary.worst, 2), fixed(kHeardTargetMs, 0), metOrNot(met),
                          fixed(wholeSummary.median, 1), fixed(readSummary.median, 1),
                          fixed(applySummary.median, 1)));
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    try {
        return run(argc, argv);
    } catch (const Failure& failure) {
        return failed(QStringLiteral("shared"), failure);
    } catch (const std::exception& error) {
        return failed(QStringLiteral("shared"), Failure{QString::fromUtf8(error.what())});
    }
}

#pragma once

#include <QString>
#include <QTemporaryDir>

// A PostgreSQL server of its own for a test: initdb into a temporary folder, listening on a unix socket
// in that folder only, run as an unprivileged account when the test runs as root (PostgreSQL refuses
// root), and stopped with the object. The test can stop, start, kill and freeze it.
class PostgresServer {
public:
    PostgresServer();
    ~PostgresServer();
    PostgresServer(const PostgresServer&) = delete;
    PostgresServer& operator=(const PostgresServer&) = delete;

    // Empty when the server was made and started; else why not.
    const QString& problem() const { return m_problem; }

    // A libpq connection string for the database "vesmora" as the role "vesmora".
    QString conninfo() const;
    // The socket folder, which is the host a message names.
    QString socketFolder() const;

    bool start();
    // A fast shutdown, waited for.
    bool stop();
    // SIGKILL to the server and every backend: no shutdown at all.
    void kill();
    // SIGSTOP / SIGCONT to the server and every backend: a server that hangs, then goes on.
    void freeze();
    void thaw();
    // Runs SQL through psql as the server's role; the output, or nullopt-like empty with problem() set.
    QString psql(const QString& sql);

private:
    QStringList asServerAccount(const QString& program, const QStringList& arguments) const;
    bool run(const QString& program, const QStringList& arguments, QString* output = nullptr);
    QList<qint64> serverProcesses() const;
    void signalAll(int signal);

    QTemporaryDir m_dir;
    QString m_problem;
    bool m_running = false;
};

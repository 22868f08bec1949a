#include "PostgresServer.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include <csignal>
#include <pwd.h>
#include <unistd.h>

namespace {

const QString kBin = QStringLiteral("/usr/lib/postgresql/15/bin/");
// The account the server runs as when the test is root.
const char* const kAccount = "nobody";

QString str(const char* text) {
    return QString::fromUtf8(text);
}

} // namespace

PostgresServer::PostgresServer() : m_dir(QDir::tempPath() + str("/vesmora-pg-XXXXXX")) {
    if (!m_dir.isValid()) {
        m_problem = str("no temporary folder");
        return;
    }
    if (geteuid() == 0) {
        // The server's account owns its folders; root reaches the socket all the same.
        const passwd* account = getpwnam(kAccount);
        if (!account ||
            chown(QFile::encodeName(m_dir.path()).constData(), account->pw_uid, account->pw_gid) != 0) {
            m_problem = str("cannot give the folder to ") + str(kAccount);
            return;
        }
    }
    QFile::setPermissions(m_dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                            QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                            QFileDevice::ExeOther | QFileDevice::ReadGroup |
                                            QFileDevice::ExeGroup);
    if (!run(kBin + str("initdb"),
             {str("-D"), m_dir.path() + str("/data"), str("-U"), str("vesmora"), str("--auth=trust"),
              str("-E"), str("UTF8"), str("--no-sync"), str("--locale=C")})) {
        return;
    }
    if (!start()) {
        return;
    }
    psql(str("CREATE DATABASE vesmora"));
}

PostgresServer::~PostgresServer() {
    if (m_running) {
        thaw();
        stop();
    }
}

QString PostgresServer::socketFolder() const {
    return m_dir.path();
}

QString PostgresServer::conninfo() const {
    return str("host=%1 port=5432 dbname=vesmora user=vesmora").arg(m_dir.path());
}

QStringList PostgresServer::asServerAccount(const QString& program, const QStringList& arguments) const {
    if (geteuid() != 0) {
        return QStringList{program} + arguments;
    }
    return QStringList{str("runuser"), str("-u"), str(kAccount), str("--"), program} + arguments;
}

bool PostgresServer::run(const QString& program, const QStringList& arguments, QString* output) {
    const QStringList command = asServerAccount(program, arguments);
    QProcess process;
    process.setWorkingDirectory(m_dir.path());
    process.start(command.first(), command.mid(1));
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        m_problem = command.join(QLatin1Char(' ')) + str(": ") +
                    QString::fromLocal8Bit(process.readAllStandardError()) +
                    QString::fromLocal8Bit(process.readAllStandardOutput());
        return false;
    }
    if (output) {
        *output = QString::fromUtf8(process.readAllStandardOutput());
    }
    return true;
}

bool PostgresServer::start() {
    // Only the socket in the folder: no TCP port that tests running side by side could share.
    m_running =
        run(kBin + str("pg_ctl"),
            {str("-D"), m_dir.path() + str("/data"), str("-l"), m_dir.path() + str("/server.log"), str("-w"),
             str("-o"), str("-c listen_addresses='' -k %1 -p 5432 -c fsync=off").arg(m_dir.path()),
             str("start")});
    return m_running;
}

bool PostgresServer::stop() {
    const bool stopped = run(kBin + str("pg_ctl"), {str("-D"), m_dir.path() + str("/data"), str("-m"),
                                                    str("fast"), str("-w"), str("stop")});
    m_running = !stopped;
    return stopped;
}

QList<qint64> PostgresServer::serverProcesses() const {
    QList<qint64> pids;
    QFile pidFile(m_dir.path() + str("/data/postmaster.pid"));
    if (!pidFile.open(QIODevice::ReadOnly)) {
        return pids;
    }
    const qint64 postmaster = pidFile.readLine().trimmed().toLongLong();
    if (postmaster <= 0) {
        return pids;
    }
    pids << postmaster;
    // Its backends and helpers are its children.
    for (const QString& entry : QDir(str("/proc")).entryList(QDir::Dirs)) {
        QFile stat(str("/proc/%1/stat").arg(entry));
        if (!stat.open(QIODevice::ReadOnly)) {
            continue;
        }
        const QString text = QString::fromLatin1(stat.readAll());
        const QStringList fields = text.mid(text.lastIndexOf(QLatin1Char(')')) + 2).split(QLatin1Char(' '));
        if (fields.size() > 1 && fields.at(1).toLongLong() == postmaster) {
            pids << entry.toLongLong();
        }
    }
    return pids;
}

void PostgresServer::signalAll(int signal) {
    for (const qint64 pid : serverProcesses()) {
        ::kill(static_cast<pid_t>(pid), signal);
    }
}

void PostgresServer::kill() {
    signalAll(SIGKILL);
    // The folder's pid file stays; pg_ctl start takes over a dead server's.
    for (int i = 0; i < 100 && !serverProcesses().isEmpty() &&
                    ::kill(static_cast<pid_t>(serverProcesses().first()), 0) == 0;
         ++i) {
        QThread::msleep(50);
    }
    m_running = false;
}

void PostgresServer::freeze() {
    signalAll(SIGSTOP);
}

void PostgresServer::thaw() {
    signalAll(SIGCONT);
}

QString PostgresServer::psql(const QString& sql) {
    QString output;
    if (!run(str("/usr/bin/psql"),
             {str("-X"), str("-q"), str("-At"), str("-v"), str("ON_ERROR_STOP=1"), str("-h"), m_dir.path(),
              str("-p"), str("5432"), str("-U"), str("vesmora"), str("-d"),
              sql.startsWith(str("CREATE DATABASE")) ? str("postgres") : str("vesmora"), str("-c"), sql},
             &output)) {
        return QString();
    }
    return output.trimmed();
}

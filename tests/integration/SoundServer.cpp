#include "SoundServer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcessEnvironment>
#include <QThread>

#include <signal.h>

SoundServer::SoundServer() : m_dir(QDir::tempPath() + QStringLiteral("/vesmora-pulse-XXXXXX")) {}

SoundServer::~SoundServer() {
    // The daemon has to be gone before the temporary folder with its socket and log is removed.
    kill();
}

QString SoundServer::address() const {
    return QStringLiteral("unix:") + m_dir.filePath(QStringLiteral("native"));
}

void SoundServer::useForThisProcess() const {
    // PulseAudio clients read this variable when they connect, so call it before the process first
    // uses sound.
    qputenv("PULSE_SERVER", address().toLocal8Bit());
}

QString SoundServer::start() {
    if (!m_dir.isValid()) {
        return QStringLiteral("no temporary folder for the sound server");
    }
    if (running()) {
        return {};
    }
    const QString runtime = m_dir.filePath(QStringLiteral("runtime"));
    QDir().mkpath(runtime);
    // mkpath() leaves the mode to the umask, while a runtime folder has to belong to its user
    // alone (0700).
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    environment.insert(QStringLiteral("PULSE_RUNTIME_PATH"), runtime + QStringLiteral("/pulse"));
    environment.insert(QStringLiteral("PULSE_STATE_PATH"), m_dir.filePath(QStringLiteral("state")));
    // An address inherited from the caller, or set by useForThisProcess(), must not reach the
    // daemon.
    environment.remove(QStringLiteral("PULSE_SERVER"));
    m_daemon.setProcessEnvironment(environment);
    m_daemon.setProcessChannelMode(QProcess::MergedChannels);
    m_daemon.setStandardOutputFile(m_dir.filePath(QStringLiteral("pulse.log")), QIODevice::Append);
    // As root PulseAudio runs only as a per-user daemon with no stored configuration.
    m_daemon.start(
        QStringLiteral("pulseaudio"),
        {QStringLiteral("--system=false"), QStringLiteral("-n"), QStringLiteral("--daemonize=no"),
         QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--use-pid-file=no"), QStringLiteral("-L"),
         QStringLiteral("module-native-protocol-unix socket=") + m_dir.filePath(QStringLiteral("native")),
         QStringLiteral("-L"),
         QStringLiteral("module-null-sink sink_name=vesmora_null "
                        "sink_properties=device.description=VesmoraNull"),
         QStringLiteral("-L"), QStringLiteral("module-always-sink")});
    // This tells only that the process exists; its socket comes later, hence the polling below.
    if (!m_daemon.waitForStarted()) {
        return QStringLiteral("pulseaudio did not start: ") + m_daemon.errorString();
    }
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        QProcess info;
        info.start(QStringLiteral("pactl"), {QStringLiteral("-s"), address(), QStringLiteral("info")});
        if (info.waitForFinished(5000) && info.exitStatus() == QProcess::NormalExit && info.exitCode() == 0) {
            return {};
        }
        // Gives up as soon as the daemon has ended, or after ten seconds. That limit is checked
        // between questions, and one pactl may take five seconds, so the wait can run longer.
        if (!running() || waited.elapsed() > 10000) {
            QFile log(m_dir.filePath(QStringLiteral("pulse.log")));
            log.open(QIODevice::ReadOnly);
            // The log is read after the daemon's end, so the message holds what it wrote up to
            // then.
            kill();
            return QStringLiteral("pulseaudio did not answer; its log: ") +
                   QString::fromLocal8Bit(log.readAll());
        }
        QThread::msleep(50);
    }
}

void SoundServer::kill() {
    if (!running()) {
        return;
    }
    m_daemon.kill();
    // Waits for the process to be gone, so that a later start() does not take it for a running
    // one.
    m_daemon.waitForFinished();
}

void SoundServer::pause() {
    if (running()) {
        m_paused = m_daemon.processId();
        ::kill(static_cast<pid_t>(m_paused), SIGSTOP);
    }
}

void SoundServer::resume() {
    if (const qint64 paused = m_paused.exchange(0); paused != 0) {
        ::kill(static_cast<pid_t>(paused), SIGCONT);
    }
}

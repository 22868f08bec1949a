#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <atomic>

// A PulseAudio of the test's own, with the null sink vesmora_null as its only output, so that a test
// can stop it and start it again without disturbing the one the other tests share. The process
// reaches it through PULSE_SERVER, set by useForThisProcess() before any sound is made.
class SoundServer {
public:
    SoundServer();
    ~SoundServer();
    SoundServer(const SoundServer&) = delete;
    SoundServer& operator=(const SoundServer&) = delete;

    void useForThisProcess() const;
    // Starts the daemon and returns once it answers; an empty text, or why it did not.
    QString start();
    // Ends the daemon at once, as a crash does; its clients find the connection gone.
    void kill();
    // Stops the daemon and lets it go on: meanwhile it takes connections and answers nothing, as a hung
    // server does. resume() may come from another thread.
    void pause();
    void resume();
    bool running() const { return m_daemon.state() != QProcess::NotRunning; }

private:
    QString address() const;

    QTemporaryDir m_dir;
    QProcess m_daemon;
    std::atomic<qint64> m_paused = 0;
};

#pragma once

#include "SoundPlayer.h"

#include <QString>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

class SoundFile;

// The sound voice on the PulseAudio server, straight from the file: a worker thread opens a stream of
// its own for each sound, so a ring is heard within milliseconds, whatever the GUI thread does, and
// finds a restarted server at the next sound. libsndfile decodes every WAV encoding to floating point,
// at its own level. failed() comes from the worker thread.
class PulseSoundPlayer : public SoundPlayer {
    Q_OBJECT

public:
    // alertSound is played in place of a file that cannot be played; empty means the system beep.
    explicit PulseSoundPlayer(QString alertSound, QObject* parent = nullptr);
    ~PulseSoundPlayer() override;

    void play(const QString& path) override;

private:
    // Hands a sound, or silence when null, to the worker, cutting the one it plays; path is what play()
    // was asked for.
    void hand(std::unique_ptr<SoundFile> sound, const QString& path);
    void run();
    // Sets up what the first sound of the process needs, off the GUI thread.
    void prepare();
    void playThrough(SoundFile& sound, const QString& path);
    void stoppedPlaying(const QString& path, int error);
    // Waits up to the given time for a new request; true when one came.
    bool waitForRequest(std::chrono::microseconds time);

    const QString m_alertSound;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::unique_ptr<SoundFile> m_next;
    QString m_nextPath;
    bool m_requested = false;
    bool m_quit = false;
    // Read between the writes of a sound, so that a new one cuts it without taking the lock.
    std::atomic<bool> m_interrupt = false;
    std::thread m_worker;
};

#pragma once

#include "SampleSource.h"

#include <QString>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

// One voice on the PulseAudio server: a worker thread plays one sound at a time, each on a stream of
// its own, so that a sound is heard within milliseconds whatever the GUI thread does and a restarted
// server is found at the next one. A new sound cuts the one playing.
class PulseVoice {
public:
    // How a sound handed to play() ended.
    struct Ending {
        enum class Kind {
            // Its last sample has been heard.
            Heard,
            // A newer sound or stop() cut it.
            Cut,
            // The server could not be reached or stopped playing it: reason says which.
            Failed,
        } kind = Kind::Heard;
        QString reason;
    };
    // Called on the voice's own thread, once per sound handed over.
    using Report = std::function<void(const Ending&)>;

    // prepare runs first on the voice's thread: what the first sound needs, set up off the GUI thread.
    explicit PulseVoice(std::function<void()> prepare = {});
    ~PulseVoice();
    PulseVoice(const PulseVoice&) = delete;
    PulseVoice& operator=(const PulseVoice&) = delete;

    // Plays the sound and returns at once; null plays nothing and only cuts the sound playing.
    void play(std::unique_ptr<SampleSource> sound, Report report = {});
    void stop() { play(nullptr); }

private:
    void run(const std::function<void()>& prepare);
    Ending playThrough(SampleSource& sound);
    // Waits up to the given time for a new request; true when one came.
    bool waitForRequest(std::chrono::microseconds time);

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::unique_ptr<SampleSource> m_next;
    Report m_nextReport;
    bool m_requested = false;
    bool m_quit = false;
    // Read between the writes of a sound, so that a new one cuts it without taking the lock.
    std::atomic<bool> m_interrupt = false;
    std::thread m_worker;
};

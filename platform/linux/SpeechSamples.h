#pragma once

#include "SampleSource.h"

#include <QString>

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

// One text's sound as its voice makes it, written on the synthesizer's thread and read on a sound voice's
// while the rest is still being made. The voice's leading silence is left out: the sound begins a little
// before its first audible sample.
class SpeechSamples : public std::enable_shared_from_this<SpeechSamples> {
public:
    // The quietest sample that counts as heard: flite's voices pause in noise that peaks near -47 dBFS.
    static constexpr double kAudibleLevel = 0.0056; // -45 dBFS
    // Kept before the first audible sample, so that a soft onset rising out of the pause stays whole.
    static constexpr int kLeadMilliseconds = 10;

    // Adds mono 16-bit samples as the voice made them; true when they hold the first audible sample.
    bool append(const short* samples, int count, int sampleRate);
    // The text's sound is complete; a failure says why the rest of it was not made.
    void finish(const QString& failure = QString());
    // Stops the making and the reading: the reader comes to its end at once.
    void cancel();

    bool cancelled() const { return m_cancelled; }
    // Whether an audible sample has been made.
    bool audible() const;
    QString failure() const;

    // A reader from the sound's beginning, which waits for what is still being made; once audible() only.
    std::unique_ptr<SampleSource> source();

private:
    friend class SpeechSamplesSource;
    // Up to `frames` samples from the position on, waiting while they are still being made.
    qint64 read(std::size_t& position, float* buffer, qint64 frames);

    mutable std::mutex m_mutex;
    std::condition_variable m_grown;
    std::vector<float> m_samples;
    int m_sampleRate = 0;
    // Where the sound begins, once its first audible sample has been made.
    std::optional<std::size_t> m_begin;
    bool m_finished = false;
    QString m_failure;
    std::atomic<bool> m_cancelled = false;
};

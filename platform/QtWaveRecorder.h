#pragma once

#include "WaveRecorder.h"

#include <QByteArray>

#include <memory>
#include <optional>

// Records from the desktop's default sound input through Qt Multimedia and saves 16-bit PCM WAV
// files, mono at 22050 Hz: enough for a spoken announcement, and small. record() returns at once and
// finished() always comes later from the event loop, never inside record().
class QtWaveRecorder : public WaveRecorder {
    Q_OBJECT

public:
    static constexpr int sampleRate = 22050;
    static constexpr int channelCount = 1;
    static constexpr int bytesPerSample = 2;
    // No sound arriving for this long ends a recording as failed.
    static constexpr int stallMs = 5000;

    explicit QtWaveRecorder(QObject* parent = nullptr);
    ~QtWaveRecorder() override;

    bool record(int durationMs) override;
    bool save(const QString& path) override;
    void discard() override;

    // The bytes of a 16-bit PCM WAV file holding those samples in this recorder's format.
    static QByteArray waveFile(const QByteArray& pcm);

private:
    class Capture;

    static qsizetype bytesAt(int ms);
    // Ends the recording from the event loop, once the input's call that ended it has returned; the first
    // end asked for is the one.
    void endLater(Error error, const QString& reason = QString());
    void end(Error error, const QString& reason);

    // The recording held, as raw samples.
    std::optional<QByteArray> m_held;
    // The recording under way.
    std::unique_ptr<Capture> m_capture;
    bool m_ending = false;
    // Bumped by every recording, so that an end queued for an earlier one is dropped.
    quint64 m_generation = 0;
};

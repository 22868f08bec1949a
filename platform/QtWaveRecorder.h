#pragma once

#include "WaveRecorder.h"

#include <QByteArray>

#include <optional>

// Records from the desktop's default sound input through Qt Multimedia and saves 16-bit PCM WAV
// files, mono at 22050 Hz: enough for a spoken announcement, and small.
class QtWaveRecorder : public WaveRecorder {
    Q_OBJECT

public:
    static constexpr int sampleRate = 22050;
    static constexpr int channelCount = 1;
    static constexpr int bytesPerSample = 2;
    // No sound arriving for this long ends a recording as failed.
    static constexpr int stallMs = 5000;

    using WaveRecorder::WaveRecorder;

    bool record(int durationMs) override;
    bool save(const QString& path) override;
    void discard() override;

    // The bytes of a 16-bit PCM WAV file holding those samples in this recorder's format.
    static QByteArray waveFile(const QByteArray& pcm);

private:
    static qsizetype bytesAt(int ms);

    // The recording held, as raw samples.
    std::optional<QByteArray> m_recording;
    // A recording is under way: the sound input cannot take a second one.
    bool m_recordingNow = false;
};

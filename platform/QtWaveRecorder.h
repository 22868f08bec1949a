#pragma once

#include "WaveRecorder.h"

#include <QByteArray>

#include <map>

// Records from the desktop's default sound input through Qt Multimedia and saves 16-bit PCM WAV
// files, mono at 22050 Hz: enough for a spoken announcement, and small.
class QtWaveRecorder : public WaveRecorder {
public:
    static constexpr int sampleRate = 22050;
    static constexpr int channelCount = 1;
    static constexpr int bytesPerSample = 2;
    // No sound arriving for this long ends a recording as failed.
    static constexpr int stallMs = 5000;

    bool open(RecorderOpenParms& parms) override;
    bool record(quint32 deviceId, const RecorderRecordParms& parms, const Progress& progress) override;
    bool save(quint32 deviceId, const RecorderSaveParms& parms) override;
    bool close(quint32 deviceId) override;
    QString lastError() const override { return m_lastError; }

    // The bytes of a 16-bit PCM WAV file holding those samples in this recorder's format.
    static QByteArray waveFile(const QByteArray& pcm);

private:
    bool fail(const QString& reason);
    static qsizetype bytesAt(quint32 ms);

    // Each open device's recording, as raw samples.
    std::map<quint32, QByteArray> m_devices;
    quint32 m_lastDeviceId = 0;
    QString m_lastError;
};

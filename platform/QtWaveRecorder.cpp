/*
 * Records sound by blocking inside record(): a nested event loop runs while the audio source
 * pushes bytes into a RecordingSink, which appends them to a local buffer and reports level and
 * duration through a callback that emits the signals. The loop ends when the buffer is full, the
 * source fails or nothing arrives for stallMs. What arrived is then moved to m_recording, from
 * which save() writes a WAV file until discard() or the next accepted record() empties it.
 */
#include "QtWaveRecorder.h"

#include "WaveHeader.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSource>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMediaDevices>
#include <QSaveFile>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QTimer>
#include <QtEndian>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <utility>

namespace {

// Takes the samples the input pushes until the recording has its length, and reports each piece.
class RecordingSink : public QIODevice {
public:
    // How far the recording has come, and the loudest sample of the latest piece from 0 to 1.
    using Progress = std::function<void(int recordedMs, double level)>;

    // pcm is held by reference and must outlive the sink. The end counts bytes and must be a whole
    // number of samples, as bytesAt() gives it.
    RecordingSink(QByteArray& pcm, qsizetype end, Progress progress, std::function<void()> full)
        : m_pcm(pcm), m_end(end), m_progress(std::move(progress)), m_full(std::move(full)) {}

    QElapsedTimer sinceLastSound;

protected:
    qint64 readData(char*, qint64) override { return -1; }

    qint64 writeData(const char* data, qint64 length) override {
        sinceLastSound.restart();
        // A sample split between two pieces waits for the rest.
        m_pending.append(data, length);
        const qsizetype whole = m_pending.size() - m_pending.size() % QtWaveRecorder::bytesPerSample;
        // With 100 bytes to go and 400 whole bytes at hand, 100 are taken and the other 300 are
        // dropped below. Once the recording is full this is 0, and no more progress is reported.
        const qsizetype taken = std::min<qsizetype>(whole, m_end - m_pcm.size());
        if (taken > 0) {
            m_pcm.append(m_pending.constData(), taken);
            int peak = 0;
            for (qsizetype at = 0; at < taken; at += QtWaveRecorder::bytesPerSample) {
                // Widened to int before abs(), as the lowest sample, -32768, has no positive
                // counterpart in 16 bits; it gives the level 1.0.
                peak = std::max(peak, std::abs(int(qFromLittleEndian<qint16>(m_pending.constData() + at))));
            }
            if (m_progress) {
                const qint64 bytesPerSecond = qint64(QtWaveRecorder::sampleRate) *
                                              QtWaveRecorder::channelCount * QtWaveRecorder::bytesPerSample;
                m_progress(int(m_pcm.size() * 1000 / bytesPerSecond), std::min(1.0, peak / 32768.0));
            }
        }
        m_pending.remove(0, whole);
        if (m_pcm.size() >= m_end && m_full) {
            // Cleared before the call, so that the end is reported once even if more pieces arrive
            // before the source stops.
            std::exchange(m_full, nullptr)();
        }
        // Surplus bytes count as accepted too, so the source sees no short write.
        return length;
    }

private:
    QByteArray& m_pcm;
    QByteArray m_pending;
    const qsizetype m_end;
    const Progress m_progress;
    std::function<void()> m_full;
};

QAudioFormat recordingFormat() {
    QAudioFormat format;
    format.setSampleRate(QtWaveRecorder::sampleRate);
    format.setChannelCount(QtWaveRecorder::channelCount);
    format.setSampleFormat(QAudioFormat::Int16);
    return format;
}

} // namespace

qsizetype QtWaveRecorder::bytesAt(int ms) {
    // Cut to whole samples before the step to bytes, so the end cannot split a sample: 1 ms gives
    // 22 samples (from 22.05) and 44 bytes. In int the product would overflow past about 97
    // seconds.
    return qsizetype(qint64(ms) * sampleRate / 1000) * channelCount * bytesPerSample;
}

bool QtWaveRecorder::record(int durationMs) {
    // The event loop below lets a receiver of the signals call record() again while this call is
    // still running.
    if (m_recordingNow) {
        return fail(Error::NotStarted, QStringLiteral("a recording is under way"));
    }
    const QScopedValueRollback<bool> recordingNow(m_recordingNow, true);
    clearError();
    // Recorded apart and held at the end, so that nothing the signals' receivers do reaches the samples.
    m_recording.reset();
    QByteArray pcm;
    // Runs on each return from here on: a failed recording keeps the samples that arrived, and a
    // duration of zero or less leaves an empty recording that save() accepts. Until then
    // m_recording is empty, so save() fails during a recording.
    const auto hold = qScopeGuard([&] { m_recording = std::move(pcm); });
    const qsizetype end = bytesAt(durationMs);
    if (end <= 0) {
        return true;
    }

    const QAudioDevice input = QMediaDevices::defaultAudioInput();
    if (input.isNull()) {
        return fail(Error::InputFailed, QStringLiteral("there is no sound input"));
    }
    const QAudioFormat format = recordingFormat();
    if (!input.isFormatSupported(format)) {
        return fail(Error::InputFailed,
                    QStringLiteral("the sound input \"%1\" cannot record 16-bit mono at %2 Hz")
                        .arg(input.description())
                        .arg(sampleRate));
    }

    QEventLoop loop;
    bool full = false;
    RecordingSink sink(
        pcm, end,
        [this](int recordedMs, double level) {
            Q_EMIT levelChanged(level);
            Q_EMIT durationChanged(recordedMs);
        },
        [&] {
            full = true;
            loop.quit();
        });
    sink.open(QIODevice::WriteOnly);
    // Declared after the sink and so destroyed before it: the source must not outlive the device
    // it writes to.
    QAudioSource source(input, format);
    QObject::connect(&source, &QAudioSource::stateChanged, &loop, [&](QAudio::State state) {
        if (state == QAudio::StoppedState && source.error() != QAudio::NoError) {
            loop.quit();
        }
    });
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &loop, [&] {
        if (sink.sinceLastSound.hasExpired(stallMs)) {
            loop.quit();
        }
    });
    // Started before the source, so that an input that never delivers a byte reaches the limit
    // too. Silent samples restart it like any others.
    sink.sinceLastSound.start();
    source.start(&sink);
    // A quit() before exec() has no effect, so a source that failed at once must not enter the
    // loop.
    if (source.error() == QAudio::NoError && source.state() != QAudio::StoppedState) {
        watch.start(100);
        // The window is blocked as by a long command: it repaints, and input waits until the end.
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    const QAudio::Error error = source.error();
    source.stop();
    // A full buffer is a success even if the source reported an error as well.
    if (full) {
        return true;
    }
    if (error != QAudio::NoError) {
        return fail(Error::InputFailed, QStringLiteral("the sound input \"%1\" failed (error %2)")
                                            .arg(input.description())
                                            .arg(int(error)));
    }
    return fail(Error::InputFailed, QStringLiteral("no sound arrived from \"%1\" for %2 seconds")
                                        .arg(input.description())
                                        .arg(stallMs / 1000));
}

QByteArray QtWaveRecorder::waveFile(const QByteArray& pcm) {
    return QByteArray::fromStdString(pcm16WaveHeader(sampleRate, channelCount, quint32(pcm.size()))) + pcm;
}

bool QtWaveRecorder::save(const QString& path) {
    clearError();
    if (!m_recording) {
        return fail(Error::SaveFailed, QStringLiteral("nothing has been recorded"));
    }
    // Written whole beside the target and then put in its place: a failed save leaves any old file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return fail(Error::SaveFailed, path + QStringLiteral(": ") + file.errorString());
    }
    const QByteArray content = waveFile(*m_recording);
    if (file.write(content) != content.size() || !file.commit()) {
        return fail(Error::SaveFailed, path + QStringLiteral(": ") + file.errorString());
    }
    return true;
}

void QtWaveRecorder::discard() {
    m_recording.reset();
}

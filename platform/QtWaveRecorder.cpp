#include "QtWaveRecorder.h"

#include "WaveHeader.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSource>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMediaDevices>
#include <QSaveFile>
#include <QTimer>
#include <QtEndian>

#include <algorithm>
#include <cstdlib>

namespace {

// Takes the samples the input pushes until the recording has its length, and reports each piece.
class RecordingSink : public QIODevice {
public:
    RecordingSink(QByteArray& pcm, qsizetype end, const WaveRecorder::Progress& progress,
                  std::function<void()> full)
        : m_pcm(pcm), m_end(end), m_progress(progress), m_full(std::move(full)) {}

    QElapsedTimer sinceLastSound;

protected:
    qint64 readData(char*, qint64) override { return -1; }

    qint64 writeData(const char* data, qint64 length) override {
        sinceLastSound.restart();
        // A sample split between two pieces waits for the rest.
        m_pending.append(data, length);
        const qsizetype whole = m_pending.size() - m_pending.size() % QtWaveRecorder::bytesPerSample;
        const qsizetype taken = std::min<qsizetype>(whole, m_end - m_pcm.size());
        if (taken > 0) {
            m_pcm.append(m_pending.constData(), taken);
            int peak = 0;
            for (qsizetype at = 0; at < taken; at += QtWaveRecorder::bytesPerSample) {
                peak = std::max(peak, std::abs(int(qFromLittleEndian<qint16>(m_pending.constData() + at))));
            }
            if (m_progress) {
                const qint64 bytesPerSecond = qint64(QtWaveRecorder::sampleRate) *
                                              QtWaveRecorder::channelCount * QtWaveRecorder::bytesPerSample;
                m_progress(quint32(m_pcm.size() * 1000 / bytesPerSecond), std::min(1.0, peak / 32768.0));
            }
        }
        m_pending.remove(0, whole);
        if (m_pcm.size() >= m_end && m_full) {
            std::exchange(m_full, nullptr)();
        }
        return length;
    }

private:
    QByteArray& m_pcm;
    QByteArray m_pending;
    const qsizetype m_end;
    const WaveRecorder::Progress& m_progress;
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

bool QtWaveRecorder::fail(const QString& reason) {
    m_lastError = reason;
    return false;
}

qsizetype QtWaveRecorder::bytesAt(quint32 ms) {
    return qsizetype(qint64(ms) * sampleRate / 1000) * channelCount * bytesPerSample;
}

bool QtWaveRecorder::open(RecorderOpenParms& parms) {
    if (parms.lpstrDeviceType.compare(QLatin1String("waveaudio"), Qt::CaseInsensitive) != 0) {
        return fail(QStringLiteral("no device of the type \"%1\"").arg(parms.lpstrDeviceType));
    }
    if (!parms.lpstrElementName.isEmpty()) {
        return fail(QStringLiteral("only new recordings can be opened"));
    }
    parms.wDeviceID = ++m_lastDeviceId;
    m_devices.emplace(parms.wDeviceID, QByteArray());
    return true;
}

bool QtWaveRecorder::record(quint32 deviceId, const RecorderRecordParms& parms, const Progress& progress) {
    const auto device = m_devices.find(deviceId);
    if (device == m_devices.end()) {
        return fail(QStringLiteral("no open device %1").arg(deviceId));
    }
    QByteArray& pcm = device->second;
    pcm.truncate(std::min(pcm.size(), bytesAt(parms.dwFrom)));
    const qsizetype end = bytesAt(parms.dwTo);
    if (pcm.size() >= end) {
        return true;
    }

    const QAudioDevice input = QMediaDevices::defaultAudioInput();
    if (input.isNull()) {
        return fail(QStringLiteral("there is no sound input"));
    }
    const QAudioFormat format = recordingFormat();
    if (!input.isFormatSupported(format)) {
        return fail(QStringLiteral("the sound input \"%1\" cannot record 16-bit mono at %2 Hz")
                        .arg(input.description())
                        .arg(sampleRate));
    }

    QEventLoop loop;
    bool full = false;
    RecordingSink sink(pcm, end, progress, [&] {
        full = true;
        loop.quit();
    });
    sink.open(QIODevice::WriteOnly);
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
    sink.sinceLastSound.start();
    source.start(&sink);
    if (source.error() == QAudio::NoError && source.state() != QAudio::StoppedState) {
        watch.start(100);
        // The window is blocked as by a long command: it repaints, and input waits until the end.
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    const QAudio::Error error = source.error();
    source.stop();
    if (full) {
        return true;
    }
    if (error != QAudio::NoError) {
        return fail(QStringLiteral("the sound input \"%1\" failed (error %2)")
                        .arg(input.description())
                        .arg(int(error)));
    }
    return fail(QStringLiteral("no sound arrived from \"%1\" for %2 seconds")
                    .arg(input.description())
                    .arg(stallMs / 1000));
}

QByteArray QtWaveRecorder::waveFile(const QByteArray& pcm) {
    return QByteArray::fromStdString(pcm16WaveHeader(sampleRate, channelCount, quint32(pcm.size()))) + pcm;
}

bool QtWaveRecorder::save(quint32 deviceId, const RecorderSaveParms& parms) {
    const auto device = m_devices.find(deviceId);
    if (device == m_devices.end()) {
        return fail(QStringLiteral("no open device %1").arg(deviceId));
    }
    // Written whole beside the target and then put in its place: a failed save leaves any old file as it was.
    QSaveFile file(parms.lpfilename);
    if (!file.open(QIODevice::WriteOnly)) {
        return fail(parms.lpfilename + QStringLiteral(": ") + file.errorString());
    }
    const QByteArray content = waveFile(device->second);
    if (file.write(content) != content.size() || !file.commit()) {
        return fail(parms.lpfilename + QStringLiteral(": ") + file.errorString());
    }
    return true;
}

bool QtWaveRecorder::close(quint32 deviceId) {
    if (m_devices.erase(deviceId) == 0) {
        return fail(QStringLiteral("no open device %1").arg(deviceId));
    }
    return true;
}

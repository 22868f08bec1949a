#include "QtWaveRecorder.h"

#include "WaveHeader.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSource>
#include <QElapsedTimer>
#include <QMediaDevices>
#include <QSaveFile>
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

// The samples arrive apart from the recording held, so that nothing the signals' receivers do reaches
// them; the source goes before the sink it writes to.
class QtWaveRecorder::Capture {
public:
    Capture(const QAudioDevice& input, qsizetype end, RecordingSink::Progress progress,
            std::function<void()> full)
        : sink(pcm, end, std::move(progress), std::move(full)), source(input, recordingFormat()),
          inputName(input.description()) {}

    QByteArray pcm;
    RecordingSink sink;
    QAudioSource source;
    QTimer watch;
    const QString inputName;
};

QtWaveRecorder::QtWaveRecorder(QObject* parent) : WaveRecorder(parent) {}

QtWaveRecorder::~QtWaveRecorder() {
    // What the source reports as it stops must not reach a recorder half gone.
    if (m_capture) {
        disconnect(&m_capture->source, nullptr, this, nullptr);
        m_capture.reset();
    }
}

qsizetype QtWaveRecorder::bytesAt(int ms) {
    // Cut to whole samples before the step to bytes, so the end cannot split a sample: 1 ms gives
    // 22 samples (from 22.05) and 44 bytes. In int the product would overflow past about 97
    // seconds.
    return qsizetype(qint64(ms) * sampleRate / 1000) * channelCount * bytesPerSample;
}

bool QtWaveRecorder::record(int durationMs) {
    if (isRecording()) {
        return fail(Error::NotStarted, QStringLiteral("a recording is under way"));
    }
    clearError();
    ++m_generation;
    m_ending = false;
    m_held.reset();
    // Nothing to record, or an input that cannot begin: an empty recording is held at once.
    const auto holdNothing = [this](Error error, const QString& reason) {
        m_held = QByteArray();
        return fail(error, reason);
    };
    const qsizetype end = bytesAt(durationMs);
    if (end <= 0) {
        m_held = QByteArray();
        setRecording();
        endLater(Error::NoError);
        return true;
    }

    const QAudioDevice input = QMediaDevices::defaultAudioInput();
    if (input.isNull()) {
        return holdNothing(Error::InputFailed, QStringLiteral("there is no sound input"));
    }
    if (!input.isFormatSupported(recordingFormat())) {
        return holdNothing(Error::InputFailed,
                           QStringLiteral("the sound input \"%1\" cannot record 16-bit mono at %2 Hz")
                               .arg(input.description())
                               .arg(sampleRate));
    }

    m_capture = std::make_unique<Capture>(
        input, end,
        [this](int recordedMs, double level) {
            Q_EMIT levelChanged(level);
            Q_EMIT durationChanged(recordedMs);
        },
        [this] { endLater(Error::NoError); });
    Capture& capture = *m_capture;
    capture.sink.open(QIODevice::WriteOnly);
    connect(&capture.source, &QAudioSource::stateChanged, this, [this, &capture](QAudio::State state) {
        if (state == QAudio::StoppedState && capture.source.error() != QAudio::NoError) {
            endLater(Error::InputFailed, QStringLiteral("the sound input \"%1\" failed (error %2)")
                                             .arg(capture.inputName)
                                             .arg(int(capture.source.error())));
        }
    });
    connect(&capture.watch, &QTimer::timeout, this, [this, &capture] {
        if (capture.sink.sinceLastSound.hasExpired(stallMs)) {
            endLater(Error::InputFailed, QStringLiteral("no sound arrived from \"%1\" for %2 seconds")
                                             .arg(capture.inputName)
                                             .arg(stallMs / 1000));
        }
    });
    capture.sink.sinceLastSound.start();
    capture.source.start(&capture.sink);
    if (capture.source.error() != QAudio::NoError || capture.source.state() == QAudio::StoppedState) {
        const QString reason = QStringLiteral("the sound input \"%1\" failed (error %2)")
                                   .arg(capture.inputName)
                                   .arg(int(capture.source.error()));
        // Whatever the source queued on its way out is for no recording.
        ++m_generation;
        disconnect(&capture.source, nullptr, this, nullptr);
        m_capture.reset();
        return holdNothing(Error::InputFailed, reason);
    }
    capture.watch.start(100);
    setRecording();
    return true;
}

void QtWaveRecorder::endLater(Error error, const QString& reason) {
    if (m_ending) {
        return;
    }
    m_ending = true;
    QMetaObject::invokeMethod(
        this,
        [this, error, reason, generation = m_generation] {
            if (generation == m_generation) {
                end(error, reason);
            }
        },
        Qt::QueuedConnection);
}

void QtWaveRecorder::end(Error error, const QString& reason) {
    m_ending = false;
    if (m_capture) {
        m_capture->watch.stop();
        disconnect(&m_capture->source, nullptr, this, nullptr);
        m_capture->source.stop();
        m_held = std::move(m_capture->pcm);
        m_capture.reset();
    }
    // A refused second recording meanwhile said NotStarted; the end says how this one went.
    fail(error, reason);
    endRecording(error == Error::NoError);
}

QByteArray QtWaveRecorder::waveFile(const QByteArray& pcm) {
    return QByteArray::fromStdString(pcm16WaveHeader(sampleRate, channelCount, quint32(pcm.size()))) + pcm;
}

bool QtWaveRecorder::save(const QString& path) {
    clearError();
    if (!m_held) {
        return fail(Error::SaveFailed, QStringLiteral("nothing has been recorded"));
    }
    // Written whole beside the target and then put in its place: a failed save leaves any old file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return fail(Error::SaveFailed, path + QStringLiteral(": ") + file.errorString());
    }
    const QByteArray content = waveFile(*m_held);
    if (file.write(content) != content.size() || !file.commit()) {
        return fail(Error::SaveFailed, path + QStringLiteral(": ") + file.errorString());
    }
    return true;
}

void QtWaveRecorder::discard() {
    m_held.reset();
}

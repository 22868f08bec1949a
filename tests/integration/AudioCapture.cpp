/*
 * Runs parec as a child process that writes raw 16-bit samples to a file in a temporary folder,
 * and reads that same file to tell how much has arrived and what it holds. The file is all that
 * the two sides share, and positions count samples of two bytes each. start() has to succeed
 * before samples can be expected.
 */
#include "AudioCapture.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <cstring>

AudioCapture::AudioCapture() {
    m_parec.setStandardOutputFile(filePath());
    m_parec.setStandardErrorFile(m_dir.filePath(QStringLiteral("parec.log")));
}

AudioCapture::~AudioCapture() {
    stop();
}

QString AudioCapture::filePath() const {
    return m_dir.filePath(QStringLiteral("capture.raw"));
}

QString AudioCapture::start() {
    if (!m_dir.isValid()) {
        return QStringLiteral("no temporary folder for the recording");
    }
    // A short latency keeps the sink rendering in small steps, close to wall time.
    m_parec.start(QStringLiteral("parec"),
                  {QStringLiteral("--device=vesmora_null.monitor"), QStringLiteral("--raw"),
                   QStringLiteral("--format=s16le"), QStringLiteral("--rate=44100"),
                   QStringLiteral("--channels=1"), QStringLiteral("--latency-msec=20")});
    if (!m_parec.waitForStarted()) {
        return QStringLiteral("parec (pulseaudio-utils) did not start: ") + m_parec.errorString();
    }
    QElapsedTimer waited;
    waited.start();
    // The 10 ms wait for parec's end doubles as the pause between two looks at the file.
    while (position() == 0) {
        // parec ends at once when it cannot reach the sound server.
        if (m_parec.waitForFinished(10) || waited.elapsed() > 5000) {
            QFile log(m_dir.filePath(QStringLiteral("parec.log")));
            log.open(QIODevice::ReadOnly);
            return QStringLiteral(
                       "parec records nothing from vesmora_null.monitor; ./test starts PulseAudio with "
                       "that null sink. parec said: ") +
                   QString::fromLocal8Bit(log.readAll());
        }
    }
    return {};
}

void AudioCapture::stop() {
    if (m_parec.state() == QProcess::NotRunning) {
        return;
    }
    m_parec.terminate();
    // parec gets five seconds to end by itself before it is killed. The last wait keeps it from
    // outliving this call.
    if (!m_parec.waitForFinished(5000)) {
        m_parec.kill();
        m_parec.waitForFinished();
    }
}

qsizetype AudioCapture::position() const {
    // A missing file has size 0, so the position is 0 before the first start. An odd last byte,
    // half a sample, is not counted.
    return QFileInfo(filePath()).size() / 2;
}

std::vector<double> AudioCapture::samplesSince(qsizetype position) const {
    QFile file(filePath());
    if (!file.open(QIODevice::ReadOnly) || !file.seek(2 * position)) {
        return {};
    }
    const QByteArray bytes = file.readAll();
    std::vector<double> samples(static_cast<std::size_t>(bytes.size() / 2));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        qint16 sample = 0;
        // Copying the bytes avoids a misaligned read, but takes the host to be little-endian like
        // s16le. A value of -32768 becomes -1.0.
        std::memcpy(&sample, bytes.constData() + 2 * i, sizeof sample);
        samples[i] = sample / 32768.0;
    }
    return samples;
}

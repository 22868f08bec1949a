/*
 * Runs paplay as a child process that feeds a sound file into the vesmora_mic sink, and turns a
 * failed start or an early end into text for the caller.
 */
#include "Microphone.h"

#include <QThread>

Microphone::~Microphone() {
    stop();
}

QString Microphone::play(const QString& path) {
    m_paplay.setProcessChannelMode(QProcess::MergedChannels);
    m_paplay.start(QStringLiteral("paplay"), {QStringLiteral("--device=vesmora_mic"), path});
    if (!m_paplay.waitForStarted()) {
        return QStringLiteral("paplay (pulseaudio-utils) did not start: ") + m_paplay.errorString();
    }
    // paplay ends at once when it cannot reach the sound server or has no such sink.
    if (m_paplay.waitForFinished(500)) {
        return QStringLiteral(
                   "paplay cannot play into vesmora_mic; ./test starts PulseAudio with that null sink "
                   "and its monitor as the default input: ") +
               QString::fromLocal8Bit(m_paplay.readAll());
    }
    return {};
}

void Microphone::stop() {
    if (m_paplay.state() != QProcess::NotRunning) {
        m_paplay.kill();
        // kill() does not wait for the end; this does, so a later play() can start the same
        // QProcess again.
        m_paplay.waitForFinished();
    }
}

#include "QtSpeech.h"

#include "QtVoice.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QMediaDevices>
#include <QTextToSpeech>

namespace {

// Qt's flite engine goes on with a sound output it could not open (the sound server gone) and
// crashes on it, so the output is opened here first.
bool soundOutputOpens() {
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull()) {
        return false;
    }
    QAudioFormat format;
    format.setSampleFormat(QAudioFormat::Int16);
    format.setSampleRate(16000);
    format.setChannelCount(1);
    QAudioSink sink(device, format);
    const bool opened = sink.start() != nullptr && sink.error() == QAudio::NoError;
    sink.stop();
    return opened;
}

} // namespace

std::unique_ptr<Voice> QtSpeech::createVoice() {
    if (QTextToSpeech::availableEngines().isEmpty()) {
        throw SpeechError(QStringLiteral("No text-to-speech engine is installed."));
    }
    if (!soundOutputOpens()) {
        throw SpeechError(QStringLiteral("No sound output can be opened."));
    }
    auto engine = std::make_unique<QTextToSpeech>();
    if (engine->state() == QTextToSpeech::Error) {
        const QString reason = engine->errorString();
        throw SpeechError(reason.isEmpty() ? QStringLiteral("The text-to-speech engine did not start.")
                                           : reason);
    }
    return std::make_unique<QtVoice>(
        std::move(engine), [] { return std::make_unique<QTextToSpeech>(); }, m_voiceThatSpoke);
}

#include "QtSpeech.h"

#include "QtVoice.h"

#include <QTextToSpeech>

std::unique_ptr<Voice> QtSpeech::createVoice() {
    if (QTextToSpeech::availableEngines().isEmpty()) {
        throw SpeechError(QStringLiteral("No text-to-speech engine is installed."));
    }
    auto engine = std::make_unique<QTextToSpeech>();
    if (engine->state() == QTextToSpeech::Error) {
        const QString reason = engine->errorString();
        throw SpeechError(reason.isEmpty() ? QStringLiteral("The text-to-speech engine did not start.")
                                           : reason);
    }
    return std::make_unique<QtVoice>(std::move(engine), m_voiceThatSpoke);
}

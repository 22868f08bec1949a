#pragma once

#include "Speech.h"

#include <QString>

#include <functional>
#include <memory>

class QTextToSpeech;

// A voice whose Speak blocks the thread, like the program's other fixed waits, until the text is spoken.
class QtVoice : public Voice {
public:
    using EngineFactory = std::function<std::unique_ptr<QTextToSpeech>()>;

    // voiceThatSpoke names the engine voice to try first, and is set to the one that speaks; a voice
    // tried after a failure speaks on an engine of its own from newEngine.
    QtVoice(std::unique_ptr<QTextToSpeech> engine, EngineFactory newEngine,
            std::shared_ptr<QString> voiceThatSpoke);
    ~QtVoice() override;

    void speak(const QString& text) override;

private:
    struct Attempt {
        bool spoken = false;
        bool stuck = false;
        QString failure;
    };
    Attempt speakOnce(const QString& text);

    EngineFactory m_newEngine;
    std::unique_ptr<QTextToSpeech> m_engine;
    std::shared_ptr<QString> m_voiceThatSpoke;
};

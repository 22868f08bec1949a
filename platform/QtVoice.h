#pragma once

#include "Speech.h"

#include <QString>

#include <memory>

class QTextToSpeech;

// A voice whose Speak blocks the thread, like the program's other fixed waits, until the text is spoken.
class QtVoice : public Voice {
public:
    // voiceThatSpoke names the engine voice to try first, and is set to the one that speaks.
    QtVoice(std::unique_ptr<QTextToSpeech> engine, std::shared_ptr<QString> voiceThatSpoke);
    ~QtVoice() override;

    void speak(const QString& text) override;

private:
    struct Attempt {
        bool spoken = false;
        bool stuck = false;
        QString failure;
    };
    Attempt speakOnce(const QString& text);

    std::unique_ptr<QTextToSpeech> m_engine;
    std::shared_ptr<QString> m_voiceThatSpoke;
};

#pragma once

#include "Speech.h"

#include <QString>

#include <memory>

class SpeechEngines;

// Voices on the system's text-to-speech engine. Voices may live side by side and go in any order.
class QtSpeech : public Speech {
public:
    QtSpeech();
    ~QtSpeech() override;

    std::unique_ptr<Voice> createVoice() override;

private:
    // The engine voice that spoke last; the next voice tries it first.
    std::shared_ptr<QString> m_voiceThatSpoke = std::make_shared<QString>();
    // Shared with the voices, which may outlive this.
    std::shared_ptr<SpeechEngines> m_engines;
};

#pragma once

#include "Speech.h"

#include <QString>

#include <memory>

// Voices on the system's text-to-speech engine.
class QtSpeech : public Speech {
public:
    std::unique_ptr<Voice> createVoice() override;

private:
    // The engine voice that spoke last; the next voice tries it first.
    std::shared_ptr<QString> m_voiceThatSpoke = std::make_shared<QString>();
};

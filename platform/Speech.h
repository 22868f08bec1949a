#pragma once

#include "Errors.h"

#include <QString>

#include <memory>

class SpeechError : public Error {
public:
    using Error::Error;
};

// One voice of the speech service, with its default voice, rate and volume.
class Voice {
public:
    virtual ~Voice() = default;

    // Speaks the text and returns when it has been spoken; no events are handled meanwhile.
    // Throws SpeechError when it cannot be spoken.
    virtual void speak(const QString& text) = 0;
};

class Speech {
public:
    virtual ~Speech() = default;

    // A new voice; throws SpeechError when there is no speech service.
    virtual std::unique_ptr<Voice> createVoice() = 0;
};

#pragma once

#include "Errors.h"

#include <QObject>
#include <QString>

#include <memory>

class SpeechError : public Error {
public:
    using Error::Error;
};

// One voice of the speech service, with its default voice, rate and volume. Nothing here waits:
// speaking answers by a signal.
class Voice : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // Starts speaking the text and returns at once; spoken() follows once the text has been heard,
    // failed() with the reason when it cannot be spoken. Either may come before speak() returns.
    virtual void speak(const QString& text) = 0;

Q_SIGNALS:
    void spoken();
    void failed(const QString& reason);
};

class Speech {
public:
    virtual ~Speech() = default;

    // A new voice; throws SpeechError when there is no speech service.
    virtual std::unique_ptr<Voice> createVoice() = 0;
};

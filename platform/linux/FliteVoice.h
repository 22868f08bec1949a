#pragma once

#include "PulseVoice.h"
#include "Speech.h"

#include <QString>

#include <functional>
#include <memory>

class FliteSynthesizer;
class SpeechSamples;

// A voice of the flite library, heard on a PulseAudio stream of its own: the text is made on the
// synthesizer's thread and played from a little before its first audible sample while the rest is still
// being made. spoken() comes once its last sample has been heard, failed() when the voice is not
// installed, flite makes no sound of the text or the sound server does not play it; both come later from
// the event loop, never inside speak(), and blank text is spoken() too. Letting the voice go stops it.
class FliteVoice : public Voice {
    Q_OBJECT

public:
    using OutputRelease = std::function<void(std::unique_ptr<PulseVoice>)>;

    // The voice's sound goes to the output, which goes to letGo when the voice does, stopped.
    FliteVoice(std::shared_ptr<FliteSynthesizer> synthesizer, QString voiceName,
               std::unique_ptr<PulseVoice> output, OutputRelease letGo, QObject* parent = nullptr);
    ~FliteVoice() override;

    // A text still being spoken is cut off, without a signal of its own.
    void speak(const QString& text) override;

private:
    struct Relay;
    // Ends the text under way, so that nothing of it is heard or answered any more.
    void cutOff();

    std::shared_ptr<FliteSynthesizer> m_synthesizer;
    const QString m_voiceName;
    std::unique_ptr<PulseVoice> m_output;
    OutputRelease m_letGo;
    // Shared with the other threads' reports, which reach the voice only while it lives.
    std::shared_ptr<Relay> m_relay;
    std::shared_ptr<SpeechSamples> m_samples;
};

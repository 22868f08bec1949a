#pragma once

#include "Speech.h"

#include <QString>

#include <memory>

class FliteSynthesizer;
class SpeechOutputs;

// Voices of the flite library, each heard on a PulseAudio stream of its own. Voices may live side by side
// and go in any order. Qt's flite engine shares the library's voices: the two are not used at once.
class FliteSpeech : public Speech {
public:
    // The voice by its flite name: the one Qt's flite engine speaks with by default.
    static constexpr char kDefaultVoice[] = "cmu_us_awb";

    // The voice is loaded on the synthesizer's thread at once, ahead of the first text.
    explicit FliteSpeech(const QString& voiceName = QString::fromLatin1(kDefaultVoice));
    ~FliteSpeech() override;

    // Never throws: a voice that is not installed fails each text with the reason.
    std::unique_ptr<Voice> createVoice() override;

private:
    const QString m_voiceName;
    std::shared_ptr<FliteSynthesizer> m_synthesizer;
    // Shared with the voices, which may outlive this.
    std::shared_ptr<SpeechOutputs> m_outputs;
};

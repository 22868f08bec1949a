#include "FliteSpeech.h"

#include "FliteSynthesizer.h"
#include "FliteVoice.h"
#include "PulseVoice.h"

#include <vector>

// The PulseAudio voices that speech is heard on, one per voice alive, each handed back when its voice
// goes and kept for the next: ending one means waiting for its thread, which a sound server that does not
// answer may hold. One is made at once, so that the first text finds its connection prepared.
class SpeechOutputs {
public:
    SpeechOutputs() { m_idle.push_back(std::make_unique<PulseVoice>()); }

    std::unique_ptr<PulseVoice> take() {
        if (m_idle.empty()) {
            return std::make_unique<PulseVoice>();
        }
        std::unique_ptr<PulseVoice> output = std::move(m_idle.back());
        m_idle.pop_back();
        return output;
    }

    void takeBack(std::unique_ptr<PulseVoice> output) { m_idle.push_back(std::move(output)); }

private:
    std::vector<std::unique_ptr<PulseVoice>> m_idle;
};

FliteSpeech::FliteSpeech(const QString& voiceName)
    : m_voiceName(voiceName), m_synthesizer(FliteSynthesizer::shared()),
      m_outputs(std::make_shared<SpeechOutputs>()) {
    m_synthesizer->prepare(m_voiceName);
}

FliteSpeech::~FliteSpeech() = default;

std::unique_ptr<Voice> FliteSpeech::createVoice() {
    const std::shared_ptr<SpeechOutputs> outputs = m_outputs;
    return std::make_unique<FliteVoice>(
        m_synthesizer, m_voiceName, outputs->take(),
        [outputs](std::unique_ptr<PulseVoice> output) { outputs->takeBack(std::move(output)); });
}

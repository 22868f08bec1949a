#include "FliteVoice.h"

#include "FliteSynthesizer.h"
#include "SpeechSamples.h"

#include <mutex>
#include <utility>

// What the synthesizer's and the output's threads reach of the voice: its output, while it lives, and
// which text is its own, so that a text cut off neither plays nor answers.
struct FliteVoice::Relay {
    std::mutex mutex;
    FliteVoice* voice;
    PulseVoice* output;
    // Bumped by every text and every cut.
    quint64 text = 0;

    Relay(FliteVoice* voice, PulseVoice* output) : voice(voice), output(output) {}

    quint64 nextText() {
        const std::lock_guard lock(mutex);
        return ++text;
    }

    // Under the lock, so that a cut made meanwhile comes after the sound and stops it.
    void play(quint64 ofText, std::unique_ptr<SampleSource> sound, PulseVoice::Report report) {
        const std::lock_guard lock(mutex);
        if (output && ofText == text) {
            output->play(std::move(sound), std::move(report));
        }
    }

    // Posted to the voice's thread, and given only if the text is still the voice's there.
    void answer(quint64 ofText, const QString& failure) {
        const std::lock_guard lock(mutex);
        if (!voice || ofText != text) {
            return;
        }
        FliteVoice* const to = voice;
        QMetaObject::invokeMethod(
            to,
            [to, ofText, failure] {
                {
                    const std::lock_guard lock(to->m_relay->mutex);
                    if (ofText != to->m_relay->text) {
                        return;
                    }
                }
                if (failure.isEmpty()) {
                    Q_EMIT to->spoken();
                } else {
                    Q_EMIT to->failed(failure);
                }
            },
            Qt::QueuedConnection);
    }
};

FliteVoice::FliteVoice(std::shared_ptr<FliteSynthesizer> synthesizer, QString voiceName,
                       std::unique_ptr<PulseVoice> output, OutputRelease letGo, QObject* parent)
    : Voice(parent), m_synthesizer(std::move(synthesizer)), m_voiceName(std::move(voiceName)),
      m_output(std::move(output)), m_letGo(std::move(letGo)),
      m_relay(std::make_shared<Relay>(this, m_output.get())) {}

FliteVoice::~FliteVoice() {
    {
        const std::lock_guard lock(m_relay->mutex);
        m_relay->voice = nullptr;
        m_relay->output = nullptr;
    }
    cutOff();
    // Handed on rather than ended here: its thread may be waiting on a sound server that does not answer.
    if (m_letGo) {
        m_letGo(std::move(m_output));
    }
}

void FliteVoice::cutOff() {
    m_relay->nextText();
    if (m_samples) {
        m_samples->cancel();
        m_samples.reset();
    }
    m_output->stop();
}

void FliteVoice::speak(const QString& text) {
    cutOff();
    const quint64 current = m_relay->nextText();
    if (text.trimmed().isEmpty()) {
        m_relay->answer(current, QString());
        return;
    }
    const auto samples = std::make_shared<SpeechSamples>();
    m_samples = samples;
    const std::shared_ptr<Relay> relay = m_relay;
    FliteSynthesizer::Progress progress;
    progress.audible = [relay, samples, current] {
        relay->play(current, samples->source(), [relay, samples, current](const PulseVoice::Ending& ending) {
            switch (ending.kind) {
            case PulseVoice::Ending::Kind::Heard:
                relay->answer(current, samples->failure());
                break;
            case PulseVoice::Ending::Kind::Failed:
                samples->cancel();
                relay->answer(current, ending.reason);
                break;
            case PulseVoice::Ending::Kind::Cut:
                // Told inside play() while the relay is held: whatever cut it answers.
                break;
            }
        });
    };
    // Once a sample was audible, the sound's end answers; before that, the making's.
    progress.ended = [relay, samples, current] {
        if (!samples->audible()) {
            relay->answer(current, samples->failure());
        }
    };
    m_synthesizer->speak(m_voiceName, text, samples, std::move(progress));
}

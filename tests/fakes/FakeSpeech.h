#pragma once

#include "Clock.h"
#include "Journal.h"
#include "Speech.h"

// Speaks into the journal; speaking takes a fixed time on the clock. Either step can fail.
class FakeSpeech : public Speech {
public:
    FakeSpeech(Journal& journal, Clock& clock) : m_journal(journal), m_clock(clock) {}

    bool noService = false;
    bool speakFails = false;
    // The voice never answers: neither spoken nor failed.
    bool speakHangs = false;
    int speakingTime = 1500;
    int voicesAlive = 0;

    std::unique_ptr<Voice> createVoice() override {
        if (noService) {
            m_journal.add(QStringLiteral("no speech service"));
            throw SpeechError(QStringLiteral("Invalid class string"));
        }
        return std::make_unique<FakeVoice>(*this);
    }

private:
    class FakeVoice : public Voice {
    public:
        explicit FakeVoice(FakeSpeech& speech) : m_speech(speech) { ++m_speech.voicesAlive; }
        ~FakeVoice() override {
            --m_speech.voicesAlive;
            m_speech.m_journal.add(QStringLiteral("voice released"));
        }
        void speak(const QString& text) override {
            m_speech.m_journal.add(QStringLiteral("speak ") + text);
            if (m_speech.speakFails) {
                // Before speak() returns, as a real engine may.
                Q_EMIT failed(QStringLiteral("speaking failed"));
                return;
            }
            if (!m_speech.speakHangs) {
                m_speech.m_clock.callAfter(m_speech.speakingTime, this, [this] { Q_EMIT spoken(); });
            }
        }

    private:
        FakeSpeech& m_speech;
    };

    Journal& m_journal;
    Clock& m_clock;
};

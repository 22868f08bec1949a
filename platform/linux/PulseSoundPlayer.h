#pragma once

#include "PulseVoice.h"
#include "SoundPlayer.h"

#include <QString>

// The sound voice for tones and WAV files on the PulseAudio server, straight from the file. failed()
// comes from the voice's thread.
class PulseSoundPlayer : public SoundPlayer {
    Q_OBJECT

public:
    // alertSound is played in place of a file that cannot be played; empty means the system beep.
    explicit PulseSoundPlayer(QString alertSound, QObject* parent = nullptr);
    ~PulseSoundPlayer() override;

    void play(const QString& path) override;

private:
    const QString m_alertSound;
    PulseVoice m_voice;
};

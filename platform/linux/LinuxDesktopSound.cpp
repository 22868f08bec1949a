#include "DesktopSound.h"
#include "PulseMediaPlayer.h"
#include "PulseSoundPlayer.h"

std::unique_ptr<MediaPlayer> createDesktopMediaPlayer() {
    return std::make_unique<PulseMediaPlayer>();
}

std::unique_ptr<SoundPlayer> createDesktopSoundPlayer() {
    return std::make_unique<PulseSoundPlayer>(defaultAlertSound());
}

/*
 * Plays desktop sounds through PulseAudio, with the default alert as fallback.
 */
#include "DesktopSound.h"
#include "PulseSoundPlayer.h"

std::unique_ptr<SoundPlayer> createDesktopSoundPlayer() {
    return std::make_unique<PulseSoundPlayer>(defaultAlertSound());
}

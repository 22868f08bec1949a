#include "DesktopSound.h"
#include "QtMediaPlayer.h"
#include "QtSoundPlayer.h"

std::unique_ptr<MediaPlayer> createDesktopMediaPlayer() {
    return std::make_unique<QtMediaPlayer>();
}

std::unique_ptr<SoundPlayer> createDesktopSoundPlayer() {
    return std::make_unique<QtSoundPlayer>(defaultAlertSound());
}

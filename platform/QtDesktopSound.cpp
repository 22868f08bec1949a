/*
 * Builds the Qt player with the alert sound looked up once, at creation.
 */
#include "DesktopSound.h"
#include "QtSoundPlayer.h"

std::unique_ptr<SoundPlayer> createDesktopSoundPlayer() {
    return std::make_unique<QtSoundPlayer>(defaultAlertSound());
}

#pragma once

#include "SoundPlayer.h"

#include <QString>

#include <memory>

// The desktop theme's alert sound, or empty when no candidate is installed.
QString defaultAlertSound();

// The sound voice the bell rings with on this system, with the desktop's alert sound for files that
// cannot be played.
std::unique_ptr<SoundPlayer> createDesktopSoundPlayer();

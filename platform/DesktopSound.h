#pragma once

#include "MediaPlayer.h"
#include "SoundPlayer.h"

#include <QString>

#include <memory>

// The desktop theme's alert sound, or empty when no candidate is installed.
QString defaultAlertSound();

// The player for MP3 announcements on this system, on a voice apart from the sound voice's.
std::unique_ptr<MediaPlayer> createDesktopMediaPlayer();

// The sound voice the bell rings with on this system, with the desktop's alert sound for files that
// cannot be played.
std::unique_ptr<SoundPlayer> createDesktopSoundPlayer();

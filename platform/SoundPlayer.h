#pragma once

#include <QString>

// The process's one asynchronous sound voice, for tones and WAV announcements.
class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;

    // Starts the WAV file and returns at once; a sound this player still plays stops. A file that
    // cannot be played gives the desktop's default alert sound instead.
    virtual void play(const QString& path) = 0;
};

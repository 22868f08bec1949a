#pragma once

#include "SoundPlayer.h"

class QMediaPlayer;

// The sound voice on Qt's media service, where the bell has no path of its own to the sound server: it
// keeps playing while the GUI thread is blocked.
class QtSoundPlayer : public SoundPlayer {
public:
    // alertSound is the file played in place of one that cannot be played; empty means the system beep.
    explicit QtSoundPlayer(QString alertSound);
    ~QtSoundPlayer() override;

    void play(const QString& path) override;

private:
    void start(const QString& path, bool isAlert);
    void playAlert();
    // Lets the current player go, stopping it first unless it has failed.
    void release(bool stop);

    QString m_alertSound;
    QMediaPlayer* m_player = nullptr;
};

#pragma once

#include "SoundPlayer.h"

class QMediaPlayer;

// The sound voice on Qt's media service, where the bell has no path of its own to the sound server.
// failed() comes from the event loop, once the alert in place of a file could not be heard either.
class QtSoundPlayer : public SoundPlayer {
    Q_OBJECT

public:
    // alertSound is the file played in place of one that cannot be played; empty means the system beep.
    explicit QtSoundPlayer(QString alertSound, QObject* parent = nullptr);
    ~QtSoundPlayer() override;

    void play(const QString& path) override;

private:
    // requested is the file play() was asked for, which the alert stands in for.
    void start(const QString& path, const QString& requested, bool isAlert);
    void playAlert(const QString& requested);
    // Lets the current player go, stopping it first unless it has failed.
    void release(bool stop);

    QString m_alertSound;
    QMediaPlayer* m_player = nullptr;
};

#pragma once

#include "MediaPlayer.h"

#include <memory>

class QMediaPlayer;

// Announcement files on the media service; a started file plays on while the GUI thread is blocked.
class QtMediaPlayer : public MediaPlayer {
public:
    QtMediaPlayer();
    ~QtMediaPlayer() override;

    void close() override;
    void setFileName(const QString& path) override;
    void open() override;
    void play() override;

private:
    void newPlayer();

    // Only while a file is open and playing or about to: a player kept idle would hold the sound
    // server's connection, which outlives the server, and later sounds would find it dead.
    std::unique_ptr<QMediaPlayer> m_player;
    QString m_fileName;
    bool m_open = false;
    bool m_played = false;
};

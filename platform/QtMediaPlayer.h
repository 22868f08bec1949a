#pragma once

#include "MediaPlayer.h"

#include <QMetaObject>
#include <QString>
#include <QTimer>

#include <memory>

class QMediaPlayer;

// Announcement files on Qt's media service. open() returns at once, and opened() or failed() always comes
// later from the event loop, never inside open().
class QtMediaPlayer : public MediaPlayer {
    Q_OBJECT

public:
    explicit QtMediaPlayer(QObject* parent = nullptr);
    ~QtMediaPlayer() override;

    void close() override;
    void open(const QString& path) override;
    void play() override;

private:
    void newPlayer();
    // Lets the player go without stopping it.
    void letGo();
    void stopWatchingTheOpen();
    // Settles the open from the event loop, once the player's signal that ended it has returned.
    void settleLater();
    void settle();
    void failLater(const QString& message);

    // Only while a file is open and playing or about to: a player kept idle would hold the sound
    // server's connection, which outlives the server, and later sounds would find it dead.
    std::unique_ptr<QMediaPlayer> m_player;
    QString m_fileName;
    bool m_open = false;
    bool m_played = false;

    bool m_opening = false;
    bool m_settling = false;
    QString m_error;
    QMetaObject::Connection m_statusWatch;
    QMetaObject::Connection m_errorWatch;
    // Bumped by every open and close, so that what was queued for an earlier one is dropped.
    quint64 m_generation = 0;
    QTimer m_openLimit;
};

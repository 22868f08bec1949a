#pragma once

#include <QObject>
#include <QString>

// The process's one asynchronous sound voice, for tones and WAV announcements.
class SoundPlayer : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // Starts the WAV file and returns at once; a sound this player still plays stops. A file that
    // cannot be played gives the desktop's default alert sound instead.
    virtual void play(const QString& path) = 0;

Q_SIGNALS:
    // A sound play() started could not be heard: the sound server is missing or went away. It may come
    // from another thread, and after play() has returned.
    void failed(const QString& path, const QString& reason);
};

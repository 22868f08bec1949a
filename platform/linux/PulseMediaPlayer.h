#pragma once

#include "MediaPlayer.h"
#include "PulseVoice.h"

#include <QString>

#include <memory>

class SoundFileSource;

// Announcement files on a PulseAudio voice of their own, decoded by libsndfile (MP3 through mpg123), so
// that one plays on under the tones until it ends or the next one is opened. open() reads the file's
// header on the caller's thread, as the timetable beside it is read; opened() or failed() follows from
// the event loop, never inside open().
class PulseMediaPlayer : public MediaPlayer {
    Q_OBJECT

public:
    explicit PulseMediaPlayer(QObject* parent = nullptr);
    ~PulseMediaPlayer() override;

    void close() override;
    void open(const QString& path) override;
    void play() override;

private:
    // Answers the open from the event loop: opened() when failure is empty, else failed(failure).
    void answerLater(const QString& failure);

    QString m_path;
    // The file as open() found it, until play() hands it to the voice.
    std::unique_ptr<SoundFileSource> m_file;
    bool m_open = false;
    // Bumped by every open and close, so that an answer queued for an earlier one is dropped.
    quint64 m_generation = 0;
    // Last, so that its thread has ended before the rest goes.
    PulseVoice m_voice;
};

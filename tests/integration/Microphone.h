#pragma once

#include <QProcess>
#include <QString>

// Plays a sound file into the null sink whose monitor ./test makes the default input, as if it
// were spoken into a microphone. The sound stops when this ends.
class Microphone {
public:
    ~Microphone();

    // Starts playing and returns once the sound flows; an empty text, or why it failed.
    QString play(const QString& path);
    void stop();

private:
    QProcess m_paplay;
};

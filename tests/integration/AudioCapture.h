#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <vector>

// What the default sink plays, recorded from its monitor with parec as mono 44.1 kHz samples in [-1, 1).
// An idle null sink renders two seconds ahead and only then delivers; once the recording flows, the
// recording's position keeps pace with wall time, so a test marks it before and reads what came since.
class AudioCapture {
public:
    static constexpr int sampleRate = 44100;

    AudioCapture();
    ~AudioCapture();

    // Starts recording and returns once samples flow; an empty text, or why it failed.
    QString start();
    void stop();

    // How many samples have arrived so far.
    qsizetype position() const;
    // The samples that arrived from that position on.
    std::vector<double> samplesSince(qsizetype position) const;

private:
    QString filePath() const;

    QTemporaryDir m_dir;
    QProcess m_parec;
};

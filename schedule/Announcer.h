#pragma once

#include "Session.h"

#include <QString>
#include <QStringList>

#include <memory>

class Clock;
class Dialogs;
class MediaPlayer;
class SoundPlayer;
class Speech;
class Voice;

// The sound of a ring: the opening tone, the announcement (the activity spoken, a WAV or an MP3 file)
// and the closing tone, each waited for on the clock. Files are named relative to the program's
// folder. A file missing or failing is a notice that waits for nobody, and the ring goes on.
class Announcer {
public:
    static constexpr int kToneWaitMs = 1000;
    static constexpr int kFileWaitMs = 5000;

    Announcer(Clock& clock, SoundPlayer& sound, MediaPlayer& media, Speech& speech, Dialogs& dialogs,
              QString title);

    void setProgramFolder(const QString& folder) { m_folder = folder; }

    // Returns when the closing tone's wait is over. The voice that spoke, if any, is handed back: it is
    // to be let go once the ring's popup has closed.
    [[nodiscard]] std::unique_ptr<Voice> announce(const Session& session);
    // A tone by its name without ".wav"; nothing for a blank name.
    void playTone(const QString& tone);
    // What the last announce played, then any error shown or met, for the ring's history.
    QString lastRingDetail() const;

private:
    void playFile(const QString& name);
    void playMp3(const QString& name);
    void showNotice(const QString& text);
    // Runs one sound step; an error is reported and skips the rest of the step.
    template <typename Step> void reportingSoundErrors(Step&& step);

    Clock& m_clock;
    SoundPlayer& m_sound;
    MediaPlayer& m_media;
    Speech& m_speech;
    Dialogs& m_dialogs;
    QString m_title;
    QString m_folder;
    QStringList m_played;
    QStringList m_errors;
};

#pragma once

#include "ProgramFolders.h"

#include "Session.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class Clock;
class MediaPlayer;
class SoundPlayer;
class Speech;
class Voice;

// The sound of a ring as a sequence of steps on the event loop: the opening tone and its second, the
// announcement (the activity spoken, or a WAV or MP3 file and its five seconds), the closing tone and
// its second. Nothing waits on the thread: each step ends on a timer or on the player's own signal.
// Files are named relative to the data folder, or the shipped files' folder where the data folder has none. A
// file missing or failing is told by notice(), which waits for nobody, and the ring goes on.
class Announcer : public QObject {
    Q_OBJECT

public:
    static constexpr int kToneWaitMs = 1000;
    static constexpr int kFileWaitMs = 5000;
    // A voice that neither speaks nor fails by then is given up, so that no ring waits for ever.
    static constexpr int kSpeechLimitMs = 120000;

    Announcer(Clock& clock, SoundPlayer& sound, MediaPlayer& media, Speech& speech,
              QObject* parent = nullptr);
    ~Announcer() override;

    void setFolders(const ProgramFolders& folders) { m_folders = folders; }

    // Starts the ring's sound; finished() follows once the closing tone's second is over. A ring still
    // under way is given up first.
    void announce(const Session& session);
    bool isAnnouncing() const { return m_step != Step::Idle; }
    // What the last ring played, then any error shown or met, for the ring's history.
    QString lastRingDetail() const;
    // Whether a sound of the last ring was not heard, or an announcement failed.
    bool lastRingFailed() const { return !m_errors.isEmpty(); }

Q_SIGNALS:
    void finished();
    void notice(const QString& text);

private:
    enum class Step { Idle, OpeningTone, Announcement, ClosingTone, Done };

    // Runs the steps from the current one until one has to wait or the sequence is over.
    void run();
    // The current step has to wait: for that long, or (with -1) for a player's signal.
    void waitFor(int milliseconds);
    // A wait is over: the sequence goes on with the next step.
    void resume(quint64 generation);
    void startStep(Step step);
    void playTone(const QString& tone);
    void playFile(const QString& name);
    void playMp3(const QString& name);
    void speakActivity(const QString& text);
    void showNotice(const QString& text);
    void soundNotHeard(const QString& path, const QString& reason);
    // Runs one sound step; an error is reported and skips the rest of the step.
    template <typename Action> void reportingSoundErrors(Action&& action);

    Clock& m_clock;
    SoundPlayer& m_sound;
    MediaPlayer& m_media;
    Speech& m_speech;
    ProgramFolders m_folders = ProgramFolders::portable(QString());
    Session m_session;
    Step m_step = Step::Idle;
    bool m_waiting = false;
    bool m_running = false;
    // Tells a wait's end from that of a wait given up.
    quint64 m_generation = 0;
    // The timers of the wait under way.
    std::unique_ptr<QObject> m_waitContext;
    // The MP3 file being opened, for the player's answer.
    QString m_opening;
    std::unique_ptr<Voice> m_voice;
    QStringList m_played;
    QStringList m_errors;
};

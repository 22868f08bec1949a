#include "Announcer.h"

#include "Clock.h"
#include "Errors.h"
#include "FileNameRules.h"
#include "MediaPlayer.h"
#include "SoundPlayer.h"
#include "Speech.h"
#include "Text.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

const QString kToneExtension = QStringLiteral(".wav");
// The step waits for a player's signal rather than for a time.
constexpr int kUntilSignalled = -1;

// A name from the timetable names a file inside the folders, or none: never one elsewhere.
bool fileExists(const ProgramFolders& folders, const QString& name, const QString& extension) {
    return isPlainFileName(name, extension) && QFileInfo(folders.fileNamed(name + extension)).isFile();
}

} // namespace

Announcer::Announcer(Clock& clock, SoundPlayer& sound, MediaPlayer& media, Speech& speech, QObject* parent)
    : QObject(parent), m_clock(clock), m_sound(sound), m_media(media), m_speech(speech) {
    connect(&m_sound, &SoundPlayer::failed, this, &Announcer::soundNotHeard);
    connect(&m_media, &MediaPlayer::opened, this, [this] {
        if (m_opening.isEmpty()) {
            return;
        }
        const QString name = std::exchange(m_opening, QString());
        bool playing = false;
        reportingSoundErrors([&] {
            m_media.play();
            m_played << name;
            playing = true;
        });
        if (playing) {
            waitFor(kFileWaitMs);
        } else {
            resume(m_generation);
        }
    });
    connect(&m_media, &MediaPlayer::failed, this, [this](const QString& message) {
        if (m_opening.isEmpty()) {
            return;
        }
        m_opening.clear();
        showNotice(MediaDeviceError(message).typeName() +
                   QCoreApplication::translate("Announcer", " error raised, with message : ") + message);
        resume(m_generation);
    });
}

Announcer::~Announcer() = default;

void Announcer::showNotice(const QString& text) {
    m_errors << text;
    Q_EMIT notice(text);
}

void Announcer::soundNotHeard(const QString& path, const QString& reason) {
    if (isAnnouncing()) {
        m_errors << QFileInfo(path).fileName() + QStringLiteral(" not heard: ") + reason;
    }
}

// With ding.wav played and a.mp3 missing this gives "ding.wav; error: file a.mp3 not found."
QString Announcer::lastRingDetail() const {
    QString detail =
        m_played.isEmpty() ? QStringLiteral("nothing played") : m_played.join(QStringLiteral(", "));
    for (const QString& error : m_errors) {
        detail += QStringLiteral("; error: ") + error;
    }
    return detail;
}

template <typename Action> void Announcer::reportingSoundErrors(Action&& action) {
    try {
        action();
    } catch (const Error& error) {
        showNotice(error.typeName() +
                   QCoreApplication::translate("Announcer", " error raised, with message : ") +
                   error.message());
    } catch (const std::exception& error) {
        showNotice(QCoreApplication::translate("Announcer", "Exception error raised, with message : ") +
                   QString::fromLocal8Bit(error.what()));
    }
}

void Announcer::announce(const Session& session) {
    // A ring given up is over: its waits and its player's answers no longer count.
    ++m_generation;
    m_waiting = false;
    m_waitContext.reset();
    m_opening.clear();
    if (m_voice) {
        m_voice.release()->deleteLater();
    }
    m_session = session;
    m_played.clear();
    m_errors.clear();
    m_step = Step::OpeningTone;
    startStep(m_step);
    run();
}

void Announcer::waitFor(int milliseconds) {
    m_waiting = true;
    const quint64 generation = ++m_generation;
    // A wait's timers live as long as the wait: one over, or given up, leaves none behind.
    m_waitContext = std::make_unique<QObject>();
    if (milliseconds != kUntilSignalled) {
        m_clock.callAfter(milliseconds, m_waitContext.get(), [this, generation] { resume(generation); });
    }
}

void Announcer::resume(quint64 generation) {
    if (generation != m_generation || !m_waiting) {
        return;
    }
    m_waiting = false;
    run();
}

void Announcer::run() {
    // A player may answer inside the call that started it: the loop already running goes on.
    if (m_running) {
        return;
    }
    m_running = true;
    while (!m_waiting && m_step != Step::Idle) {
        switch (m_step) {
        case Step::OpeningTone:
            m_step = Step::Announcement;
            break;
        case Step::Announcement:
            m_step = Step::ClosingTone;
            break;
        case Step::ClosingTone:
            m_step = Step::Done;
            break;
        case Step::Done:
        case Step::Idle:
            m_step = Step::Idle;
            break;
        }
        if (m_step == Step::Idle) {
            break;
        }
        startStep(m_step);
    }
    m_running = false;
    if (m_step == Step::Idle && !m_waiting) {
        m_waitContext.reset();
        Q_EMIT finished();
        // Let go once the ring is over; never from within the voice's own signal.
        if (m_voice && !isAnnouncing()) {
            m_voice.release()->deleteLater();
        }
    }
}

void Announcer::startStep(Step step) {
    switch (step) {
    case Step::OpeningTone:
        playTone(m_session.tone1);
        break;
    case Step::Announcement:
        switch (m_session.medium()) {
        case Medium::Speech:
            speakActivity(trimmed(m_session.activity));
            break;
        case Medium::WavFile:
            playFile(trimmed(m_session.wav));
            break;
        case Medium::Mp3File:
            playMp3(trimmed(m_session.mp3));
            break;
        case Medium::None:
            break;
        }
        break;
    case Step::ClosingTone:
        playTone(m_session.tone2);
        break;
    case Step::Done:
    case Step::Idle:
        m_step = Step::Idle;
        break;
    }
}

void Announcer::speakActivity(const QString& text) {
    if (text.isEmpty()) {
        return;
    }
    try {
        m_voice = m_speech.createVoice();
    } catch (const std::exception& error) {
        // Without speech the announcement is silent; the ring goes on.
        m_errors << QStringLiteral("speech: ") + QString::fromUtf8(error.what());
        return;
    }
    Voice* voice = m_voice.get();
    waitFor(kUntilSignalled);
    const quint64 generation = m_generation;
    connect(voice, &Voice::spoken, this, [this, text, generation] {
        if (generation == m_generation) {
            m_played << QStringLiteral("speech \"%1\"").arg(text);
        }
        resume(generation);
    });
    connect(voice, &Voice::failed, this, [this, generation](const QString& reason) {
        if (generation == m_generation) {
            m_errors << QStringLiteral("speech: ") + reason;
        }
        resume(generation);
    });
    m_clock.callAfter(kSpeechLimitMs, m_waitContext.get(), [this, generation] {
        if (generation == m_generation && m_waiting) {
            m_errors << QStringLiteral("speech: the voice did not answer");
        }
        resume(generation);
    });
    voice->speak(text);
}

void Announcer::playFile(const QString& name) {
    if (name.isEmpty()) {
        return;
    }
    if (!fileExists(m_folders, name, QString())) {
        showNotice(QCoreApplication::translate("Announcer", "file %1 not found.").arg(name));
        return;
    }
    reportingSoundErrors([&] {
        m_sound.play(m_folders.fileNamed(name));
        m_played << name;
        waitFor(kFileWaitMs);
    });
}

void Announcer::playMp3(const QString& name) {
    // A missing MP3 file is passed over without a word, and only the history tells of it.
    if (name.isEmpty()) {
        return;
    }
    if (!fileExists(m_folders, name, QString())) {
        m_errors << QStringLiteral("file ") + name + QStringLiteral(" not found.");
        return;
    }
    m_media.close();
    m_opening = name;
    waitFor(kUntilSignalled);
    m_media.open(m_folders.fileNamed(name));
}

void Announcer::playTone(const QString& tone) {
    const QString name = trimmed(tone);
    if (name.isEmpty()) {
        return;
    }
    if (!fileExists(m_folders, name, kToneExtension)) {
        showNotice(QCoreApplication::translate("Announcer", "file %1 not found.").arg(name + kToneExtension));
        return;
    }
    reportingSoundErrors([&] {
        m_sound.play(m_folders.fileNamed(name + kToneExtension));
        m_played << name + kToneExtension;
        waitFor(kToneWaitMs);
    });
}

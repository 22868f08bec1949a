/*
 * Plays one ring in order: opening tone, announcement, closing tone, blocking in the clock's sleep
 * after each sound file. The play steps append to two lists, what was played and what went wrong,
 * which announce empties at its start and lastRingDetail joins afterwards. Errors caught in a step
 * end that step alone, so the closing tone still gets its turn.
 */
#include "Announcer.h"

#include "Clock.h"
#include "Dialogs.h"
#include "Errors.h"
#include "MediaPlayer.h"
#include "SoundPlayer.h"
#include "Speech.h"
#include "Text.h"

#include <QFileInfo>

namespace {

const QString kToneExtension = QStringLiteral(".wav");

bool fileExists(const QString& path) {
    return QFileInfo(path).isFile();
}

} // namespace

Announcer::Announcer(Clock& clock, SoundPlayer& sound, MediaPlayer& media, Speech& speech, Dialogs& dialogs,
                     QString title)
    : m_clock(clock), m_sound(sound), m_media(media), m_speech(speech), m_dialogs(dialogs),
      m_title(std::move(title)) {}

// Recorded as well as shown, so the ring's history has the same text.
void Announcer::showNotice(const QString& text) {
    m_errors << text;
    m_dialogs.showNotice(m_title, text);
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

template <typename Step> void Announcer::reportingSoundErrors(Step&& step) {
    try {
        step();
    } catch (const Error& error) {
        showNotice(error.typeName() + QStringLiteral(" error raised, with message : ") + error.message());
    } catch (const std::exception& error) {
        showNotice(QStringLiteral("Exception error raised, with message : ") +
                   QString::fromLocal8Bit(error.what()));
    }
}

std::unique_ptr<Voice> Announcer::announce(const Session& session) {
    m_played.clear();
    m_errors.clear();
    std::unique_ptr<Voice> voice;
    playTone(session.tone1);
    // Any other media code rings the two tones alone.
    if (session.media == QLatin1String("T")) {
        const QString text = trimmed(session.activity);
        if (!text.isEmpty()) {
            try {
                voice = m_speech.createVoice();
                // No clock wait follows speech as it does a file. If speak throws, the voice
                // already made is still returned.
                voice->speak(text);
                m_played << QStringLiteral("speech \"%1\"").arg(text);
            } catch (const std::exception& error) {
                // Without speech the announcement is silent; the ring goes on.
                m_errors << QStringLiteral("speech: ") + QString::fromUtf8(error.what());
            } catch (...) {
                m_errors << QStringLiteral("speech failed");
            }
        }
    } else if (session.media == QLatin1String("W")) {
        playFile(trimmed(session.wav));
    } else if (session.media == QLatin1String("M")) {
        playMp3(trimmed(session.mp3));
    }
    playTone(session.tone2);
    return voice;
}

void Announcer::playFile(const QString& name) {
    if (name.isEmpty()) {
        return;
    }
    // Folder and name are joined as they stand, so the folder has to end with a separator.
    const QString path = m_folder + name;
    if (!fileExists(path)) {
        showNotice(QStringLiteral("file ") + name + QStringLiteral(" not found."));
        return;
    }
    reportingSoundErrors([&] {
        m_sound.play(path);
        // Reached only if play did not throw: a failed file is neither listed as played nor waited
        // for.
        m_played << name;
        m_clock.sleep(kFileWaitMs);
    });
}

void Announcer::playMp3(const QString& name) {
    // A missing MP3 file is passed over without a word, and only the history tells of it.
    if (name.isEmpty()) {
        return;
    }
    if (!fileExists(m_folder + name)) {
        m_errors << QStringLiteral("file ") + name + QStringLiteral(" not found.");
        return;
    }
    reportingSoundErrors([&] {
        // The same player serves one ring after another, so the earlier file is closed before the
        // next is named.
        m_media.close();
        m_media.setFileName(m_folder + name);
        m_media.open();
        m_media.play();
        m_played << name;
        m_clock.sleep(kFileWaitMs);
    });
}

void Announcer::playTone(const QString& tone) {
    const QString name = trimmed(tone);
    if (name.isEmpty()) {
        return;
    }
    // The extension is added here: "ding" looks for ding.wav.
    const QString path = m_folder + name + kToneExtension;
    if (!fileExists(path)) {
        showNotice(QStringLiteral("file ") + name + kToneExtension + QStringLiteral(" not found."));
        return;
    }
    reportingSoundErrors([&] {
        m_sound.play(path);
        m_played << name + kToneExtension;
        m_clock.sleep(kToneWaitMs);
    });
}

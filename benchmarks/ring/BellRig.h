#pragma once

#include "AppSettings.h"
#include "Bell.h"
#include "DesktopSound.h"
#include "DesktopSpeech.h"
#include "Dialogs.h"
#include "FakeShell.h"
#include "FakeTrayIcon.h"
#include "Journal.h"
#include "MainWindow.h"
#include "MediaPlayer.h"
#include "PageProcessView.h"
#include "QtWaveRecorder.h"
#include "SoundPlayer.h"
#include "XdgAutoStart.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <vector>

// Boxes are noted on the log instead of waiting for a click, so a benchmark never stops on one.
class LoggingDialogs : public Dialogs {
public:
    void showMessage(const QString& title, const QString& text) override;
    void showNotice(const QString& title, const QString& text) override;
    void showError(const QString& title, const QString& text) override;
    bool confirm(const QString& title, const QString& text) override;
    std::optional<QString> openFile(const OpenFileRequest& request) override;
    std::optional<QString> askPassword(const QString& title, const QString& label) override;

    const QStringList& records() const { return m_records; }

private:
    QStringList m_records;
};

// A program folder in a temporary place: a new timetable file and files copied from the built program's.
class ProgramFolder {
public:
    ProgramFolder();

    bool isValid() const { return m_dir.isValid() && m_problem.isEmpty(); }
    // Why the folder could not be made, else empty.
    const QString& problem() const { return m_problem; }
    // With a trailing separator.
    QString dir() const { return m_dir.path() + QLatin1Char('/'); }

    // Copies a file (a path under VESMORA_BIN_DIR) into the folder, under another name when given; false
    // and a problem when it cannot.
    bool copyFromBin(const QString& name, const QString& as = QString());
    // One timetable row; start as "HH:MM:SS", file the WAV or MP3 announcement its media names.
    bool addSession(const QString& day, const QString& start, const QString& activity, const QString& tone1,
                    const QString& media = QString(), const QString& tone2 = QString(),
                    const QString& file = QString());
    // Settings for the real program: its autostart entry stays in this folder.
    bool writeIni();

private:
    QTemporaryDir m_dir;
    QString m_problem;
};

// Microseconds since the epoch on the real clock, the time base of every measurement.
qint64 realMicroseconds();

// A sound service that notes when each call to play began and returned.
class TimedSound : public SoundPlayer {
public:
    struct Call {
        qint64 enteredMicros;
        qint64 returnedMicros;
    };

    explicit TimedSound(SoundPlayer& inner) : m_inner(inner) {
        connect(&m_inner, &SoundPlayer::failed, this, &SoundPlayer::failed);
    }
    void play(const QString& path) override {
        const qint64 entered = realMicroseconds();
        m_inner.play(path);
        calls.push_back(Call{entered, realMicroseconds()});
    }

    std::vector<Call> calls;

private:
    SoundPlayer& m_inner;
};

// A media player that notes when each open and play began and returned, and when the open was answered.
class TimedMedia : public MediaPlayer {
public:
    struct Open {
        qint64 enteredMicros;
        qint64 returnedMicros;
        qint64 answeredMicros = 0;
        qint64 playEnteredMicros = 0;
        qint64 playReturnedMicros = 0;
    };

    explicit TimedMedia(MediaPlayer& inner) : m_inner(inner) {
        connect(&m_inner, &MediaPlayer::opened, this, [this] {
            if (!opens.empty()) {
                opens.back().answeredMicros = realMicroseconds();
            }
            Q_EMIT opened();
        });
        connect(&m_inner, &MediaPlayer::failed, this, &MediaPlayer::failed);
    }
    void close() override { m_inner.close(); }
    void open(const QString& path) override {
        const qint64 entered = realMicroseconds();
        m_inner.open(path);
        opens.push_back(Open{entered, realMicroseconds()});
    }
    void play() override {
        const qint64 entered = realMicroseconds();
        m_inner.play();
        if (!opens.empty()) {
            opens.back().playEnteredMicros = entered;
            opens.back().playReturnedMicros = realMicroseconds();
        }
    }

    std::vector<Open> opens;

private:
    MediaPlayer& m_inner;
};

// The services of the program as it is started for real, except the boxes, the notification area and
// the shell, which do not take part in a ring. The popup's page is shown by the built viewer program.
struct RealServices {
    explicit RealServices(const QString& autoStartRoot)
        : autoStart(autoStartRoot + QStringLiteral("xdg-autostart"), autoStartRoot + QStringLiteral("user")) {
    }

    Services services(Clock& clock) {
        return Services{clock, dialogs, sound, media, speech, web, tray, autoStart, shell, recorder};
    }

    LoggingDialogs dialogs;
    std::unique_ptr<SoundPlayer> realSound = createDesktopSoundPlayer();
    TimedSound sound{*realSound};
    std::unique_ptr<MediaPlayer> realMedia = createDesktopMediaPlayer();
    TimedMedia media{*realMedia};
    std::unique_ptr<Speech> realSpeech = createDesktopSpeech();
    Speech& speech = *realSpeech;
    PageProcessViewFactory web{qEnvironmentVariable("VESMORA_BIN_DIR") + QStringLiteral("/vesmora-page")};
    Journal journal;
    FakeTrayIcon tray{journal};
    FakeShell shell{journal};
    XdgAutoStart autoStart;
    QtWaveRecorder recorder;
};

// The bell and its real window on the real services, composed as the program composes them. The window
// is made by openWindow(), so that what is connected to the bell before it runs ahead of the window's
// own handlers.
class RealBell {
public:
    RealBell(RealServices& real, Clock& clock, const QString& folder);

    void openWindow();

    Bell bell;
    std::unique_ptr<MainWindow> window;

private:
    RealServices& m_real;
    Clock& m_clock;
    QString m_folder;
    const AppSettings m_settings;
};

// The wall-clock microsecond at which that time of day begins on that date.
qint64 microsecondsAt(const QDate& date, const QTime& time);

#pragma once

#include "AppSettings.h"
#include "DesktopSound.h"
#include "Dialogs.h"
#include "FakeShell.h"
#include "FakeTrayIcon.h"
#include "Journal.h"
#include "MainWindow.h"
#include "PageProcessView.h"
#include "QtMediaPlayer.h"
#include "QtSpeech.h"
#include "QtWaveRecorder.h"
#include "SoundPlayer.h"
#include "XdgAutoStart.h"

#include <QStringList>
#include <QTemporaryDir>

#include <functional>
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
    // One timetable row; start as "HH:MM:SS".
    bool addSession(const QString& day, const QString& start, const QString& activity, const QString& tone1,
                    const QString& media = QString());
    // Settings for the real program: its autostart entry stays in this folder.
    bool writeIni();

private:
    QTemporaryDir m_dir;
    QString m_problem;
};

// The real window class; each ring's announcement and popup can be watched or replaced.
class WatchedMain : public MainWindow {
public:
    using MainWindow::MainWindow;

    // Runs as the announcement begins, before the real one.
    std::function<void()> onAnnouncement;
    // Replaces the popup when set; the real popup opens when empty.
    std::function<void()> popupStandIn;
    // Runs inside the real popup's modal wait once it is shown.
    std::function<void()> whilePopupOpen;

protected:
    void announce(const Session& session) override;
    void openBellPopup() override;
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
        connect(&inner, &SoundPlayer::failed, this, &SoundPlayer::failed);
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
    QtMediaPlayer media;
    QtSpeech speech;
    PageProcessViewFactory web{qEnvironmentVariable("VESMORA_BIN_DIR") + QStringLiteral("/vesmora-page")};
    Journal journal;
    FakeTrayIcon tray{journal};
    FakeShell shell{journal};
    XdgAutoStart autoStart;
    QtWaveRecorder recorder;
};

// The wall-clock microsecond at which that time of day begins on that date.
qint64 microsecondsAt(const QDate& date, const QTime& time);

#pragma once

#include "Bell.h"
#include "BellPopup.h"
#include "FakeClock.h"
#include "Journal.h"
#include "MainWindow.h"

#include "support/FakeServices.h"
#include "support/TempStore.h"

#include <QLineEdit>

#include <functional>
#include <memory>
#include <vector>

// A ring as the bell told it, and what the window showed when it began.
struct Ring {
    QDateTime at;
    Session session;
    QString lastSession;
    QString lastActivity;
    QString nextStart;
    QString nextActivity;
    QString Tone1, Media, WAV, MP3, Tone2;
};

// The real main window on fakes, with every ring the bell began recorded.
class RecordingMain : public MainWindow {
public:
    RecordingMain(Bell& bell, const Services& services, FakeClock& clock, Journal& journal,
                  const AppSettings& settings, const RegionalTime& regional, const QString& programFilePath);

    std::vector<Ring> rings;
    // Runs as a ring begins, once the window has shown it.
    std::function<void()> duringAnnouncement;
};

// A timetable file, a fake clock and the bell and its window started on them, offscreen.
class MainWindowHarness : public FakeServices {
public:
    static QDate monday() { return QDate(2026, 12, 14); }
    // A moment in the week of monday(), dayOffset days after it.
    static QDateTime at(int dayOffset, int hour, int minute, int second = 0, int msec = 0);

    MainWindowHarness();
    ~MainWindowHarness();

    TempStore store;
    AppSettings settings;
    // The program file's name in the timetable's folder.
    QString programName = QStringLiteral("vesmora");
    std::unique_ptr<Bell> bell;
    std::unique_ptr<RecordingMain> window;

    // Creates the bell and its window at that moment; the bell's timer is stopped, the test ticks by
    // hand.
    RecordingMain& start(const QDateTime& now, const RegionalTime& regional = {});
    // One tick a second until the clock reads that moment; the rings' steps fall due on the way.
    void runUntil(const QDateTime& end);
    // The clock moved to that moment (set back if it lies before), then one tick.
    void tickAt(const QDateTime& now);
    // The ring under way and those waiting for it played to their end, with no tick meanwhile.
    void finishRings();
    // Events posted meanwhile delivered: queued signals and deferred deletes.
    static void deliverPosted();

    QString programPath() const { return store.dir() + programName; }
    QString text(const char* objectName) const;
    std::vector<QString> rungActivities() const;
};

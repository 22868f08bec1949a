#pragma once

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

// What the window handed to the announcement when a session rang, and what it showed then.
struct Ring {
    QDateTime at;
    QString lastSession;
    QString lastActivity;
    QString nextStart;
    QString nextActivity;
    QString Tone1, Media, WAV, MP3, Tone2;
};

// The real main window on fakes, with every ring recorded.
class RecordingMain : public MainWindow {
public:
    RecordingMain(const Services& services, FakeClock& clock, Journal& journal, const AppSettings& settings,
                  const RegionalTime& regional, const QString& programFilePath)
        : MainWindow(services, settings, regional, programFilePath), m_clock(clock), m_journal(journal) {}

    std::vector<Ring> rings;
    // Runs inside the announcement: a long one, or a tick arriving in its modal loop.
    std::function<void()> duringAnnouncement;
    // Off: a ring is only recorded. On: it is announced, with the popup only noted in the journal.
    bool announceRings = false;
    // On: the popups are real and shown modally.
    bool openPopups = false;

protected:
    void announce(const Session& session) override;
    void openBellPopup() override;

private:
    FakeClock& m_clock;
    Journal& m_journal;
};

// A timetable file, a fake clock and the window started on them, offscreen.
class MainWindowHarness : public FakeServices {
public:
    static QDate monday() { return QDate(2026, 12, 14); }
    // A moment in the week of monday(), dayOffset days after it.
    static QDateTime at(int dayOffset, int hour, int minute, int second = 0, int msec = 0);

    MainWindowHarness();

    TempStore store;
    AppSettings settings;
    // The program file's name in the timetable's folder.
    QString programName = QStringLiteral("vesmora");
    std::unique_ptr<RecordingMain> window;

    // Creates the window at that moment; its own timer is stopped, the test ticks by hand.
    RecordingMain& start(const QDateTime& now, const RegionalTime& regional = {});
    // One tick a second until the clock reads that moment.
    void runUntil(const QDateTime& end);
    void tickAt(const QDateTime& now);

    QString programPath() const { return store.dir() + programName; }
    QString text(const char* objectName) const;
    std::vector<QString> rungActivities() const;
};

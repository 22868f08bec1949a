/*
 * Drives the main window by hand on a fake clock: start builds it and stops its own timer, after
 * which tickAt and runUntil set the time and call tick. The recording subclass stores the moment
 * and the window's fields at each ring before it lets the hook or the real announcement run.
 */
#include "MainWindowHarness.h"

#include "AlignedSecondTimer.h"

#include <QDir>

#include <gtest/gtest.h>

void RecordingMain::announce(const Session& session) {
    auto edit = [this](const char* name) {
        return findChild<QLineEdit*>(QString::fromLatin1(name))->text();
    };
    // Recorded ahead of the hook, so a ring nested inside it lands after the outer one in the
    // list.
    rings.push_back(Ring{m_clock.now(), edit("edtLastSession"), edit("edtLastActivity"),
                         edit("dbeNextSesStart"), edit("dbeNextActivity"), session.tone1, session.media,
                         session.wav, session.mp3, session.tone2});
    if (duringAnnouncement) {
        duringAnnouncement();
    }
    if (announceRings || openPopups) {
        MainWindow::announce(session);
    }
}

void RecordingMain::openBellPopup() {
    m_journal.add(QStringLiteral("popup"));
    if (openPopups) {
        MainWindow::openBellPopup();
    }
}

MainWindowHarness::MainWindowHarness() {
    QDir().mkpath(machineAutoStart());
}

QDateTime MainWindowHarness::at(int dayOffset, int hour, int minute, int second, int msec) {
    return QDateTime(monday().addDays(dayOffset), QTime(hour, minute, second, msec));
}

RecordingMain& MainWindowHarness::start(const QDateTime& now, const RegionalTime& regional) {
    clock.set(now);
    window = std::make_unique<RecordingMain>(services(), clock, journal, settings, regional, programPath());
    auto* timer = window->findChild<AlignedSecondTimer*>(QStringLiteral("tmrTrigger"));
    EXPECT_TRUE(timer && timer->isActive());
    // The expectation does not end the function, so the pointer is tested again before use.
    if (timer) {
        timer->stop();
    }
    return *window;
}

void MainWindowHarness::tickAt(const QDateTime& now) {
    clock.set(now);
    window->tick();
}

void MainWindowHarness::runUntil(const QDateTime& end) {
    // The clock moves before the tick and keeps its milliseconds: from 7:59:00.300, a run until
    // 8:00:01 ends with a tick at 8:00:01.300.
    while (clock.now() < end) {
        clock.advance(1000);
        window->tick();
    }
}

QString MainWindowHarness::text(const char* objectName) const {
    const auto* edit = window->findChild<QLineEdit*>(QString::fromLatin1(objectName));
    EXPECT_TRUE(edit) << objectName;
    return edit ? edit->text() : QString();
}

std::vector<QString> MainWindowHarness::rungActivities() const {
    std::vector<QString> result;
    for (const Ring& ring : window->rings) {
        result.push_back(ring.lastActivity);
    }
    return result;
}

#include "MainWindowHarness.h"

#include "AlignedSecondTimer.h"

#include <QCoreApplication>
#include <QDir>

#include <gtest/gtest.h>

RecordingMain::RecordingMain(Bell& bell, const Services& services, FakeClock& clock, Journal& journal,
                             const AppSettings& settings, const RegionalTime& regional,
                             const QString& programFilePath)
    : MainWindow(bell, services, settings, regional, programFilePath) {
    // Connected after the window's own handlers, so that what it shows is there already.
    connect(&bell, &Bell::ringStarted, this, [this, &clock](const Session& session, const Session&) {
        auto edit = [this](const char* name) {
            return findChild<QLineEdit*>(QString::fromLatin1(name))->text();
        };
        rings.push_back(Ring{clock.now(), session, edit("edtLastSession"), edit("edtLastActivity"),
                             edit("dbeNextSesStart"), edit("dbeNextActivity"), session.tone1, session.media,
                             session.wav, session.mp3, session.tone2});
        if (duringAnnouncement) {
            duringAnnouncement();
        }
    });
    connect(&bell, &Bell::ringOver, this, [&journal] { journal.add(QStringLiteral("popup")); });
}

MainWindowHarness::MainWindowHarness() {
    QDir().mkpath(machineAutoStart());
}

MainWindowHarness::~MainWindowHarness() {
    window.reset();
    bell.reset();
    deliverPosted();
}

QDateTime MainWindowHarness::at(int dayOffset, int hour, int minute, int second, int msec) {
    return QDateTime(monday().addDays(dayOffset), QTime(hour, minute, second, msec));
}

RecordingMain& MainWindowHarness::start(const QDateTime& now, const RegionalTime& regional) {
    clock.set(now);
    bell = std::make_unique<Bell>(clock, sound, media, speech,
                                  ProgramFolders::portable(MainWindow::programFolderOf(programPath())),
                                  settings.databasePassword);
    window =
        std::make_unique<RecordingMain>(*bell, services(), clock, journal, settings, regional, programPath());
    bell->start();
    EXPECT_TRUE(bell->secondTimer().isActive());
    bell->secondTimer().stop();
    return *window;
}

void MainWindowHarness::deliverPosted() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void MainWindowHarness::tickAt(const QDateTime& now) {
    if (now < clock.now()) {
        clock.set(now);
    } else {
        clock.runUntil(now);
    }
    bell->tick();
}

void MainWindowHarness::runUntil(const QDateTime& end) {
    while (clock.now() < end) {
        clock.advance(1000);
        bell->tick();
    }
}

void MainWindowHarness::finishRings() {
    while ((bell->isRinging() || bell->queuedRings() > 0) && clock.runNext()) {
    }
    deliverPosted();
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

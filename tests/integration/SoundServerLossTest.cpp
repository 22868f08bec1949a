// The desktop's sound voice when the sound server is gone or goes away in the middle of a sound: it says
// so by its signal, and finds the server again once it is back; the desktop's speech when the server does
// not answer. The test runs a server of its own, which
// it stops and starts again. (Qt's media service on Linux only warns of a lost server, so the voice on
// it has nothing to report here.)
#include "AudioCapture.h"
#include "DesktopSound.h"
#include "DesktopSpeech.h"
#include "PlainEventLoop.h"
#include "SignalMeasures.h"
#include "SoundFiles.h"
#include "SoundServer.h"

#include "support/QtPrinters.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

namespace {

SoundServer* soundServer = nullptr;

// The failures a player reported, each as "<file>: <reason>"; they reach the test's thread queued.
class Failures : public QObject {
public:
    explicit Failures(SoundPlayer& player) {
        connect(&player, &SoundPlayer::failed, this, [this](const QString& path, const QString& reason) {
            list << path + QStringLiteral(": ") + reason;
        });
    }
    QStringList list;
};

class SoundServerLoss : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ASSERT_EQ(soundServer->start(), QString());
        ASSERT_NO_FATAL_FAILURE(writeSine(path("tone.wav"), 660.0, 1.0));
        ASSERT_NO_FATAL_FAILURE(writeSine(path("long.wav"), 440.0, 8.0));
        ASSERT_NO_FATAL_FAILURE(writeBytes(path("text.wav"), "not a sound\n"));
    }
    void TearDown() override {
        soundServer->resume();
        ASSERT_EQ(soundServer->start(), QString());
    }

    QString path(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }

    // Waits until the player has reported that many failures, and a moment more for any further one.
    static void waitForFailures(const Failures& failures, qsizetype count) {
        if (runUntil([&] { return failures.list.size() >= count; }, 10000)) {
            runFor(500);
        }
    }

    QTemporaryDir dir;
};

// A sound, or the alert in place of a file that is no sound, with no server to hear it.
TEST_F(SoundServerLoss, NoServerFailsEverySoundAndTheFirstAfterItsReturnIsHeard) {
    const auto player = createDesktopSoundPlayer();
    Failures failures(*player);
    soundServer->kill();
    for (const char* file : {"tone.wav", "text.wav"}) {
        SCOPED_TRACE(file);
        const qsizetype before = failures.list.size();
        player->play(path(file));
        waitForFailures(failures, before + 1);
        ASSERT_EQ(failures.list.size(), before + 1);
        EXPECT_TRUE(failures.list.last().startsWith(path(file) + QStringLiteral(": ") +
                                                    QStringLiteral("The sound server cannot be reached: ")))
            << failures.list.last().toStdString();
    }

    ASSERT_EQ(soundServer->start(), QString());
    AudioCapture capture;
    ASSERT_EQ(capture.start(), QString());
    const qsizetype start = capture.position();
    player->play(path("tone.wav"));
    runFor(1000);
    const std::vector<double> heard = capture.samplesSince(start);
    EXPECT_GT(rms(heard), audible) << "the server back is not heard";
    EXPECT_NEAR(dominantFrequency(heard, 200.0, 2000.0, AudioCapture::sampleRate), 660.0, 3.0);
    EXPECT_EQ(failures.list.size(), 2) << failures.list.join(QLatin1Char('\n')).toStdString();
}

TEST_F(SoundServerLoss, AServerEndingInTheMiddleOfASoundFailsIt) {
    const auto player = createDesktopSoundPlayer();
    Failures failures(*player);
    AudioCapture capture;
    ASSERT_EQ(capture.start(), QString());
    const qsizetype start = capture.position();
    player->play(path("long.wav"));
    ASSERT_TRUE(runUntil([&] { return rms(capture.samplesSince(start)) > audible; }, 3000))
        << "the sound was never heard";
    EXPECT_EQ(failures.list, QStringList());
    capture.stop();

    soundServer->kill();
    waitForFailures(failures, 1);
    ASSERT_EQ(failures.list.size(), 1);
    EXPECT_TRUE(failures.list.first().startsWith(path("long.wav") + QStringLiteral(": ") +
                                                 QStringLiteral("The sound server stopped playing: ")))
        << failures.list.first().toStdString();
}

// A server that takes connections and answers nothing: the texts, a new one cutting the first and a voice
// let go hold up nothing on the GUI thread, and a text waiting for the server is heard once it goes on.
TEST_F(SoundServerLoss, SpeechHoldsUpNothingWhileTheServerDoesNotAnswer) {
    soundServer->pause();
    // Calls that wait for the server would wait for ever: a while later it goes on, and the test tells.
    std::atomic<bool> returned = false;
    std::atomic<bool> heldUp = false;
    std::thread watchdog([&] {
        for (int i = 0; i < 500 && !returned; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        heldUp = !returned;
        soundServer->resume();
    });
    const std::unique_ptr<Speech> speech = createDesktopSpeech();
    std::unique_ptr<Voice> first = speech->createVoice();
    first->speak(QStringLiteral("Assembly"));
    runFor(300);
    first->speak(QStringLiteral("Lunch break begins"));
    runFor(300);
    first.reset();
    const std::unique_ptr<Voice> next = speech->createVoice();
    QSignalSpy spoken(next.get(), &Voice::spoken);
    QSignalSpy failed(next.get(), &Voice::failed);
    next->speak(QStringLiteral("Mathematics lesson begins"));
    runFor(300);
    returned = true;
    EXPECT_EQ(spoken.size() + failed.size(), 0) << "answered before the server did";
    watchdog.join();
    EXPECT_FALSE(heldUp) << "the GUI thread waited for the server";

    AudioCapture capture;
    ASSERT_EQ(capture.start(), QString());
    const qsizetype start = capture.position();
    ASSERT_TRUE(runUntil([&] { return !spoken.isEmpty() || !failed.isEmpty(); }, 30000)) << "no answer";
    EXPECT_EQ(failed.size(), 0) << failed.first().at(0).toString().toStdString();
    EXPECT_GT(rms(capture.samplesSince(start)), audible) << "the text was not heard once the server went on";
}

} // namespace

int main(int argc, char* argv[]) {
    // Before anything reaches for the sound server.
    SoundServer server;
    server.useForThisProcess();
    soundServer = &server;
    const QString problem = server.start();
    if (!problem.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(problem));
        return 1;
    }
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

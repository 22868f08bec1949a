#include "Microphone.h"
#include "PlainEventLoop.h"
#include "QtWaveRecorder.h"
#include "SignalMeasures.h"
#include "SoundFiles.h"

#include "support/QtPrinters.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>

#include <optional>

#include <gtest/gtest.h>

namespace {

QString str(const char* text) {
    return QString::fromUtf8(text);
}

// What sox's soxi says of the file for one option, or its error.
QString soxi(const char* option, const QString& path) {
    QProcess process;
    // An error text comes back in place of the value, so a failed comparison shows what soxi said.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(str("soxi"), {str(option), path});
    if (!process.waitForFinished(10000)) {
        return str("soxi did not run: ") + process.errorString();
    }
    return QString::fromLocal8Bit(process.readAll()).trimmed();
}

// One value of "sox <file> -n stat", such as "Rough   frequency".
double soxStat(const QString& path, const QString& name) {
    QProcess process;
    // sox writes its statistics to the error channel; without the merge readAll() would find none
    // of them.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(str("sox"), {path, str("-n"), str("stat")});
    process.waitForFinished(10000);
    for (const QString& line : QString::fromLocal8Bit(process.readAll()).split(QLatin1Char('\n'))) {
        // The name has to match sox's own spacing, with its run of blanks. Without such a line the
        // result is -1, which fails the callers' checks.
        if (line.startsWith(name)) {
            return line.section(QLatin1Char(':'), 1).trimmed().toDouble();
        }
    }
    return -1;
}

// The real recorder on the sound server that ./test starts, fed a tone through its microphone sink.
class SoundInput : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // Twenty seconds outlast the 7.1 that are recorded, so the tone does not run out on the
        // way.
        ASSERT_NO_FATAL_FAILURE(writeSine(dir.filePath(str("tone.wav")), 660.0, 20.0));
    }

    QString target(const char* name) const { return dir.filePath(str(name)); }

    // Declared first and so destroyed last: the folder with the tone is still there while the
    // recorder and the microphone are taken down.
    QTemporaryDir dir;
    Microphone microphone;
    QtWaveRecorder recorder;
};

TEST_F(SoundInput, RecordsTheMicrophonesToneForSevenPointOneSecondsAndSavesAPcmWaveFile) {
    ASSERT_EQ(microphone.play(target("tone.wav")), QString());
    // The program goes on while it records: what is typed meanwhile arrives, timers fire.
    QLineEdit edit;
    edit.show();
    edit.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&edit));
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(100);

    std::vector<int> positions;
    double loudest = 0;
    std::optional<WaveRecorder::Error> second;
    QSignalSpy finished(&recorder, &WaveRecorder::finished);
    QObject::connect(&recorder, &WaveRecorder::durationChanged, [&](int ms) {
        if (positions.empty()) {
            QProcess::startDetached(str("xdotool"), {str("type"), str("--delay"), str("1"), str("abc")});
            second = recorder.record(100) ? WaveRecorder::Error::NoError : recorder.error();
        }
        positions.push_back(ms);
    });
    QObject::connect(&recorder, &WaveRecorder::levelChanged,
                     [&](double level) { loudest = std::max(loudest, level); });
    ASSERT_TRUE(recorder.record(7100)) << recorder.errorString().toStdString();
    EXPECT_TRUE(recorder.isRecording());
    EXPECT_TRUE(positions.empty()) << "recorded inside record()";
    EXPECT_FALSE(recorder.save(target("early.wav"))) << "saved a recording still under way";
    EXPECT_TRUE(runUntil([&] { return edit.text() == str("abc"); }, 5000))
        << "typing waited for the recording";
    EXPECT_TRUE(finished.isEmpty()) << "the recording ended before the typing could show";
    ASSERT_TRUE(runUntil([&] { return !finished.isEmpty(); }, 20000)) << "the recording never ended";
    EXPECT_FALSE(recorder.isRecording());
    ASSERT_EQ(finished.size(), 1);
    EXPECT_TRUE(finished.first().at(0).toBool()) << recorder.errorString().toStdString();
    EXPECT_EQ(recorder.error(), WaveRecorder::Error::NoError);
    EXPECT_GT(ticks, 10);

    ASSERT_FALSE(positions.empty());
    EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));
    EXPECT_EQ(positions.back(), 7100);
    EXPECT_GT(loudest, 0.3) << "the tone is at half of full scale";
    EXPECT_EQ(second, WaveRecorder::Error::NotStarted) << "a second recording began inside the first";

    const QString file = target("announcement.wav");
    ASSERT_TRUE(recorder.save(file)) << recorder.errorString().toStdString();
    // The next recording replaces this one; with nothing to record it is held at once.
    ASSERT_TRUE(recorder.record(0));
    ASSERT_TRUE(recorder.save(target("next.wav")));
    EXPECT_EQ(soxi("-s", target("next.wav")), str("0"));
    ASSERT_TRUE(runUntil([&] { return finished.size() == 2; }, 1000));
    EXPECT_TRUE(finished.last().at(0).toBool());

    EXPECT_EQ(soxi("-t", file), str("wav"));
    EXPECT_EQ(soxi("-e", file), str("Signed Integer PCM"));
    EXPECT_EQ(soxi("-b", file), str("16"));
    EXPECT_EQ(soxi("-c", file), str("1"));
    EXPECT_EQ(soxi("-r", file), str("22050"));
    EXPECT_EQ(soxi("-s", file), str("156555")) << "7.1 seconds at 22050 Hz";
    EXPECT_NEAR(soxStat(file, str("Rough   frequency")), 660.0, 20.0);
    EXPECT_GT(soxStat(file, str("RMS     amplitude")), 0.2);
    const std::vector<double> samples = readMonoWave(file);
    EXPECT_NEAR(dominantFrequency(samples, 200.0, 2000.0, QtWaveRecorder::sampleRate), 660.0, 2.0);
    EXPECT_GT(powerShare(samples, 660.0, QtWaveRecorder::sampleRate), 0.8);
}

TEST_F(SoundInput, SavingReplacesAFileAndAFailedSaveChangesNothing) {
    QFile old(target("old.wav"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("an older announcement");
    old.close();
    ASSERT_EQ(::chmod(QFile::encodeName(old.fileName()).constData(), 0644), 0);
    // An empty recording: an empty but valid file.
    ASSERT_TRUE(recorder.record(0));
    ASSERT_TRUE(recorder.save(old.fileName())) << recorder.errorString().toStdString();
    EXPECT_EQ(soxi("-s", old.fileName()), str("0"));

    // A new file is readable by every user, for a bell that another account runs.
    const mode_t mask = ::umask(022);
    ASSERT_TRUE(recorder.save(target("new.wav")));
    ::umask(mask);
    // With the mask at 022 a mode of 0666 becomes 0644: the owner reads and writes, the others
    // read. Qt reports the current user's rights as well, and here that user is the owner.
    EXPECT_EQ(QFile(target("new.wav")).permissions(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                          QFileDevice::ReadUser | QFileDevice::WriteUser |
                                                          QFileDevice::ReadGroup | QFileDevice::ReadOther);

    // Two ways to fail: a parent folder that does not exist, and a path that is itself a folder.
    // The message must name the path, and the folder must still be one afterwards.
    for (const QString& unwritable : {target("missing/folder.wav"), dir.path()}) {
        EXPECT_FALSE(recorder.save(unwritable)) << unwritable.toStdString();
        EXPECT_TRUE(recorder.errorString().contains(unwritable)) << recorder.errorString().toStdString();
    }
    EXPECT_TRUE(QFileInfo(dir.path()).isDir());
    // A failed save keeps the recording, so it takes discard() to make the next save fail for want
    // of one.
    recorder.discard();
    EXPECT_FALSE(recorder.save(target("other.wav"))) << "the recording was let go";
    EXPECT_FALSE(QFile::exists(target("other.wav")));
}

// Run with no sound server to reach: the computer has no microphone.
TEST(NoSoundInput, RecordingFailsAndWhatBeganIsStillSaved) {
    QtWaveRecorder recorder;
    bool progressed = false;
    QObject::connect(&recorder, &WaveRecorder::durationChanged, [&] { progressed = true; });
    QObject::connect(&recorder, &WaveRecorder::levelChanged, [&] { progressed = true; });
    QSignalSpy finished(&recorder, &WaveRecorder::finished);
    EXPECT_FALSE(recorder.record(7100));
    EXPECT_EQ(recorder.error(), WaveRecorder::Error::InputFailed);
    EXPECT_EQ(recorder.errorString(), str("there is no sound input"));
    EXPECT_FALSE(recorder.isRecording());
    runFor(500);
    EXPECT_FALSE(progressed);
    EXPECT_TRUE(finished.isEmpty()) << "a recording that never began was said to end";
    QTemporaryDir dir;
    EXPECT_TRUE(recorder.save(dir.filePath(str("empty.wav"))));
    EXPECT_EQ(soxi("-s", dir.filePath(str("empty.wav"))), str("0"));
}

} // namespace

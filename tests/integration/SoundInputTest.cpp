#include "Microphone.h"
#include "QtWaveRecorder.h"
#include "SignalMeasures.h"
#include "SoundFiles.h"

#include "support/QtPrinters.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace {

QString str(const char* text) {
    return QString::fromUtf8(text);
}

// What sox's soxi says of the file for one option, or its error.
QString soxi(const char* option, const QString& path) {
    QProcess process;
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
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(str("sox"), {path, str("-n"), str("stat")});
    process.waitForFinished(10000);
    for (const QString& line : QString::fromLocal8Bit(process.readAll()).split(QLatin1Char('\n'))) {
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
        ASSERT_NO_FATAL_FAILURE(writeSine(dir.filePath(str("tone.wav")), 660.0, 20.0));
        ASSERT_TRUE(recorder.open(parms)) << recorder.lastError().toStdString();
    }

    QString target(const char* name) const { return dir.filePath(str(name)); }

    QTemporaryDir dir;
    Microphone microphone;
    QtWaveRecorder recorder;
    RecorderOpenParms parms{0, 0, str("waveaudio"), QString(), QString()};
};

TEST_F(SoundInput, RecordsTheMicrophonesToneForSevenPointOneSecondsAndSavesAPcmWaveFile) {
    ASSERT_EQ(microphone.play(target("tone.wav")), QString());
    // Input typed meanwhile waits for the end of the recording; timers and painting go on.
    QLineEdit edit;
    edit.show();
    edit.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&edit));
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(100);

    std::vector<quint32> positions;
    double loudest = 0;
    QString typedDuring;
    const RecorderRecordParms record{0, 0, 7100};
    const bool recorded = recorder.record(parms.wDeviceID, record, [&](quint32 ms, double level) {
        if (positions.empty()) {
            QProcess::execute(str("xdotool"), {str("type"), str("--delay"), str("1"), str("abc")});
        }
        positions.push_back(ms);
        loudest = std::max(loudest, level);
        typedDuring = edit.text();
    });
    ASSERT_TRUE(recorded) << recorder.lastError().toStdString();
    const int ticksDuring = ticks;
    EXPECT_GT(ticksDuring, 10);
    EXPECT_EQ(typedDuring, QString()) << "no input is taken while recording";
    QTRY_COMPARE_WITH_TIMEOUT(edit.text(), str("abc"), 5000);

    ASSERT_FALSE(positions.empty());
    EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));
    EXPECT_EQ(positions.back(), 7100u);
    EXPECT_GT(loudest, 0.3) << "the tone is at half of full scale";

    const RecorderSaveParms save{0, target("announcement.wav")};
    ASSERT_TRUE(recorder.save(parms.wDeviceID, save)) << recorder.lastError().toStdString();
    EXPECT_TRUE(recorder.close(parms.wDeviceID));
    EXPECT_FALSE(recorder.close(parms.wDeviceID)) << "closed once";

    const QString file = save.lpfilename;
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
    // Nothing recorded yet: an empty but valid file.
    ASSERT_TRUE(recorder.save(parms.wDeviceID, {0, old.fileName()})) << recorder.lastError().toStdString();
    EXPECT_EQ(soxi("-s", old.fileName()), str("0"));

    // A new file is readable by every user, for a bell that another account runs.
    const mode_t mask = ::umask(022);
    ASSERT_TRUE(recorder.save(parms.wDeviceID, {0, target("new.wav")}));
    ::umask(mask);
    EXPECT_EQ(QFile(target("new.wav")).permissions(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                          QFileDevice::ReadUser | QFileDevice::WriteUser |
                                                          QFileDevice::ReadGroup | QFileDevice::ReadOther);

    for (const QString& unwritable : {target("missing/folder.wav"), dir.path()}) {
        EXPECT_FALSE(recorder.save(parms.wDeviceID, {0, unwritable})) << unwritable.toStdString();
        EXPECT_TRUE(recorder.lastError().contains(unwritable)) << recorder.lastError().toStdString();
    }
    EXPECT_TRUE(QFileInfo(dir.path()).isDir());
    EXPECT_FALSE(recorder.save(parms.wDeviceID + 1, {0, target("other.wav")})) << "no such device";
    EXPECT_FALSE(QFile::exists(target("other.wav")));
}

TEST(SoundInputDevice, OnlyANewWaveRecordingOpens) {
    QtWaveRecorder recorder;
    RecorderOpenParms parms{0, 0, str("cdaudio"), QString(), QString()};
    EXPECT_FALSE(recorder.open(parms));
    EXPECT_EQ(parms.wDeviceID, 0u);
    parms = {0, 0, str("waveaudio"), str("/tmp/some.wav"), QString()};
    EXPECT_FALSE(recorder.open(parms));
    parms.lpstrElementName.clear();
    ASSERT_TRUE(recorder.open(parms));
    const quint32 first = parms.wDeviceID;
    ASSERT_TRUE(recorder.open(parms));
    EXPECT_NE(parms.wDeviceID, first) << "each open is a device of its own";
    EXPECT_FALSE(recorder.record(parms.wDeviceID + 1, {0, 0, 7100}, nullptr));
}

// Run with no sound server to reach: the computer has no microphone.
TEST(NoSoundInput, RecordingFailsAndWhatWasOpenedStillSavesAndCloses) {
    QtWaveRecorder recorder;
    RecorderOpenParms parms{0, 0, str("waveaudio"), QString(), QString()};
    ASSERT_TRUE(recorder.open(parms));
    bool progressed = false;
    EXPECT_FALSE(recorder.record(parms.wDeviceID, {0, 0, 7100}, [&](quint32, double) { progressed = true; }));
    EXPECT_EQ(recorder.lastError(), str("there is no sound input"));
    EXPECT_FALSE(progressed);
    QTemporaryDir dir;
    EXPECT_TRUE(recorder.save(parms.wDeviceID, {0, dir.filePath(str("empty.wav"))}));
    EXPECT_EQ(soxi("-s", dir.filePath(str("empty.wav"))), str("0"));
    EXPECT_TRUE(recorder.close(parms.wDeviceID));
}

} // namespace

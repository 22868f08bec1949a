#include "AlignedSecondTimer.h"
#include "AudioCapture.h"
#include "Bell.h"
#include "BellPopup.h"
#include "DesktopSound.h"
#include "DesktopSpeech.h"
#include "EditorPanel.h"
#include "FakeClock.h"
#include "FakeDialogs.h"
#include "FakeShell.h"
#include "FakeTrayIcon.h"
#include "MainWindow.h"
#include "Microphone.h"
#include "PageProcessView.h"
#include "QtWaveRecorder.h"
#include "RecorderPanel.h"
#include "RunningClock.h"
#include "SignalMeasures.h"
#include "SoundFiles.h"
#include "XdgAutoStart.h"

#include "support/QtPrinters.h"
#include "support/RunTool.h"
#include "support/TempStore.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Samples per second, so sample counts below read as times: rate * 3 / 2 is one and a half
// seconds.
constexpr int rate = AudioCapture::sampleRate;

QString str(const char* text) {
    return QString::fromUtf8(text);
}

// 14 December 2026 is a Monday, which is why the sessions stored for these tests carry 'MON'.
QDateTime monday(int hour, int minute, int second = 0) {
    return QDateTime(QDate(2026, 12, 14), QTime(hour, minute, second));
}

// The folder and name are joined as they are, so toDir must end with a separator. The copy fails
// when the source is missing or the target already exists.
bool copyFromBin(const QString& name, const QString& toDir) {
    QDir().mkpath(QFileInfo(toDir + name).absolutePath());
    return QFile::copy(qEnvironmentVariable("VESMORA_BIN_DIR") + QLatin1Char('/') + name, toDir + name);
}

// Waits, handling events, until the popup's page has been loaded; its title then.
QString loadedPageTitle(BellPopup& popup) {
    auto* view = popup.findChild<WebView*>(str("wbPage"));
    if (view == nullptr) {
        return str("no page view in the popup");
    }
    bool loaded = false;
    bool ok = false;
    // Only a load that finishes after this connection is noticed, so this has to be called soon
    // after the popup opens.
    QObject::connect(view, &WebView::loadFinished, view, [&](bool success) {
        loaded = true;
        ok = success;
    });
    if (!QTest::qWaitFor([&] { return loaded; }, 30000)) {
        return str("never loaded");
    }
    // The prefix makes a failed load differ from the expected title, and the reason shows in the
    // test's output.
    return ok ? view->title() : str("failed to load: ") + view->title();
}

// The real main window on the real sound, speech, media and web services, ringing at a chosen time.
class RingTest : public ::testing::Test {
protected:
    // A failure to start is only stored here; SetUp asserts on it, so each test reports the
    // reason.
    static void SetUpTestSuite() {
        capture = new AudioCapture;
        captureError = capture->start();
    }
    static void TearDownTestSuite() {
        delete capture;
        capture = nullptr;
    }

    void SetUp() override {
        ASSERT_TRUE(captureError.isEmpty()) << captureError.toStdString();
        for (const char* name : {"DoorBell1.wav", "pages/about.html", "pages/style.css"}) {
            ASSERT_TRUE(copyFromBin(str(name), store.dir())) << name;
        }
        // Longer than the five seconds' wait.
        ASSERT_NO_FATAL_FAILURE(writeSineMp3(store.dir() + str("long.mp3"), 523.25, 8.0));
        // Media chooses the announcement: T has the activity spoken, M plays the file in the MP3
        // column, W the one in the WAV column. Tone1 names its file without ".wav".
        store.exec(str("INSERT INTO jadual (TheDay, SesStart, Activity, Tone1, Media) "
                       "VALUES ('MON', '08:00:00', 'Mathematics lesson begins', 'DoorBell1', 'T')"));
        store.exec(str("INSERT INTO jadual (TheDay, SesStart, Activity, Media, MP3) "
                       "VALUES ('MON', '08:01:00', 'Lunch', 'M', 'long.mp3')"));
    }

    MainWindow& start(const QDateTime& at) {
        clock.set(at);
        bell = std::make_unique<Bell>(clock, sound, media, speech, ProgramFolders::portable(store.dir()),
                                      settings.databasePassword);
        window = std::make_unique<MainWindow>(
            *bell, Services{clock, dialogs, sound, media, speech, web, tray, autoStart, shell, recorder},
            settings, RegionalTime{}, store.dir() + str("vesmora"));
        bell->start();
        bell->secondTimer().stop();
        return *window;
    }

    void stop() {
        window.reset();
        bell.reset();
    }

    void ringAt(const QDateTime& at) {
        clock.set(at);
        bell->tick();
    }

    // The ring's popup once its sound is over, the event loop running meanwhile.
    BellPopup* ringPopup() {
        EXPECT_TRUE(QTest::qWaitFor([&] { return window->ringPopup() != nullptr; }, 30000)) << "no popup";
        return window->ringPopup();
    }

    static inline AudioCapture* capture = nullptr;
    static inline QString captureError;

    TempStore store;
    RunningClock clock;
    FakeDialogs dialogs;
    std::unique_ptr<SoundPlayer> desktopSound = createDesktopSoundPlayer();
    SoundPlayer& sound = *desktopSound;
    std::unique_ptr<MediaPlayer> desktopMedia = createDesktopMediaPlayer();
    MediaPlayer& media = *desktopMedia;
    std::unique_ptr<Speech> desktopSpeech = createDesktopSpeech();
    Speech& speech = *desktopSpeech;
    PageProcessViewFactory web{qEnvironmentVariable("VESMORA_BIN_DIR") + str("/vesmora-page")};
    Journal desktop;
    FakeTrayIcon tray{desktop};
    FakeShell shell{desktop};
    QtWaveRecorder recorder;
    XdgAutoStart autoStart{store.dir() + str("xdg-autostart"), store.dir() + str("user-autostart")};
    AppSettings settings;
    std::unique_ptr<Bell> bell;
    std::unique_ptr<MainWindow> window;
};

TEST_F(RingTest, ToneAndSpokenActivityComeOutAndThePopupShowsTheShippedPage) {
    start(monday(7, 59, 59));
    const qsizetype before = capture->position();
    // The thread answers throughout: a timer of a fifth of a second keeps firing while the ring plays.
    int fired = 0;
    QTimer beat;
    QObject::connect(&beat, &QTimer::timeout, [&] { ++fired; });
    beat.start(200);
    QElapsedTimer ringing;
    ringing.start();
    ringAt(monday(8, 0));
    BellPopup* popup = ringPopup();
    const qint64 rang = ringing.elapsed();
    beat.stop();
    ASSERT_TRUE(popup);
    const std::vector<double> heard = capture->samplesSince(before);
    EXPECT_GE(fired, int(rang / 200) - 3) << "the thread was held up during the ring of " << rang << " ms";
    const QString page = loadedPageTitle(*popup);

    ASSERT_GT(heard.size(), static_cast<std::size_t>(rate * 3 / 2))
        << "the ring took less than the tone's wait";
    const auto tone = std::span<const double>(heard).first(rate);
    EXPECT_GT(rms(tone), audible) << "no opening tone";
    // The chime strikes E5 first.
    EXPECT_NEAR(dominantFrequency(tone, 200.0, 2000.0, rate), 659.26, 3.0);
    // Past the tone's second and its ring-out, only the voice can be heard.
    const auto voice = std::span<const double>(heard).subspan(rate + rate / 5);
    EXPECT_GT(rms(voice), audible) << "the activity was not spoken";
    // The shipped page's title, as its viewer reports it.
    EXPECT_EQ(page, str("Vesmora"));
    EXPECT_TRUE(dialogs.records().isEmpty()) << dialogs.records().join(str("; ")).toStdString();
}

// Speech has an output of its own: a long opening tone goes on under the spoken activity, and the closing
// tone, on the tones' own voice, cuts it.
TEST_F(RingTest, ALongOpeningToneGoesOnUnderTheSpokenActivityUntilTheClosingTone) {
    ASSERT_NO_FATAL_FAILURE(writeSine(store.dir() + str("long.wav"), 440.0, 8.0));
    ASSERT_NO_FATAL_FAILURE(writeSine(store.dir() + str("high.wav"), 880.0, 1.0));
    store.exec(str("INSERT INTO jadual (TheDay, SesStart, Activity, Tone1, Media, Tone2) "
                   "VALUES ('MON', '08:30:00', 'Mathematics lesson begins', 'long', 'T', 'high')"));
    start(monday(8, 29, 59));
    const qsizetype before = capture->position();
    ringAt(monday(8, 30));
    ASSERT_TRUE(ringPopup());
    const std::vector<double> heard = capture->samplesSince(before);

    // The tone's second, then the voice over the tone, then the closing tone's second alone.
    ASSERT_GT(heard.size(), static_cast<std::size_t>(rate * 3));
    const auto tone = std::span<const double>(heard).subspan(rate / 5, rate / 2);
    const auto underVoice = std::span<const double>(heard).subspan(rate * 13 / 10, rate / 2);
    const auto closing = std::span<const double>(heard).last(rate / 2);
    EXPECT_GT(powerShare(tone, 440.0, rate), 0.99);
    EXPECT_GT(powerShare(underVoice, 440.0, rate), 0.5) << "the opening tone stopped under the voice";
    EXPECT_LT(powerShare(underVoice, 440.0, rate), 0.97) << "no voice over the opening tone";
    EXPECT_GT(powerShare(closing, 880.0, rate), 0.9) << "no closing tone";
    EXPECT_LT(powerShare(closing, 440.0, rate), 0.01) << "the closing tone did not cut the opening one";
}

TEST_F(RingTest, Mp3AnnouncementIsStillPlayingWhenThePopupOpens) {
    start(monday(8, 0, 30));
    ringAt(monday(8, 1));
    ASSERT_TRUE(ringPopup());
    const qsizetype shown = capture->position();
    QTest::qWait(1000);
    const std::vector<double> heard = capture->samplesSince(shown);

    EXPECT_GT(rms(heard), audible) << "the MP3 stopped with the five seconds' wait";
    EXPECT_NEAR(dominantFrequency(heard, 200.0, 2000.0, rate), 523.25, 3.0);
    media.close();
}

// The MP3 has a voice of its own: the closing tone joins it rather than cutting it.
TEST_F(RingTest, Mp3AnnouncementIsStillHeardUnderTheClosingTone) {
    ASSERT_NO_FATAL_FAILURE(writeSine(store.dir() + str("high.wav"), 880.0, 1.0));
    store.exec(str("INSERT INTO jadual (TheDay, SesStart, Activity, Media, MP3, Tone2) "
                   "VALUES ('MON', '08:02:00', 'Lunch', 'M', 'long.mp3', 'high')"));
    start(monday(8, 1, 30));
    const qsizetype before = capture->position();
    ringAt(monday(8, 2));
    ASSERT_TRUE(ringPopup());
    const std::vector<double> heard = capture->samplesSince(before);
    media.close();

    // The five seconds' wait, then the closing tone's second, then the popup; the monitor's capture trails
    // the sound by its latency (some milliseconds on a busy machine), and a ring that did not wait is seconds
    // short.
    ASSERT_GT(heard.size(), static_cast<std::size_t>(rate * 11 / 2)) << "the ring did not wait for the file";
    const auto alone = std::span<const double>(heard).subspan(rate, rate * 3);
    EXPECT_GT(powerShare(alone, 523.25, rate), 0.9) << "the MP3 was not heard through its wait";
    const auto underTone = std::span<const double>(heard).last(rate * 9 / 10).first(rate / 2);
    EXPECT_GT(powerShare(underTone, 880.0, rate), 0.25) << "no closing tone";
    EXPECT_GT(powerShare(underTone, 523.25, rate), 0.25) << "the closing tone cut the MP3";
    EXPECT_TRUE(dialogs.records().isEmpty()) << dialogs.records().join(str("; ")).toStdString();
}

TEST_F(RingTest, ToneTrialPlaysTheProgramsOwnToneWhenStartedFromAnotherFolder) {
    QTemporaryDir elsewhere;
    const QString startedIn = QDir::currentPath();
    // The new folder is empty, so a tone looked up relative to the current folder would not be
    // found.
    ASSERT_TRUE(QDir::setCurrent(elsewhere.path()));
    start(monday(7, 0));
    window->toggleEditMode();
    const qsizetype before = capture->position();
    window->editor().tryOpeningTone();
    QTest::qWait(1000);
    const std::vector<double> heard = capture->samplesSince(before);
    // The current folder belongs to the whole process, so it is put back before the checks and
    // later tests.
    QDir::setCurrent(startedIn);

    EXPECT_GT(rms(heard), audible) << "the trial was silent";
    EXPECT_NEAR(dominantFrequency(heard, 200.0, 2000.0, rate), 659.26, 3.0) << "not DoorBell1's chime";
    EXPECT_TRUE(dialogs.records().isEmpty()) << dialogs.records().join(str("; ")).toStdString();
}

// "Try" beside the text speaks with the ring's own speech.
TEST_F(RingTest, TextTrialSpeaksTheText) {
    start(monday(7, 0));
    window->toggleEditMode();
    window->findChild<QLineEdit*>(str("dbeTXT"))->setText(str("Good morning"));
    const qsizetype before = capture->position();
    window->editor().speakText();
    QTest::qWait(1500);

    EXPECT_GT(rms(capture->samplesSince(before)), audible) << "the trial was silent";
    EXPECT_TRUE(dialogs.records().isEmpty()) << dialogs.records().join(str("; ")).toStdString();
}

TEST_F(RingTest, AnnouncementRecordedInTheEditorRingsAtItsSessionsTime) {
    store.exec(str("INSERT INTO jadual (TheDay, SesStart, Activity, Media, WAV) "
                   "VALUES ('MON', '09:00:00', 'Recorded notice', 'W', 'notice.wav')"));
    QTemporaryDir spoken;
    ASSERT_NO_FATAL_FAILURE(writeSine(spoken.filePath(str("voice.wav")), 440.0, 12.0));
    start(monday(8, 59));
    window->toggleEditMode();
    window->recorder().showPanel();
    window->findChild<QLineEdit*>(str("edtFileName"))->setText(str("notice"));
    {
        Microphone microphone;
        ASSERT_EQ(microphone.play(spoken.filePath(str("voice.wav"))), QString());
        QSignalSpy recorded(&recorder, &WaveRecorder::finished);
        window->recorder().startRecording();
        ASSERT_TRUE(recorded.wait(30000));
        window->recorder().stopRecording();
    }
    ASSERT_TRUE(QFileInfo(store.dir() + str("notice.wav")).isFile());
    window->toggleEditMode();
    ASSERT_TRUE(window->isWatching());

    const qsizetype before = capture->position();
    ringAt(monday(9, 0));
    ASSERT_TRUE(ringPopup());
    const std::vector<double> heard = capture->samplesSince(before);

    ASSERT_GT(heard.size(), static_cast<std::size_t>(rate * 4)) << "the ring did not wait for the file";
    const auto played = std::span<const double>(heard).subspan(rate / 2, rate * 3);
    EXPECT_GT(rms(played), audible) << "the recording was not heard";
    EXPECT_NEAR(dominantFrequency(played, 200.0, 2000.0, rate), 440.0, 3.0);
    EXPECT_EQ(dialogs.records(), QStringList{str("message: vesmora: Ssst, press any key to start recording.\r"
                                                 "you just have 7.1 sec. to keep file smaller.")});
}

// The calendar set by the real vesmora-db on the program's file; its standard output, or why it failed.
QString runDbTool(const QStringList& arguments) {
    QProcess tool;
    tool.start(qEnvironmentVariable("VESMORA_BIN_DIR") + str("/vesmora-db"), arguments);
    // Waiting also fails when the tool could not be started. The "failed: " prefix keeps an error
    // apart from success without output, which compares equal to QString().
    if (!tool.waitForFinished(30000) || tool.exitCode() != 0) {
        return str("failed: ") + QString::fromUtf8(tool.readAllStandardError());
    }
    return QString::fromUtf8(tool.readAllStandardOutput());
}

TEST_F(RingTest, ADayOffRingsNothingAndAnExamDayRingsItsOwnSessionsIntoTheHistory) {
    store.exec(str("INSERT INTO jadual (TheDay, SesStart, Activity, Tone1, Media) "
                   "VALUES ('EXAM', '08:05:00', 'Exam begins', 'DoorBell1', '')"));
    const QString dir = store.dir();
    const QString date = monday(0, 0).date().toString(Qt::ISODate);
    ASSERT_EQ(runDbTool({str("calendar"), str("set"), dir, date, str("OFF"), str("Staff training")}),
              QString());

    start(monday(7, 59, 59));
    EXPECT_EQ(window->windowTitle(), MainWindow::endOfDayCaption());
    EXPECT_EQ(window->findChild<QLineEdit*>(str("dbeNextActivity"))->text(), str("Staff training"));
    qsizetype before = capture->position();
    for (int second = 0; second <= 5 * 60 + 2; second += 1) {
        ringAt(monday(8, 0).addSecs(second));
    }
    QTest::qWait(1500);
    EXPECT_LT(rms(capture->samplesSince(before)), audible) << "a day off rang";
    EXPECT_EQ(window->bellPopup(), nullptr) << "a day off opened a popup";
    stop();

    // The same date an exam day: its own session rings, the weekday's does not.
    ASSERT_EQ(runDbTool({str("calendar"), str("set"), dir, date, str("EXAM"), str("Mock exams")}), QString());
    start(monday(8, 4, 59));
    EXPECT_EQ(window->todayCode(), str("EXAM"));
    before = capture->position();
    ringAt(monday(8, 5, 0).addMSecs(300));
    ASSERT_TRUE(ringPopup());
    EXPECT_GT(rms(capture->samplesSince(before)), audible) << "the exam's tone was not heard";
    EXPECT_EQ(window->findChild<QLineEdit*>(str("edtLastActivity"))->text(), str("Exam begins"));
    stop();

    const QStringList history =
        runDbTool({str("history"), dir}).split(QRegularExpression(str("\r?\n")), Qt::SkipEmptyParts);
    ASSERT_GE(history.size(), 4) << history.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(history.at(0), str("RangAt,SesStart,TheDay,Activity,Outcome,LateMs,Detail"));
    EXPECT_TRUE(
        history.at(1).startsWith(str("2026-12-14 08:05:00,08:05:00,EXAM,Exam begins,rang,300,DoorBell1.wav")))
        << history.at(1).toStdString();
    EXPECT_TRUE(history.contains(str("2026-12-14 08:00:00,08:00:00,MON,Mathematics lesson begins,day-off,0,"
                                     "Staff training")))
        << history.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(history.contains(str("2026-12-14 08:01:00,08:01:00,MON,Lunch,day-off,0,Staff training")))
        << history.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(dialogs.records().isEmpty()) << dialogs.records().join(str("; ")).toStdString();
}

// vesmora-db, another process, changes the day while the bell runs: a session it adds rings, a day it
// marks off rings no more.
TEST_F(RingTest, ASessionAddedAndADayMarkedOffByTheToolCountTheSameDay) {
    const QString dir = store.dir();
    start(monday(10, 0));
    // The bell's own second timer runs: the change is noticed at a tick, as it is in the program.
    bell->secondTimer().start();
    const QString csv = dir + str("added.csv");
    {
        QFile file(csv);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("TheDay,SesStart,SesStop,Activity,Tone1,Tone2,Media,TXT,WAV,MP3\n"
                   "MON,10:00:04,,Added by the tool,DoorBell1,,,,,\n"
                   "MON,10:00:12,,After the day is off,DoorBell1,,,,,\n");
    }
    ASSERT_FALSE(runDbTool({str("import"), dir, csv}).startsWith(str("failed: ")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->ringPopup() != nullptr; }, 15000))
        << "the added session did not ring";
    EXPECT_EQ(window->findChild<QLineEdit*>(str("edtLastActivity"))->text(), str("Added by the tool"));
    EXPECT_EQ(window->findChild<QLineEdit*>(str("dbeNextActivity"))->text(), str("After the day is off"));

    ASSERT_EQ(runDbTool({str("calendar"), str("set"), dir, monday(0, 0).date().toString(Qt::ISODate),
                         str("OFF"), str("Flood")}),
              QString());
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->todayCode() == CalendarCodes::kOff; }, 5000))
        << "the day marked off was not taken";
    ASSERT_TRUE(QTest::qWaitFor([&] { return clock.now() > monday(10, 0, 14); }, 20000));
    EXPECT_EQ(window->findChild<QLineEdit*>(str("edtLastActivity"))->text(), str("Added by the tool"))
        << "a day marked off rang";
    const std::vector<RingRecord> history = bell->store().history();
    ASSERT_FALSE(history.empty());
    EXPECT_EQ(history.front().activity, str("After the day is off"));
    EXPECT_EQ(history.front().outcome, RingOutcome::kDayOff);
    stop();
}

} // namespace

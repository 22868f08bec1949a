// Whole rings of the real main window on the real services when those fail: the sound server absent
// or going away mid-ring, no speech engine, sound files that are missing or are no sound, a popup
// whose pages lie on a network that cannot be reached. Every ring must still end with its popup.
#include "AlignedSecondTimer.h"
#include "AudioCapture.h"
#include "Bell.h"
#include "BellPopup.h"
#include "DesktopSound.h"
#include "DesktopSpeech.h"
#include "FakeDialogs.h"
#include "FakeShell.h"
#include "FakeTrayIcon.h"
#include "FakeWaveRecorder.h"
#include "FakeWebView.h"
#include "MainWindow.h"
#include "PageProcessView.h"
#include "QtSpeech.h"
#include "RunningClock.h"
#include "SignalMeasures.h"
#include "SoundFiles.h"
#include "SoundServer.h"
#include "XdgAutoStart.h"

#include "support/PopupSteps.h"
#include "support/QtPrinters.h"
#include "support/TempStore.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTextToSpeech>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

namespace {

constexpr int rate = AudioCapture::sampleRate;

QString str(const char* text) {
    return QString::fromUtf8(text);
}

SoundServer* soundServer = nullptr;

// The ring's time is chosen by the test and runs on in real time, as the program's does; a test can act
// as the ring's first wait begins.
class RingClock : public RunningClock {
public:
    void callAfter(int milliseconds, QObject* context, std::function<void()> done) override {
        if (atFirstWait) {
            std::exchange(atFirstWait, {})();
        }
        RunningClock::callAfter(milliseconds, context, std::move(done));
    }
    std::function<void()> atFirstWait;
};

QDateTime monday(int hour, int minute, int second = 0) {
    return QDateTime(QDate(2026, 12, 14), QTime(hour, minute, second));
}

bool copyFromBin(const QString& name, const QString& toDir) {
    return QFile::copy(qEnvironmentVariable("VESMORA_BIN_DIR") + QLatin1Char('/') + name, toDir + name);
}

// The real window on the real sound, media and speech services; dialogs, tray and web view are fakes
// unless a test brings the real web view.
class ServiceFault : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(soundServer->start(), QString());
        ASSERT_TRUE(copyFromBin(str("DoorBell1.wav"), store.dir()));
        // The closing tone, told apart from the opening one by its pitch.
        ASSERT_NO_FATAL_FAILURE(writeSine(store.dir() + str("high.wav"), 880.0, 1.0));
    }

    MainWindow& start(const QDateTime& at, WebViewFactory& webViews) {
        clock.set(at);
        bell = std::make_unique<Bell>(clock, sound, media, *speech, ProgramFolders::portable(store.dir()),
                                      settings.databasePassword);
        window = std::make_unique<MainWindow>(
            *bell,
            Services{clock, dialogs, sound, media, *speech, webViews, tray, autoStart, shell, recorder},
            settings, RegionalTime{}, store.dir() + str("vesmora"));
        bell->start();
        bell->secondTimer().stop();
        return *window;
    }
    MainWindow& start(const QDateTime& at) { return start(at, web); }

    // Rings at that moment and waits, the event loop running, for its popup; the step runs with the
    // popup shown, which then closes. Whether the popup was shown.
    bool ringAt(const QDateTime& at, std::function<void(BellPopup&)> step = {}) {
        clock.set(at);
        bell->tick();
        const QPointer<BellPopup> popup = ringPopup();
        const bool shown = !popup.isNull();
        if (popup && step) {
            step(*popup);
        }
        if (popup) {
            popup->closePopup();
        }
        backInTheMainLoop();
        return shown;
    }

    BellPopup* ringPopup() {
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return window->ringPopup() != nullptr || !bell->isRinging(); }, 60000))
            << "the ring never ended";
        return window->ringPopup();
    }

    // The tick returns to the program's event loop, which also frees what was let go meanwhile.
    static void backInTheMainLoop() {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    // Samples that reach the sink's monitor while the step runs, the step's own waits included.
    std::vector<double> heardDuring(const std::function<void()>& step) {
        AudioCapture capture;
        const QString problem = capture.start();
        EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
        const qsizetype before = capture.position();
        step();
        QTest::qWait(300);
        return capture.samplesSince(before);
    }

    QStringList errorBoxes() const { return dialogs.records().filter(str("error: ")); }

    TempStore store;
    RingClock clock;
    FakeDialogs dialogs;
    std::unique_ptr<SoundPlayer> desktopSound = createDesktopSoundPlayer();
    SoundPlayer& sound = *desktopSound;
    std::unique_ptr<MediaPlayer> desktopMedia = createDesktopMediaPlayer();
    MediaPlayer& media = *desktopMedia;
    std::unique_ptr<Speech> desktopSpeech = createDesktopSpeech();
    // As other systems speak; it makes no engine until asked for a voice.
    QtSpeech qtSpeech;
    // The program's own, unless a test speaks through Qt's.
    Speech* speech = desktopSpeech.get();
    FakeWebViewFactory web;
    Journal desktop;
    FakeTrayIcon tray{desktop};
    FakeShell shell{desktop};
    FakeWaveRecorder recorder{desktop};
    XdgAutoStart autoStart{store.dir() + str("xdg-autostart"), store.dir() + str("user-autostart")};
    AppSettings settings;
    std::unique_ptr<Bell> bell;
    std::unique_ptr<MainWindow> window;
};

// A spoken session with both tones at 8:00, a WAV announcement at 8:01 and an MP3 one at 8:02 that
// plays on into the popup.
class SoundServerGone : public ServiceFault {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServiceFault::SetUp());
        ASSERT_NO_FATAL_FAILURE(writeSine(store.dir() + str("notice.wav"), 440.0, 8.0));
        ASSERT_NO_FATAL_FAILURE(writeSineMp3(store.dir() + str("long.mp3"), 523.25, 8.0));
        store.exec(str("INSERT INTO jadual (TheDay, SesStart, Activity, Tone1, Media, Tone2) "
                       "VALUES ('MON', '08:00:00', 'Assembly in the hall', 'DoorBell1', 'T', 'high')"));
        store.exec(str("INSERT INTO jadual (TheDay, SesStart, Activity, Media, WAV) "
                       "VALUES ('MON', '08:01:00', 'Notice', 'W', 'notice.wav')"));
        store.exec(str("INSERT INTO jadual (TheDay, SesStart, Activity, Media, MP3) "
                       "VALUES ('MON', '08:02:00', 'Lunch', 'M', 'long.mp3')"));
        store.exec(str("INSERT INTO jadual (TheDay, SesStart, Activity, Media) "
                       "VALUES ('MON', '08:03:00', 'Mathematics lesson begins', 'T')"));
    }

    void TearDown() override { media.close(); }

    // With the server back, the WAV announcement is heard through its wait, the MP3 in the popup and the
    // spoken one before its popup.
    void expectTheNextRingsHeard() {
        const qsizetype boxesBefore = dialogs.records().size();
        bool shown = false;
        const std::vector<double> wave = heardDuring([&] { shown = ringAt(monday(8, 1)); });
        EXPECT_TRUE(shown) << "no popup after the WAV announcement";
        ASSERT_GT(wave.size(), static_cast<std::size_t>(rate * 4)) << "the ring did not wait for the file";
        const auto played = std::span<const double>(wave).subspan(rate / 2, rate * 3);
        EXPECT_GT(rms(played), audible) << "the WAV announcement was not heard";
        EXPECT_NEAR(dominantFrequency(played, 200.0, 2000.0, rate), 440.0, 3.0);

        std::vector<double> mp3;
        AudioCapture capture;
        ASSERT_EQ(capture.start(), QString());
        EXPECT_TRUE(ringAt(monday(8, 2), [&](BellPopup&) {
            const qsizetype shownAt = capture.position();
            QTest::qWait(1000);
            mp3 = capture.samplesSince(shownAt);
        })) << "no popup after the MP3 announcement";
        EXPECT_GT(rms(mp3), audible) << "the MP3 announcement was not heard";
        EXPECT_NEAR(dominantFrequency(mp3, 200.0, 2000.0, rate), 523.25, 3.0);
        media.close();

        const std::vector<double> voice = heardDuring([&] { shown = ringAt(monday(8, 3)); });
        EXPECT_TRUE(shown) << "no popup after the spoken announcement";
        EXPECT_GT(rms(voice), audible) << "the activity was not spoken";
        EXPECT_EQ(dialogs.records().mid(boxesBefore), QStringList());
    }
};

// A server that ends while the opening tone plays and is started again at once, as a desktop's is.
TEST_F(SoundServerGone, TheServerEndingMidRingStillGivesThePopupAndTheNextRingsAreHeard) {
    start(monday(7, 59, 59));
    clock.atFirstWait = [] {
        soundServer->kill();
        EXPECT_EQ(soundServer->start(), QString());
    };
    EXPECT_TRUE(ringAt(monday(8, 0))) << "no popup after the server went away";
    EXPECT_EQ(errorBoxes(), QStringList());

    expectTheNextRingsHeard();
}

// A server started again between two rings, the sounds of the first one long over.
TEST_F(SoundServerGone, AServerStartedAgainBetweenRingsIsHeardAtTheNextRing) {
    store.exec(str("INSERT INTO jadual (TheDay, SesStart, Activity, Tone1) VALUES ('MON', '07:59:00', "
                   "'Early', 'high')"));
    start(monday(7, 58));
    EXPECT_TRUE(ringAt(monday(7, 59)));
    QTest::qWait(1500);
    soundServer->kill();
    ASSERT_EQ(soundServer->start(), QString());

    bool shown = false;
    const std::vector<double> heard = heardDuring([&] { shown = ringAt(monday(8, 0)); });
    EXPECT_TRUE(shown);
    ASSERT_GT(heard.size(), static_cast<std::size_t>(rate));
    const auto opening = std::span<const double>(heard).subspan(rate / 10, rate / 2);
    EXPECT_NEAR(dominantFrequency(opening, 200.0, 2000.0, rate), 659.26, 3.0) << "no opening tone";
    EXPECT_EQ(errorBoxes(), QStringList());
}

// An MP3 announcement heard, the server away for longer than a client's one retry, then the next one.
TEST_F(SoundServerGone, AnMp3AfterTheServerWasAwayBetweenRingsIsHeardAtTheNextRing) {
    store.exec(
        str("INSERT INTO jadual (TheDay, SesStart, Activity, Media, MP3) VALUES "
            "('MON', '09:00:00', 'Lunch', 'M', 'long.mp3'), ('MON', '09:01:00', 'Recess', 'M', 'long.mp3')"));
    start(monday(8, 59, 30));
    for (const QDateTime& at : {monday(9, 0), monday(9, 1)}) {
        SCOPED_TRACE(at.toString().toStdString());
        std::vector<double> heard;
        AudioCapture capture;
        ASSERT_EQ(capture.start(), QString());
        EXPECT_TRUE(ringAt(at, [&](BellPopup&) {
            const qsizetype shownAt = capture.position();
            QTest::qWait(1000);
            heard = capture.samplesSince(shownAt);
        })) << "no popup";
        EXPECT_GT(rms(heard), audible) << "the MP3 announcement was not heard";
        EXPECT_NEAR(dominantFrequency(heard, 200.0, 2000.0, rate), 523.25, 3.0);
        media.close();
        capture.stop();
        if (at == monday(9, 0)) {
            soundServer->kill();
            QTest::qWait(5000);
            ASSERT_EQ(soundServer->start(), QString());
        }
    }
    EXPECT_EQ(errorBoxes(), QStringList());
    EXPECT_FALSE(bell->store().history().front().detail.contains(str("error")))
        << bell->store().history().front().detail.toStdString();
}

TEST_F(SoundServerGone, ARingWithoutTheServerEndsWithItsPopupAndTheNextIsHeardOnceItIsBack) {
    start(monday(7, 59, 59));
    soundServer->kill();
    EXPECT_TRUE(ringAt(monday(8, 0))) << "no popup without the sound server";
    EXPECT_EQ(errorBoxes(), QStringList());
    const std::vector<RingRecord> history = bell->store().history();
    ASSERT_FALSE(history.empty());
    EXPECT_TRUE(history.front().detail.contains(str("DoorBell1.wav not heard")))
        << "the history says what was not heard: " << history.front().detail.toStdString();

    ASSERT_EQ(soundServer->start(), QString());
    expectTheNextRingsHeard();
}

// Away for longer than Qt's own connection waits before its one try to come back (three seconds), as a
// desktop's server is at a log-out or an update: every announcement opens a stream of its own.
TEST_F(SoundServerGone, SpeechIsHeardAtTheFirstRingAfterALongAbsence) {
    store.exec(str("INSERT INTO jadual (TheDay, SesStart, Activity, Media) "
                   "VALUES ('MON', '08:04:00', 'Lunch break begins', 'T')"));
    start(monday(8, 2, 59));
    bool shown = false;
    const std::vector<double> before = heardDuring([&] { shown = ringAt(monday(8, 3)); });
    EXPECT_TRUE(shown);
    ASSERT_GT(rms(before), audible) << "the activity was not spoken with the server there";
    soundServer->kill();
    QTest::qWait(5000);
    ASSERT_EQ(soundServer->start(), QString());

    const std::vector<double> after = heardDuring([&] { shown = ringAt(monday(8, 4)); });
    EXPECT_TRUE(shown);
    EXPECT_GT(rms(after), audible)
        << "the activity was not spoken at the first ring after the server came back";
    const std::vector<RingRecord> history = bell->store().history();
    ASSERT_FALSE(history.empty());
    EXPECT_EQ(history.front().detail, str("speech \"Lunch break begins\""));
    EXPECT_EQ(errorBoxes(), QStringList());
}

// Qt's speech service, as other systems speak, run as a process of its own that sees no text-to-speech
// plugin (see main).
TEST_F(ServiceFault, WithoutASpeechEngineASpokenSessionRingsBothTonesAndShowsThePopup) {
    ASSERT_TRUE(QTextToSpeech::availableEngines().isEmpty())
        << "a speech engine is still there: run with VESMORA_HIDE_SPEECH_ENGINES=1";
    speech = &qtSpeech;
    store.exec(str("INSERT INTO jadual (TheDay, SesStart, Activity, Tone1, Media, Tone2) "
                   "VALUES ('MON', '08:00:00', 'Assembly in the hall', 'DoorBell1', 'T', 'high')"));
    start(monday(7, 59, 59));
    bool shown = false;
    const std::vector<double> heard = heardDuring([&] { shown = ringAt(monday(8, 0)); });

    EXPECT_TRUE(shown);
    EXPECT_EQ(dialogs.records(), QStringList());
    ASSERT_GT(heard.size(), static_cast<std::size_t>(rate * 2)) << "the ring skipped a tone's wait";
    // The opening tone's second, then the closing tone's at once: no voice lies between them.
    const auto opening = std::span<const double>(heard).subspan(rate / 10, rate / 2);
    const auto closing = std::span<const double>(heard).subspan(rate * 13 / 10, rate / 2);
    EXPECT_NEAR(dominantFrequency(opening, 200.0, 2000.0, rate), 659.26, 3.0) << "no opening tone";
    EXPECT_NEAR(dominantFrequency(closing, 200.0, 2000.0, rate), 880.0, 3.0) << "no closing tone";
}

struct BadFileCase {
    const char* name;
    const char* media;
    const char* file;
    // What the file holds; nullptr: there is none.
    std::function<QByteArray(const QString& dir)> contents;
    // The one message expected; none if null.
    const char* message;
    // When the closing tone comes, in ms after the session's second: at once after the opening tone's
    // second, or after the file's five seconds too.
    int closingToneAtMs;
};

QByteArray noise(qsizetype size) {
    QByteArray bytes(size, '\0');
    for (qsizetype i = 0; i < size; ++i) {
        bytes[i] = static_cast<char>((i * 7919 + 13) % 251);
    }
    return bytes;
}

// A WAV header promising far more than the file holds.
QByteArray absurdWave(const QString& dir) {
    QByteArray bytes = readBytes(dir + str("DoorBell1.wav")).first(4000);
    const char huge[4] = {'\xf0', '\xff', '\xff', '\x7f'};
    bytes.replace(4, 4, huge, 4);
    const qsizetype data = bytes.indexOf("data");
    if (data >= 0) {
        bytes.replace(data + 4, 4, huge, 4);
    }
    return bytes;
}

class BadSoundFile : public ServiceFault, public ::testing::WithParamInterface<BadFileCase> {};

TEST_P(BadSoundFile, TheRingGoesOnToItsClosingToneAndPopupAndSaysWhatTheReadmeSays) {
    const BadFileCase& c = GetParam();
    if (c.contents) {
        ASSERT_NO_FATAL_FAILURE(writeBytes(store.dir() + str(c.file), c.contents(store.dir())));
    }
    store.exec(str("INSERT INTO jadual (TheDay, SesStart, Activity, Tone1, Media, WAV, MP3, Tone2) "
                   "VALUES ('MON', '08:00:00', 'Assembly', 'DoorBell1', ?, ?, ?, 'high')"),
               {str(c.media), str(c.media) == str("W") ? str(c.file) : QString(),
                str(c.media) == str("M") ? str(c.file) : QString()});
    start(monday(7, 59, 59));

    bool shown = false;
    const std::vector<double> heard = heardDuring([&] { shown = ringAt(monday(8, 0)); });
    EXPECT_TRUE(shown);
    const QStringList records = dialogs.records();
    if (c.message == nullptr) {
        EXPECT_EQ(records, QStringList());
    } else {
        EXPECT_EQ(records, QStringList{str("notice: vesmora: ") + str(c.message)});
    }
    const auto at = [&](int ms) {
        return static_cast<std::size_t>(ms) * rate / 1000;
    };
    ASSERT_GT(heard.size(), at(c.closingToneAtMs + 700)) << "the ring ended before its closing tone";
    const auto sound = std::span<const double>(heard);
    EXPECT_LT(powerShare(sound.subspan(at(c.closingToneAtMs - 700), at(500)), 880.0, rate), 0.1)
        << "the closing tone came early";
    EXPECT_GT(powerShare(sound.subspan(at(c.closingToneAtMs + 150), at(500)), 880.0, rate), 0.9)
        << "no closing tone at " << c.closingToneAtMs << " ms";
    media.close();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadSoundFile,
    ::testing::Values(
        BadFileCase{"MissingWav", "W", "hello.wav", nullptr, "file hello.wav not found.", 1000},
        // Not a playable WAV: the desktop's alert sound, without a message.
        BadFileCase{"NoiseWav", "W", "noise.wav", [](const QString&) { return noise(40000); }, nullptr, 6000},
        BadFileCase{"TruncatedWav", "W", "cut.wav",
                    [](const QString& dir) { return readBytes(dir + str("DoorBell1.wav")).first(30); },
                    nullptr, 6000},
        BadFileCase{"WavHeaderOfAbsurdSizes", "W", "absurd.wav", absurdWave, nullptr, 6000},
        BadFileCase{"MissingMp3", "M", "lunch.mp3", nullptr, nullptr, 1000},
        // The start of a real one opens and plays what is there.
        BadFileCase{
            "TruncatedMp3", "M", "cut.mp3",
            [](const QString&) {
                return readBytes(qEnvironmentVariable("VESMORA_BIN_DIR") + str("/lunch.mp3")).first(3000);
            },
            nullptr, 6000},
        // libsndfile's text for a file it cannot decode.
        BadFileCase{"NoiseMp3", "M", "noise.mp3", [](const QString&) { return noise(40000); },
                    "EMCIDeviceError error raised, with message : Format not recognised.", 1000},
        BadFileCase{"EmptyMp3", "M", "empty.mp3", [](const QString&) { return QByteArray(); },
                    "EMCIDeviceError error raised, with message : Format not recognised.", 1000}),
    [](const ::testing::TestParamInfo<BadFileCase>& info) { return std::string(info.param.name); });

// The real web view, with every view it makes watched for the end of its load.
class WatchedWebViews : public WebViewFactory {
public:
    WebView* create(QWidget* parent) override {
        WebView* view = m_real.create(parent);
        QObject::connect(view, &WebView::loadFinished, [this](bool ok) { loads.push_back(ok); });
        return view;
    }
    std::vector<bool> loads;

private:
    PageProcessViewFactory m_real{qEnvironmentVariable("VESMORA_BIN_DIR") + QStringLiteral("/vesmora-page")};
};

class NetworklessPopup : public ServiceFault, public ::testing::WithParamInterface<const char*> {};

TEST_P(NetworklessPopup, OpensWithItsBarAndClosesItselfAsUsual) {
    const QString address = str(GetParam());
    settings.productPageAddress = settings.productMirrorAddress = settings.secondPageAddress =
        settings.shopReferralAddress = address;
    store.exec(str("INSERT INTO jadual (TheDay, SesStart, Activity) VALUES ('MON', '08:00:00', 'Assembly')"));
    WatchedWebViews views;
    start(monday(7, 59, 59), views);

    bool closedByItself = false;
    bool forced = false;
    clock.set(monday(8, 0));
    bell->tick();
    BellPopup* popup = ringPopup();
    ASSERT_TRUE(popup) << "no popup is shown";
    QObject::connect(popup, &BellPopup::closed, [&] { closedByItself = !forced; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return !views.loads.empty(); }, 60000)) << "the page never ended";
    const bool barShown = popup->findChild<QWidget*>(str("pnlTOP"))->isVisible();
    const QString activity = popup->findChild<QLineEdit*>(str("edtLastActivity"))->text();
    // Its ten minutes are over at once; should it stay, the test ends it rather than hang.
    popup->findChild<QTimer*>(str("tmrAutoClose"))->start(1);
    QTimer::singleShot(60000, popup, [&forced, popup] {
        forced = true;
        popup->closePopup();
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->ringPopup() == nullptr; }, 70000));

    ASSERT_EQ(views.loads.size(), 1u);
    EXPECT_FALSE(views.loads.front()) << "a page loaded from a network that is not there";
    EXPECT_TRUE(barShown);
    EXPECT_EQ(activity, str("Assembly"));
    EXPECT_TRUE(closedByItself) << "the popup did not close itself";
    EXPECT_EQ(dialogs.records(), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Addresses, NetworklessPopup,
                         ::testing::Values("http://no-such-host.invalid/", "https://127.0.0.1:1/page.html"));

// The folders of the process's plugins, each linked in a folder of their own, without the speech
// engines.
QStringList pluginPathsWithoutSpeech(const QString& into) {
    const QDir plugins(QLibraryInfo::path(QLibraryInfo::PluginsPath));
    for (const QString& kind : plugins.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (kind != str("texttospeech")) {
            QFile::link(plugins.filePath(kind), into + QLatin1Char('/') + kind);
        }
    }
    return {into};
}

} // namespace

int main(int argc, char* argv[]) {
    // Before anything reaches for the sound server.
    SoundServer server;
    server.useForThisProcess();
    soundServer = &server;
    // Running when the program starts, as a desktop's is.
    const QString problem = server.start();
    if (!problem.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(problem));
        return 1;
    }
    QApplication app(argc, argv);
    QTemporaryDir plugins;
    if (qEnvironmentVariableIsSet("VESMORA_HIDE_SPEECH_ENGINES")) {
        QCoreApplication::setLibraryPaths(pluginPathsWithoutSpeech(plugins.path()));
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

#include "AudioCapture.h"
#include "DesktopSound.h"
#include "PlainEventLoop.h"
#include "QtMediaPlayer.h"
#include "QtSoundPlayer.h"
#include "QtSpeech.h"
#include "QtTrayIcon.h"
#include "QtWebView.h"
#include "SignalMeasures.h"
#include "SoundFiles.h"

#include <QEventLoop>
#include <QFile>
#include <QPixmap>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <algorithm>
#include <cmath>
#include <vector>

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// Samples per second of the capture, so rate / 2 samples are half a second of sound.
constexpr int rate = AudioCapture::sampleRate;

// Equal temperament, A4 = 440 Hz, by MIDI note number, as the tone generator tunes its bells.
double note(int midi) {
    // Twelve notes double the frequency: note(76) is 440 * 2^(7/12), about 659.3 Hz. The 12.0
    // keeps the division from being cut to a whole number.
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// One recording for the whole run, since each start waits up to two seconds for the idle sink.
class SoundServerRecording : public ::testing::Environment {
public:
    // Only keeps the error. Heard::SetUp fails each listening test with it, while the tray and web
    // view tests still run.
    void SetUp() override { error = capture.start(); }
    void TearDown() override { capture.stop(); }

    AudioCapture capture;
    // Empty when the capture started, otherwise the reason it did not.
    QString error;
};

// Registered while the program's globals are set up, before main runs. GoogleTest owns the object
// and deletes it, so nothing here may.
SoundServerRecording* const recording =
    static_cast<SoundServerRecording*>(::testing::AddGlobalTestEnvironment(new SoundServerRecording));

// A test that hears what the default sink plays: it marks the recording and reads what came since.
class Heard : public ::testing::Test {
protected:
    // A fatal failure here keeps the test's body from running, so no test measures a capture that
    // never started.
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(recording->error.isEmpty()) << recording->error.toStdString();
    }
    // Positions count samples: the difference of two marks is used as the length of the sound
    // between them.
    static qsizetype mark() { return recording->capture.position(); }
    static std::vector<double> since(qsizetype position) { return recording->capture.samplesSince(position); }
    QString path(const char* name) const { return m_dir.filePath(QLatin1String(name)); }

private:
    // Made anew for each test and removed with it, so tests may use the same file names.
    QTemporaryDir m_dir;
};

// Both sound voices: the desktop's, that the bell rings with here, and Qt's, that other systems ring with.
struct Voices {
    const char* name;
    // Called once in each test, so no player is carried over from one test to the next.
    std::unique_ptr<SoundPlayer> (*create)();
};

class SoundPlayerTest : public Heard, public ::testing::WithParamInterface<Voices> {
public:
    // Both makers are public because the instantiation below takes their addresses from outside
    // the class.
    static std::unique_ptr<SoundPlayer> desktop() { return createDesktopSoundPlayer(); }
    static std::unique_ptr<SoundPlayer> qt() { return std::make_unique<QtSoundPlayer>(defaultAlertSound()); }

protected:
    std::unique_ptr<SoundPlayer> player() const { return GetParam().create(); }
};

// Runs each TEST_P twice, with the lambda giving the ending of the name, as in
// Voices/SoundPlayerTest.ASecondSoundStopsTheFirst/Qt.
INSTANTIATE_TEST_SUITE_P(Voices, SoundPlayerTest,
                         ::testing::Values(Voices{"Desktop", &SoundPlayerTest::desktop},
                                           Voices{"Qt", &SoundPlayerTest::qt}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(SoundPlayerTest, ToneComesOutWhileTheThreadIsBlocked) {
    const auto player = this->player();
    const qsizetype start = mark();
    player->play(qEnvironmentVariable("VESMORA_BIN_DIR") + QStringLiteral("/DoorBell1.wav"));
    // msleep() runs no event loop, so a player that needed one to feed its samples would stay
    // silent here.
    QThread::msleep(1000);
    const std::vector<double> sound = since(start);

    EXPECT_GT(rms(sound), audible) << "nothing came out in " << sound.size() << " samples";
    // The chime strikes E5, then C5 at 0.6 s: its first second is mostly E5.
    EXPECT_NEAR(dominantFrequency(sound, 200.0, 2000.0, rate), note(76), 3.0);
}

TEST_P(SoundPlayerTest, ASecondSoundStopsTheFirst) {
    // Five seconds each, so the first would still sound when the test stops listening, about 1.7 s
    // after its start, unless the second ends it.
    ASSERT_NO_FATAL_FAILURE(writeSine(path("first.wav"), 440.0, 5.0));
    ASSERT_NO_FATAL_FAILURE(writeSine(path("second.wav"), 1000.0, 5.0));
    const auto player = this->player();
    const qsizetype start = mark();
    player->play(path("first.wav"));
    QThread::msleep(700);
    const qsizetype switched = mark();
    player->play(path("second.wav"));
    QThread::msleep(1000);

    // Read only now, this also holds the second sound; the resize cuts it back to what came before
    // the switch.
    std::vector<double> before = since(start);
    before.resize(static_cast<std::size_t>(switched - start));
    EXPECT_GT(powerShare(before, 440.0, rate), 0.5);
    const std::vector<double> after = since(switched);
    // The last half second, well clear of the switch.
    const auto tail = std::span<const double>(after).last(std::min<std::size_t>(after.size(), rate / 2));
    EXPECT_GT(powerShare(tail, 1000.0, rate), 0.9);
    EXPECT_LT(powerShare(tail, 440.0, rate), 0.01) << "the first sound still plays";
}

TEST_P(SoundPlayerTest, AFileThatCannotBePlayedGivesTheAlertSound) {
    ASSERT_FALSE(defaultAlertSound().isEmpty()) << "no alert sound: install sound-theme-freedesktop";
    ASSERT_NO_FATAL_FAILURE(writeBytes(path("text.wav"), "not a sound\n"));
    const QByteArray tone =
        readBytes(qEnvironmentVariable("VESMORA_BIN_DIR") + QStringLiteral("/DoorBell1.wav"));
    ASSERT_GT(tone.size(), 1000);
    ASSERT_NO_FATAL_FAILURE(writeBytes(path("cut.wav"), tone.first(30)));
    ASSERT_NO_FATAL_FAILURE(writeBytes(path("header.wav"), tone.first(44)));
    ASSERT_NO_FATAL_FAILURE(
        writeBytes(path("broken.wav"), QByteArray("RIFF\x24\0\0\0WAVEjunk", 16) + QByteArray(3000, 'x')));
    QByteArray unknownCodec = tone;
    unknownCodec[20] = '\x34';
    unknownCodec[21] = '\x12';
    ASSERT_NO_FATAL_FAILURE(writeBytes(path("codec.wav"), unknownCodec));
    const auto player = this->player();
    // A file that is no sound is not the sound server failing.
    QStringList failures;
    QObject context;
    QObject::connect(player.get(), &SoundPlayer::failed, &context,
                     [&](const QString& file, const QString& reason) {
                         failures << file + QStringLiteral(": ") + reason;
                     });
    for (const char* file : {"text.wav", "missing.wav", "cut.wav", "header.wav", "broken.wav", "codec.wav"}) {
        SCOPED_TRACE(file);
        const qsizetype start = mark();
        player->play(path(file));
        runFor(1000);
        EXPECT_GT(rms(since(start)), audible);
    }
    EXPECT_EQ(failures, QStringList());
}

using DesktopSoundTest = Heard;

// The same sine in the encodings a school's recorder or editor may save: each is heard as that tone, at
// the level of the 16-bit file.
TEST_F(DesktopSoundTest, EveryWaveEncodingIsHeardAtItsOwnLevel) {
    ASSERT_NO_FATAL_FAILURE(writeSine(path("pcm16.wav"), 660.0, 1.5));
    const struct {
        const char* name;
        QStringList soxOptions;
    } encodings[] = {
        {"pcm24.wav", {QStringLiteral("-b"), QStringLiteral("24")}},
        {"pcm32.wav", {QStringLiteral("-b"), QStringLiteral("32")}},
        {"float.wav",
         {QStringLiteral("-e"), QStringLiteral("floating-point"), QStringLiteral("-b"),
          QStringLiteral("32")}},
        {"ima-adpcm.wav", {QStringLiteral("-e"), QStringLiteral("ima-adpcm")}},
        {"ms-adpcm.wav", {QStringLiteral("-e"), QStringLiteral("ms-adpcm")}},
        {"a-law.wav", {QStringLiteral("-e"), QStringLiteral("a-law")}},
        {"mu-law.wav", {QStringLiteral("-e"), QStringLiteral("u-law")}},
        {"pcm8.wav", {QStringLiteral("-b"), QStringLiteral("8")}},
        {"stereo24.wav",
         {QStringLiteral("-b"), QStringLiteral("24"), QStringLiteral("-c"), QStringLiteral("2")}},
    };
    for (const auto& encoding : encodings) {
        // Each file is made from pcm16.wav, so a difference in level comes from the encoding or
        // its playing and not from another source tone.
        QProcess sox;
        sox.start(QStringLiteral("sox"),
                  QStringList{path("pcm16.wav")} + encoding.soxOptions + QStringList{path(encoding.name)});
        // A sox that is not installed fails here too, as waitForFinished() returns false for a
        // process that never started.
        ASSERT_TRUE(sox.waitForFinished() && sox.exitCode() == 0)
            << encoding.name << ": " << sox.readAllStandardError().toStdString();
    }
    const auto player = createDesktopSoundPlayer();
    auto level = [&](const char* name) {
        const qsizetype start = mark();
        player->play(path(name));
        QThread::msleep(1200);
        const std::vector<double> sound = since(start);
        // Half a second well inside the tone, clear of its start however late it came.
        const std::size_t from = std::min<std::size_t>(sound.size(), rate * 3 / 10);
        // Takes the samples from 0.3 s to 0.8 s of a tone 1.5 s long. The two limits keep
        // subspan() inside a shorter capture, down to an empty one.
        const auto middle = std::span<const double>(sound).subspan(
            from, std::min<std::size_t>(sound.size() - from, rate / 2));
        // An EXPECT, since an ASSERT returns without a value and this lambda must return the
        // level.
        EXPECT_GT(powerShare(middle, 660.0, rate), 0.9) << name << " is not heard as the tone";
        return rms(middle);
    };
    const double reference = level("pcm16.wav");
    // Fatal, because the levels below are divided by this one.
    ASSERT_GT(reference, audible);
    for (const auto& encoding : encodings) {
        SCOPED_TRACE(encoding.name);
        // The floor of 1e-9 keeps the logarithm finite for a silent file. Half the reference level
        // would give 20 * log10(0.5), about -6 dB; the 1 dB allowed is a ratio between about 0.89
        // and 1.12.
        const double decibels = 20.0 * std::log10(std::max(level(encoding.name), 1e-9) / reference);
        EXPECT_NEAR(decibels, 0.0, 1.0);
    }
}

using SpeechTest = Heard;

TEST_F(SpeechTest, SpeaksTheTextWhileTheEventLoopRunsAndSaysSoOnceItWasHeard) {
    std::unique_ptr<Voice> voice;
    try {
        voice = QtSpeech().createVoice();
    } catch (const SpeechError& error) {
        FAIL() << "no speech engine (qt6-speech-flite-plugin): " << error.what();
    }
    int fired = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&fired] { ++fired; });
    timer.start(10);
    QSignalSpy spoken(voice.get(), &Voice::spoken);
    QSignalSpy failed(voice.get(), &Voice::failed);

    const qsizetype start = mark();
    voice->speak(QStringLiteral("Mathematics lesson begins"));
    EXPECT_EQ(spoken.size() + failed.size(), 0) << "answered inside speak()";
    ASSERT_TRUE(runUntil([&] { return !spoken.isEmpty() || !failed.isEmpty(); }, 20000)) << "no answer";
    const qsizetype answered = mark();
    EXPECT_EQ(failed.size(), 0) << failed.first().at(0).toString().toStdString();
    EXPECT_EQ(spoken.size(), 1);
    std::vector<double> beforeAnswer = since(start);
    beforeAnswer.resize(static_cast<std::size_t>(answered - start));
    EXPECT_GT(rms(beforeAnswer), audible) << "nothing was heard before spoken()";
    EXPECT_GT(fired, 10) << "the event loop stood still while the text was spoken";

    // Past what may still be on its way through the sound server, the voice has fallen silent.
    runFor(100);
    const qsizetype after = mark();
    runFor(300);
    EXPECT_LT(rms(since(after)), audible) << "spoken() came while the text was still spoken";
}

TEST_F(SpeechTest, EveryShortActivityIsHeard) {
    // Texts that some voices of the Linux engine fail on, as school activities often are.
    QtSpeech speech;
    for (const char* text : {"Hello", "Mathematics", "Good morning", "Lunch break begins", "Assembly"}) {
        SCOPED_TRACE(text);
        const qsizetype start = mark();
        try {
            const std::unique_ptr<Voice> voice = speech.createVoice();
            QSignalSpy spoken(voice.get(), &Voice::spoken);
            QSignalSpy failed(voice.get(), &Voice::failed);
            voice->speak(QString::fromUtf8(text));
            ASSERT_TRUE(runUntil([&] { return !spoken.isEmpty() || !failed.isEmpty(); }, 20000));
            EXPECT_EQ(failed.size(), 0) << "not spoken: " << failed.first().at(0).toString().toStdString();
        } catch (const SpeechError& error) {
            ADD_FAILURE() << "no voice: " << error.what();
        }
        EXPECT_GT(rms(since(start)), audible);
    }
}

// An announcement's voice may still live when the next ring makes its own, and go after it.
TEST_F(SpeechTest, AVoiceMadeWhileAnotherLivesStillSpeaksOnceThatOneHasGone) {
    QtSpeech speech;
    auto speakAndWait = [](Voice& voice, const char* text) {
        QSignalSpy spoken(&voice, &Voice::spoken);
        QSignalSpy failed(&voice, &Voice::failed);
        voice.speak(QString::fromUtf8(text));
        if (!runUntil([&] { return !spoken.isEmpty() || !failed.isEmpty(); }, 20000)) {
            return QStringLiteral("no answer");
        }
        return failed.isEmpty() ? QString() : failed.first().at(0).toString();
    };
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        std::unique_ptr<Voice> first = speech.createVoice();
        EXPECT_EQ(speakAndWait(*first, "Assembly"), QString());
        const std::unique_ptr<Voice> second = speech.createVoice();
        first.reset();
        const qsizetype start = mark();
        EXPECT_EQ(speakAndWait(*second, "Lunch break begins"), QString());
        EXPECT_GT(rms(since(start)), audible);
    }
}

// Both media players: the desktop's, that the bell announces MP3 files with here, and Qt's, that other
// systems announce them with; each with the texts its decoder gives for a file that is no media and one
// that is not there.
struct MediaPlayers {
    const char* name;
    std::unique_ptr<MediaPlayer> (*create)();
    const char* noMediaText;
    const char* missingText;
};

class MediaPlayerTest : public Heard, public ::testing::WithParamInterface<MediaPlayers> {
public:
    static std::unique_ptr<MediaPlayer> desktop() { return createDesktopMediaPlayer(); }
    static std::unique_ptr<MediaPlayer> qt() { return std::make_unique<QtMediaPlayer>(); }

protected:
    std::unique_ptr<MediaPlayer> player() const { return GetParam().create(); }
};

// GStreamer's first report; the "Internal data stream error." after it says nothing of the cause.
INSTANTIATE_TEST_SUITE_P(
    Players, MediaPlayerTest,
    ::testing::Values(MediaPlayers{"Desktop", &MediaPlayerTest::desktop, "Format not recognised.",
                                   "System error : No such file or directory."},
                      MediaPlayers{"Qt", &MediaPlayerTest::qt, "Could not determine type of stream.",
                                   "Resource not found."}),
    [](const auto& info) { return std::string(info.param.name); });

// Opens the file and waits for the answer: an empty text once opened, else the media system's.
QString openAndWait(MediaPlayer& media, const QString& path) {
    QSignalSpy opened(&media, &MediaPlayer::opened);
    QSignalSpy failed(&media, &MediaPlayer::failed);
    media.open(path);
    if (!opened.isEmpty() || !failed.isEmpty()) {
        return QStringLiteral("answered inside open()");
    }
    if (!runUntil([&] { return !opened.isEmpty() || !failed.isEmpty(); }, 15000)) {
        return QStringLiteral("no answer");
    }
    return failed.isEmpty() ? QString() : failed.first().at(0).toString();
}

void openAndPlay(MediaPlayer& media, const QString& path) {
    ASSERT_EQ(openAndWait(media, path), QString());
    media.play();
}

// The index of the first sample at a tenth of full scale, or the size when there is none.
std::size_t onset(const std::vector<double>& samples) {
    return static_cast<std::size_t>(
        std::find_if(samples.begin(), samples.end(), [](double x) { return std::abs(x) >= 0.1; }) -
        samples.begin());
}

// The announcement as a level over its length: every quarter second of it is heard as the tone, at the
// level of the same sine as a WAV file on the sound voice, and nothing is heard once it is over.
TEST_P(MediaPlayerTest, IsHeardThroughoutAtTheLevelOfTheSameSoundAsAWaveFile) {
    ASSERT_NO_FATAL_FAILURE(writeSine(path("level.wav"), 660.0, 1.5));
    ASSERT_NO_FATAL_FAILURE(writeSineMp3(path("level.mp3"), 660.0, 3.0));
    const auto sound = createDesktopSoundPlayer();
    const qsizetype waveStart = mark();
    sound->play(path("level.wav"));
    runFor(2000);
    const std::vector<double> wave = since(waveStart);
    const std::size_t waveOnset = onset(wave);
    ASSERT_LT(waveOnset + rate, wave.size()) << "the WAV file was not heard";
    const double reference = rms(std::span<const double>(wave).subspan(waveOnset + rate / 2, rate / 2));
    ASSERT_GT(reference, audible);

    const auto media = player();
    const qsizetype start = mark();
    ASSERT_NO_FATAL_FAILURE(openAndPlay(*media, path("level.mp3")));
    runFor(4000);
    const std::vector<double> heard = since(start);
    const std::size_t from = onset(heard);
    ASSERT_LT(from + rate * 7 / 2, heard.size()) << "the MP3 was not heard, or for too short a time";
    const auto played = std::span<const double>(heard);
    for (std::size_t at = from + rate / 10; at + rate / 4 <= from + rate * 29 / 10; at += rate / 4) {
        SCOPED_TRACE(testing::Message() << "at " << (at - from) * 1000 / rate << " ms");
        const auto quarter = played.subspan(at, rate / 4);
        EXPECT_NEAR(20.0 * std::log10(std::max(rms(quarter), 1e-9) / reference), 0.0, 1.0);
        EXPECT_GT(powerShare(quarter, 660.0, rate), 0.9);
    }
    EXPECT_LT(rms(played.subspan(from + rate * 33 / 10, rate / 5)), audible) << "heard past its end";
}

TEST_P(MediaPlayerTest, ALongAnnouncementIsStillHeardFiveSecondsOn) {
    ASSERT_NO_FATAL_FAILURE(writeSineMp3(path("long.mp3"), 523.0, 10.0));
    const auto media = player();
    ASSERT_NO_FATAL_FAILURE(openAndPlay(*media, path("long.mp3")));
    runFor(5000);
    const qsizetype start = mark();
    runFor(1000);
    const std::vector<double> sound = since(start);

    EXPECT_GT(rms(sound), audible) << "the announcement stopped";
    EXPECT_NEAR(dominantFrequency(sound, 200.0, 2000.0, rate), 523.0, 3.0);
}

TEST_P(MediaPlayerTest, OpeningAnotherFilePlaysOnlyThatOneAndCloseSilencesIt) {
    ASSERT_NO_FATAL_FAILURE(writeSineMp3(path("first.mp3"), 440.0, 10.0));
    ASSERT_NO_FATAL_FAILURE(writeSineMp3(path("second.mp3"), 880.0, 10.0));
    const auto media = player();
    ASSERT_NO_FATAL_FAILURE(openAndPlay(*media, path("first.mp3")));
    runFor(500);
    ASSERT_NO_FATAL_FAILURE(openAndPlay(*media, path("second.mp3")));
    const qsizetype start = mark();
    runFor(1000);
    const std::vector<double> sound = since(start);
    EXPECT_GT(powerShare(sound, 880.0, rate), 0.9);
    EXPECT_LT(powerShare(sound, 440.0, rate), 0.01) << "the first file still plays";

    media->close();
    runFor(300);
    const qsizetype closed = mark();
    runFor(500);
    EXPECT_LT(rms(since(closed)), audible) << "the file plays on after Close";
}

TEST_P(MediaPlayerTest, PlayStartsAgainFromTheBeginningAfterTheEnd) {
    ASSERT_NO_FATAL_FAILURE(writeSineMp3(path("short.mp3"), 440.0, 1.0));
    const auto media = player();
    ASSERT_NO_FATAL_FAILURE(openAndPlay(*media, path("short.mp3")));
    runFor(1500);
    media->play();
    const qsizetype start = mark();
    runFor(500);
    EXPECT_GT(rms(since(start)), audible);
}

TEST_P(MediaPlayerTest, AFileThatIsNoMediaFailsWithTheMediaSystemsText) {
    ASSERT_NO_FATAL_FAILURE(writeBytes(path("text.mp3"), "not a sound\n"));
    const struct {
        QString file;
        const char* message;
    } cases[] = {{path("text.mp3"), GetParam().noMediaText},
                 {path("missing.mp3"), GetParam().missingText},
                 {QString(), "No file name was given."}};
    const auto media = player();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        EXPECT_EQ(openAndWait(*media, c.file), QLatin1String(c.message));
        EXPECT_THROW(media->play(), MediaDeviceError);
    }
    // A failed file leaves nothing behind that spoils the next one.
    ASSERT_NO_FATAL_FAILURE(writeSineMp3(path("good.mp3"), 440.0, 1.0));
    EXPECT_EQ(openAndWait(*media, path("good.mp3")), QString());
}

// An open that a close or another open overtook is not answered: its answer would be taken for the next.
TEST_P(MediaPlayerTest, AnOpenOvertakenByCloseOrAnotherOpenIsNeverAnswered) {
    ASSERT_NO_FATAL_FAILURE(writeSineMp3(path("first.mp3"), 440.0, 1.0));
    ASSERT_NO_FATAL_FAILURE(writeBytes(path("text.mp3"), "not a sound\n"));
    const auto media = player();
    QSignalSpy opened(media.get(), &MediaPlayer::opened);
    QSignalSpy failed(media.get(), &MediaPlayer::failed);
    for (const char* file : {"first.mp3", "text.mp3"}) {
        SCOPED_TRACE(file);
        media->open(path(file));
        media->close();
        runFor(1500);
        EXPECT_EQ(opened.size() + failed.size(), 0);
    }

    media->open(path("text.mp3"));
    media->open(path("first.mp3"));
    EXPECT_TRUE(runUntil([&] { return !opened.isEmpty(); }, 10000));
    runFor(1000);
    EXPECT_EQ(opened.size(), 1);
    EXPECT_EQ(failed.size(), 0) << "the file overtaken was answered";
}

QIcon filledIcon(Qt::GlobalColor color) {
    QPixmap picture(16, 16);
    picture.fill(color);
    return QIcon(picture);
}

// Qt's icon reports what the desktop did with it; the program hears clicks only, and from the event loop.
TEST(TrayIconTest, ClicksArePostedAndAShownIconStaysAsItIs) {
    QtTrayIcon tray;
    ASSERT_TRUE(tray.show(filledIcon(Qt::green), QStringLiteral("first")));
    EXPECT_FALSE(tray.show(filledIcon(Qt::red), QStringLiteral("second")));
    auto* icon = tray.findChild<QSystemTrayIcon*>();
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->toolTip(), QStringLiteral("first"));
    // A pixel in the middle of the filled icon tells the green one from the red one that was
    // refused.
    EXPECT_EQ(icon->icon().pixmap(16, 16).toImage().pixelColor(8, 8), QColor(Qt::green));

    std::vector<TrayIcon::Click> clicks;
    QObject::connect(&tray, &TrayIcon::activated, [&](TrayIcon::Click click) { clicks.push_back(click); });
    // Five reasons but four clicks: Unknown must be dropped, and the others must arrive in the
    // order they were sent.
    for (const auto reason : {QSystemTrayIcon::Trigger, QSystemTrayIcon::Unknown, QSystemTrayIcon::Context,
                              QSystemTrayIcon::DoubleClick, QSystemTrayIcon::MiddleClick}) {
        // Emitting the signal runs the tray's own handler at once, while anything that handler
        // posts waits for processEvents() below.
        Q_EMIT icon->activated(reason);
    }
    EXPECT_TRUE(clicks.empty()) << "a click reached the program inside the icon's own event";
    QCoreApplication::processEvents();
    EXPECT_EQ(clicks, (std::vector{TrayIcon::Click::Left, TrayIcon::Click::Right, TrayIcon::Click::Double,
                                   TrayIcon::Click::Middle}));

    EXPECT_TRUE(tray.hide());
    // No event loop has run since hide(), so the icon must be gone at once and not by a later
    // deletion. The pointer icon is not to be used from here on.
    EXPECT_FALSE(tray.findChild<QSystemTrayIcon*>());
    EXPECT_FALSE(tray.hide()) << "nothing left to take away";
    EXPECT_TRUE(tray.show(filledIcon(Qt::red), QStringLiteral("second")));
    EXPECT_EQ(tray.findChild<QSystemTrayIcon*>()->toolTip(), QStringLiteral("second"));
}

// Waits for the view's page, as loaded, to give its text.
QString pageText(QtWebView& view) {
    auto* engine = view.findChild<QWebEngineView*>();
    if (engine == nullptr) {
        return {};
    }
    QString text;
    QEventLoop loop;
    // Bound to the loop, so the timer is dropped with it when the text comes first.
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    engine->page()->toPlainText([&](const QString& plain) {
        text = plain;
        loop.quit();
    });
    // The text comes back through the event loop, so a blocked thread would never receive it.
    // After 10 s without an answer the wait ends and the text is still empty.
    loop.exec();
    return text;
}

class WebViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_view.resize(400, 300);
        m_view.show();
    }
    // Navigates and waits for the outcome; false when the engine never reports one.
    bool load(const QUrl& address) {
        QSignalSpy finished(&m_view, &WebView::loadFinished);
        m_view.navigate(address);
        // wait() counts only a signal that comes while it waits, so navigate() must report the
        // outcome later, through the event loop, and not before it returns.
        if (!finished.wait(30000)) {
            return false;
        }
        m_ok = finished.takeFirst().at(0).toBool();
        return true;
    }

    QTemporaryDir m_dir;
    // Declared after m_dir and so destroyed before it, while the directory of the page still
    // exists.
    QtWebView m_view;
    // The outcome of the last load() that returned true; when load() returns false it keeps its
    // earlier value.
    bool m_ok = false;
};

TEST_F(WebViewTest, ShowsALocalPage) {
    const QString page = m_dir.filePath(QStringLiteral("page.html"));
    ASSERT_NO_FATAL_FAILURE(writeBytes(
        page,
        "<html><head><title>Timetable</title></head><body><p>Period one: Mathematics</p></body></html>"));
    ASSERT_TRUE(load(QUrl::fromLocalFile(page)))
        << "the web engine did not finish loading (QtWebEngineProcess)";
    EXPECT_TRUE(m_ok);
    EXPECT_EQ(m_view.findChild<QWebEngineView*>()->title(), QStringLiteral("Timetable"));
    // The text is the body's alone, without the tags or the title, which is checked separately
    // above.
    EXPECT_EQ(pageText(m_view), QStringLiteral("Period one: Mathematics"));
}

TEST_F(WebViewTest, ReportsAPageThatCannotBeLoaded) {
    ASSERT_TRUE(load(QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("missing.html")))))
        << "the web engine did not finish loading (QtWebEngineProcess)";
    // The file was never written. load() still returns true, because the engine did report an
    // outcome, and m_ok carries the failure.
    EXPECT_FALSE(m_ok);
}

} // namespace

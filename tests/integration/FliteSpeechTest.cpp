// Speech made with the flite library itself and heard on a PulseAudio stream of its own, at the null
// sink's monitor: the text from its first word on, answered once its last sample was heard, sounding as
// Qt's flite engine spoke it (which speaks in a process of its own here, since the two share the
// library's voices), cut off by a new text or by letting the voice go, and a voice that is not installed.
#include "FliteSpeech.h"
#include "AlignedSecondTimer.h"
#include "AudioCapture.h"
#include "Bell.h"
#include "DesktopSound.h"
#include "FakeMediaPlayer.h"
#include "PlainEventLoop.h"
#include "RunningClock.h"
#include "SignalMeasures.h"
#include "SoundFiles.h"

#include "support/QtPrinters.h"
#include "support/TempStore.h"

#include <QApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

namespace {

constexpr int rate = AudioCapture::sampleRate;
constexpr std::size_t window = rate / 100;

QString str(const char* text) {
    return QString::fromUtf8(text);
}

// One recording for the whole run, since each start waits up to two seconds for the idle sink.
class SinkRecording : public ::testing::Environment {
public:
    void SetUp() override { error = capture.start(); }
    void TearDown() override { capture.stop(); }

    AudioCapture capture;
    QString error;
};

SinkRecording* const recording =
    static_cast<SinkRecording*>(::testing::AddGlobalTestEnvironment(new SinkRecording));

class Heard : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(recording->error.isEmpty()) << recording->error.toStdString(); }
    static qsizetype mark() { return recording->capture.position(); }
    static std::vector<double> since(qsizetype position) { return recording->capture.samplesSince(position); }
};

// What a voice answered to one text: an empty text once spoken, else the reason or what went wrong.
QString speakAndWait(Voice& voice, const QString& text) {
    QSignalSpy spoken(&voice, &Voice::spoken);
    QSignalSpy failed(&voice, &Voice::failed);
    voice.speak(text);
    if (!spoken.isEmpty() || !failed.isEmpty()) {
        return str("answered inside speak()");
    }
    if (!runUntil([&] { return !spoken.isEmpty() || !failed.isEmpty(); }, 20000)) {
        return str("no answer");
    }
    if (spoken.size() + failed.size() != 1) {
        return str("answered more than once");
    }
    return failed.isEmpty() ? QString() : failed.first().at(0).toString();
}

// The windows of 10 ms at or above the audible level, by index from the start of the samples.
std::vector<std::size_t> audibleWindows(const std::vector<double>& samples) {
    std::vector<std::size_t> windows;
    for (std::size_t i = 0; i + window <= samples.size(); i += window) {
        if (rms(std::span<const double>(samples).subspan(i, window)) >= audible) {
            windows.push_back(i / window);
        }
    }
    return windows;
}

// How a spoken text sounds: how long from its first audible window to its last, its level over that
// span, and the median fundamental of its voiced frames (by autocorrelation, 70 to 400 Hz).
struct Voicing {
    double seconds = 0;
    double decibels = -200;
    double pitchHz = 0;
};

double framePitch(std::span<const double> frame) {
    double energy = 0;
    for (const double x : frame) {
        energy += x * x;
    }
    double best = 0;
    std::size_t bestLag = 0;
    for (std::size_t lag = rate / 400; lag <= rate / 70; ++lag) {
        double sum = 0;
        for (std::size_t j = 0; j + lag < frame.size(); ++j) {
            sum += frame[j] * frame[j + lag];
        }
        if (sum / energy > best) {
            best = sum / energy;
            bestLag = lag;
        }
    }
    // Weakly periodic frames are unvoiced.
    return best > 0.5 ? double(rate) / double(bestLag) : 0;
}

Voicing voicing(const std::vector<double>& samples) {
    const std::vector<std::size_t> windows = audibleWindows(samples);
    Voicing measured;
    if (windows.empty()) {
        return measured;
    }
    const auto span = std::span<const double>(samples).subspan(
        windows.front() * window, (windows.back() + 1 - windows.front()) * window);
    measured.seconds = double(span.size()) / rate;
    measured.decibels = 20 * std::log10(rms(span));
    std::vector<double> pitches;
    const std::size_t frame = rate * 40 / 1000;
    for (std::size_t i = 0; i + frame <= span.size(); i += frame / 2) {
        const auto part = span.subspan(i, frame);
        if (rms(part) >= 3 * audible) {
            if (const double pitch = framePitch(part); pitch > 0) {
                pitches.push_back(pitch);
            }
        }
    }
    if (!pitches.empty()) {
        std::nth_element(pitches.begin(), pitches.begin() + std::ptrdiff_t(pitches.size() / 2),
                         pitches.end());
        measured.pitchHz = pitches[pitches.size() / 2];
    }
    return measured;
}

using SpokenText = Heard;

TEST_F(SpokenText, IsHeardFromItsFirstWordOnAndAnsweredOnceItsLastWasHeard) {
    FliteSpeech speech;
    const std::unique_ptr<Voice> voice = speech.createVoice();
    int fired = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&fired] { ++fired; });
    timer.start(10);

    const qsizetype start = mark();
    EXPECT_EQ(speakAndWait(*voice, str("Assembly")), QString());
    const qsizetype answered = mark();
    EXPECT_GT(fired, 20) << "the event loop stood still while the text was spoken";
    runFor(400);
    const std::vector<double> heard = since(start);

    // The sink is silent to the last bit until a stream plays into it: its first sound is the voice's.
    const auto firstSound = std::find_if(heard.begin(), heard.end(), [](double x) { return x != 0.0; });
    ASSERT_NE(firstSound, heard.end()) << "nothing was heard";
    const std::vector<std::size_t> windows = audibleWindows(heard);
    ASSERT_FALSE(windows.empty());
    const double silenceMs =
        (double(windows.front() * window) - double(firstSound - heard.begin())) * 1000 / rate;
    // flite's voice opens "Assembly" with 250 ms of silence, which is not played.
    EXPECT_LT(silenceMs, 40.0) << "the voice's silence came first";
    const double spokenMs = double(windows.size() * window) * 1000 / rate;
    EXPECT_GT(spokenMs, 400.0) << "only part of the word was heard";
    const std::size_t answerAt = static_cast<std::size_t>(answered - start);
    EXPECT_LE(windows.back() * window, answerAt) << "spoken() came before the last of the word was heard";
    // Past what may still be on its way through the sound server, the voice has fallen silent.
    const std::size_t settled = answerAt + rate / 10;
    ASSERT_GT(heard.size(), settled);
    EXPECT_LT(rms(std::span<const double>(heard).subspan(settled)), audible) << "spoken() came too early";
}

// Qt's flite engine, as the bell spoke before, in a process of its own; the same text through ours.
TEST_F(SpokenText, SoundsAsQtsFliteEngineSpokeIt) {
    const QString text = str("Mathematics lesson begins");
    qsizetype start = mark();
    QProcess qt;
    qt.start(qEnvironmentVariable("VESMORA_TEST_DIR") + str("/qt-speaker"), {text});
    ASSERT_TRUE(qt.waitForFinished(30000));
    ASSERT_EQ(qt.exitCode(), 0) << qt.readAllStandardError().toStdString();
    runFor(300);
    const Voicing before = voicing(since(start));

    FliteSpeech speech;
    const std::unique_ptr<Voice> voice = speech.createVoice();
    start = mark();
    ASSERT_EQ(speakAndWait(*voice, text), QString());
    runFor(300);
    const Voicing now = voicing(since(start));

    ASSERT_GT(before.seconds, 1.0) << "Qt's engine was not heard";
    // The other voices of flite speak this text 4 to 15 % faster or slower, 2 to 4 dB apart, or lower.
    EXPECT_NEAR(now.seconds, before.seconds, before.seconds * 0.03) << "spoken at another rate";
    EXPECT_NEAR(now.decibels, before.decibels, 1.0) << "spoken at another level";
    EXPECT_NEAR(now.pitchHz, before.pitchHz, before.pitchHz * 0.05) << "spoken at another pitch";
}

struct CutCase {
    const char* name;
    // Cuts the voice off while it speaks: a new text, or the voice let go.
    bool newText;
};

void PrintTo(const CutCase& cut, std::ostream* out) {
    *out << cut.name;
}

class CutOff : public Heard, public ::testing::WithParamInterface<CutCase> {};

TEST_P(CutOff, SilencesTheTextAtOnceWithoutAnAnswerForIt) {
    FliteSpeech speech;
    std::unique_ptr<Voice> voice = speech.createVoice();
    QSignalSpy spoken(voice.get(), &Voice::spoken);
    QSignalSpy failed(voice.get(), &Voice::failed);
    voice->speak(str("The school day is over, please go home safely and come back tomorrow at seven"));
    const qsizetype start = mark();
    ASSERT_TRUE(runUntil([&] { return rms(since(start)) > audible; }, 3000)) << "the text was never heard";
    runFor(300);

    if (GetParam().newText) {
        EXPECT_EQ(speakAndWait(*voice, str("Assembly")), QString());
        EXPECT_EQ(spoken.size(), 1) << "the text cut off was answered too";
    } else {
        voice.reset();
    }
    runFor(200);
    const qsizetype after = mark();
    runFor(1000);
    EXPECT_LT(rms(since(after)), audible) << "the text cut off goes on";
    if (voice) {
        EXPECT_EQ(spoken.size(), 1);
        EXPECT_EQ(failed.size(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Ways, CutOff,
                         ::testing::Values(CutCase{"ByANewText", true},
                                           CutCase{"ByLettingTheVoiceGo", false}),
                         [](const auto& info) { return std::string(info.param.name); });

using MissingVoice = Heard;

const QString missingVoice = str("cmu_us_nosuch");

TEST_F(MissingVoice, FailsEveryTextWithTheReasonAndNothingIsHeard) {
    FliteSpeech speech(missingVoice);
    const qsizetype start = mark();
    for (const char* text : {"Assembly", "Lunch break begins"}) {
        SCOPED_TRACE(text);
        const std::unique_ptr<Voice> voice = speech.createVoice();
        const QString reason = speakAndWait(*voice, str(text));
        EXPECT_TRUE(reason.startsWith(str("The speech voice cmu_us_nosuch is not installed: ")))
            << reason.toStdString();
    }
    runFor(200);
    EXPECT_LT(rms(since(start)), audible);
}

// The bell rings on: both tones a second apart, as without speech, and the history says why it was silent.
TEST_F(MissingVoice, LeavesTheAnnouncementSilentAndTheRingGoesOnWithTheReasonInTheHistory) {
    TempStore store;
    ASSERT_NO_FATAL_FAILURE(writeSine(store.dir() + str("low.wav"), 440.0, 1.0));
    ASSERT_NO_FATAL_FAILURE(writeSine(store.dir() + str("high.wav"), 880.0, 1.0));
    store.exec(str("INSERT INTO jadual (TheDay, SesStart, Activity, Tone1, Media, Tone2) "
                   "VALUES ('MON', '08:00:00', 'Assembly in the hall', 'low', 'T', 'high')"));
    RunningClock clock(QDateTime(QDate(2026, 12, 14), QTime(7, 59, 59)));
    const std::unique_ptr<SoundPlayer> sound = createDesktopSoundPlayer();
    Journal journal;
    FakeMediaPlayer media(journal);
    FliteSpeech speech(missingVoice);
    Bell bell(clock, *sound, media, speech, ProgramFolders::portable(store.dir()), TempStore::password());
    bool over = false;
    QObject::connect(&bell, &Bell::ringOver, [&over] { over = true; });
    bell.start();
    bell.secondTimer().stop();

    const qsizetype start = mark();
    clock.set(QDateTime(QDate(2026, 12, 14), QTime(8, 0)));
    bell.tick();
    ASSERT_TRUE(runUntil([&] { return over; }, 10000)) << "the ring never ended";
    runFor(300);
    const std::vector<double> heard = since(start);

    ASSERT_GT(heard.size(), std::size_t(rate * 2));
    EXPECT_NEAR(
        dominantFrequency(std::span<const double>(heard).subspan(rate / 10, rate / 2), 200.0, 2000.0, rate),
        440.0, 3.0)
        << "no opening tone";
    // The closing tone a second after the opening one: no voice lies between them.
    EXPECT_NEAR(dominantFrequency(std::span<const double>(heard).subspan(rate * 13 / 10, rate / 2), 200.0,
                                  2000.0, rate),
                880.0, 3.0)
        << "no closing tone";
    const std::vector<RingRecord> history = bell.store().history();
    ASSERT_FALSE(history.empty());
    EXPECT_EQ(history.front().outcome, RingOutcome::kRang);
    EXPECT_TRUE(history.front().detail.contains(
        str("error: speech: The speech voice cmu_us_nosuch is not installed")))
        << history.front().detail.toStdString();
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

// A voice's samples as they are made: where the sound begins once the voice's leading silence is left
// out, and a reader that waits for what is still being made.
#include "SpeechSamples.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

constexpr int rate = 16000;
// The first sample that reaches the audible level, and the one just below it.
constexpr short audibleSample = 185;
constexpr short pauseSample = 180;

std::vector<float> readAll(SampleSource& source) {
    std::vector<float> all;
    float buffer[100];
    for (qint64 read = 0; (read = source.read(buffer, 100)) > 0;) {
        all.insert(all.end(), buffer, buffer + read);
    }
    return all;
}

struct BeginCase {
    const char* name;
    // Pause samples before the first audible one.
    int pause;
    // Samples in the one piece the voice hands over at a time.
    int piece;
    // Where the sound begins, in samples from the start.
    int begin;
};

void PrintTo(const BeginCase& c, std::ostream* out) {
    *out << c.name;
}

class Begin : public ::testing::TestWithParam<BeginCase> {};

TEST_P(Begin, SoundBeginsTenMillisecondsBeforeItsFirstAudibleSample) {
    const BeginCase& c = GetParam();
    std::vector<short> made(static_cast<std::size_t>(c.pause), pauseSample);
    made.push_back(audibleSample);
    made.resize(made.size() + 50, -20000);
    const auto samples = std::make_shared<SpeechSamples>();
    bool becameAudible = false;
    int times = 0;
    for (std::size_t at = 0; at < made.size(); at += static_cast<std::size_t>(c.piece)) {
        const int count = std::min(c.piece, static_cast<int>(made.size() - at));
        if (samples->append(made.data() + at, count, rate)) {
            becameAudible = true;
            ++times;
        }
    }
    samples->finish();
    ASSERT_TRUE(becameAudible);
    EXPECT_EQ(times, 1) << "told audible more than once";

    const std::unique_ptr<SampleSource> source = samples->source();
    EXPECT_EQ(source->sampleRate(), rate);
    EXPECT_EQ(source->channels(), 1);
    const std::vector<float> heard = readAll(*source);
    ASSERT_EQ(heard.size(), made.size() - static_cast<std::size_t>(c.begin));
    EXPECT_FLOAT_EQ(heard.front(), made[static_cast<std::size_t>(c.begin)] / 32768.0f);
    EXPECT_FLOAT_EQ(heard.back(), -20000 / 32768.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Begin,
    ::testing::Values(BeginCase{"AfterALongPause", 4000, 256, 4000 - 160},
                      BeginCase{"ThePauseAndTheVoiceInOnePiece", 4000, 10000, 4000 - 160},
                      BeginCase{"ThePauseShorterThanTheLead", 100, 256, 0}, BeginCase{"NoPause", 0, 256, 0},
                      BeginCase{"OneSampleAtATime", 300, 1, 300 - 160}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SpeechSamples, APauseAloneNeverBecomesAudible) {
    const std::vector<short> pause(8000, -pauseSample);
    SpeechSamples samples;
    EXPECT_FALSE(samples.append(pause.data(), static_cast<int>(pause.size()), rate));
    samples.finish();
    EXPECT_FALSE(samples.audible());
    EXPECT_EQ(samples.failure(), QString());
}

TEST(SpeechSamples, TheReaderWaitsForWhatIsStillBeingMadeAndEndsWithTheText) {
    const auto samples = std::make_shared<SpeechSamples>();
    const std::vector<short> piece(500, 1000);
    ASSERT_TRUE(samples->append(piece.data(), 500, rate));
    const std::unique_ptr<SampleSource> source = samples->source();
    std::vector<float> heard;
    std::thread reader([&] { heard = readAll(*source); });
    for (int i = 0; i < 20; ++i) {
        samples->append(piece.data(), 500, rate);
        std::this_thread::yield();
    }
    samples->finish(QStringLiteral("Speech synthesizing failure."));
    reader.join();
    EXPECT_EQ(heard.size(), 21u * 500u);
    EXPECT_EQ(samples->failure(), QStringLiteral("Speech synthesizing failure."));
}

TEST(SpeechSamples, ACancelEndsAReaderWaitingForMore) {
    const auto samples = std::make_shared<SpeechSamples>();
    const std::vector<short> piece(50, 1000);
    ASSERT_TRUE(samples->append(piece.data(), 50, rate));
    const std::unique_ptr<SampleSource> source = samples->source();
    qint64 read = -1;
    // More than has been made: the read waits until the cancel.
    std::thread reader([&] {
        float buffer[100];
        read = source->read(buffer, 100);
    });
    samples->cancel();
    reader.join();
    EXPECT_EQ(read, 0);
    EXPECT_TRUE(samples->cancelled());
}

} // namespace

// The real voice on Qt's speech service, driven through an engine that acts as each test tells it: which
// voices it tries and in what order, what it answers, and that it never answers inside speak().
#include "PlainEventLoop.h"
#include "QtVoice.h"
#include "ScriptedSpeech.h"

#include "support/QtPrinters.h"

#include <QSignalSpy>
#include <QTextToSpeech>
#include <QtPlugin>

#include <gtest/gtest.h>

#include <memory>

Q_IMPORT_PLUGIN(ScriptedSpeechPlugin)

namespace {

using ScriptedSpeech::Act;

QString str(const char* text) {
    return QString::fromUtf8(text);
}

std::unique_ptr<QTextToSpeech> scriptedEngine() {
    return std::make_unique<QTextToSpeech>(ScriptedSpeech::engineName);
}

// What one speak() came to.
struct Outcome {
    int spoken = 0;
    QStringList failures;
    // Signals that came before speak() returned.
    int inside = 0;
};

Outcome speakAndWait(Voice& voice, const QString& text, int timeoutMs = 5000) {
    QSignalSpy spoken(&voice, &Voice::spoken);
    QSignalSpy failed(&voice, &Voice::failed);
    voice.speak(text);
    Outcome outcome;
    outcome.inside = int(spoken.size() + failed.size());
    if (!runUntil([&] { return !spoken.isEmpty() || !failed.isEmpty(); }, timeoutMs)) {
        outcome.failures << QStringLiteral("no answer");
        return outcome;
    }
    // A second answer would come right behind the first.
    runFor(200);
    outcome.spoken = int(spoken.size());
    for (const QList<QVariant>& arguments : std::as_const(failed)) {
        outcome.failures << arguments.at(0).toString();
    }
    return outcome;
}

struct VoiceCase {
    const char* name;
    ScriptedSpeech::Script script;
    // The voice that spoke last, of an earlier voice of the same speech service.
    const char* spokeLast;
    bool spoken;
    const char* failure;
    QStringList asked;
    const char* spokeLastAfter;
};

class VoiceOrder : public ::testing::TestWithParam<VoiceCase> {};

TEST_P(VoiceOrder, TriesTheVoiceThatSpokeLastThenTheDefaultThenTheRestEachOnAFreshEngine) {
    const VoiceCase& c = GetParam();
    ScriptedSpeech::play(c.script);
    auto spokeLast = std::make_shared<QString>(str(c.spokeLast));
    QtVoice voice(scriptedEngine(), scriptedEngine, spokeLast);

    const Outcome outcome = speakAndWait(voice, str("Assembly"));

    EXPECT_EQ(outcome.inside, 0) << "answered inside speak()";
    EXPECT_EQ(outcome.spoken, c.spoken ? 1 : 0);
    EXPECT_EQ(outcome.failures, c.failure ? QStringList{str(c.failure)} : QStringList());
    EXPECT_EQ(ScriptedSpeech::log(), c.asked);
    EXPECT_EQ(*spokeLast, str(c.spokeLastAfter));
}

using Script = ScriptedSpeech::Script;
const QStringList threeVoices{str("kal"), str("awb"), str("slt")};

INSTANTIATE_TEST_SUITE_P(
    Cases, VoiceOrder,
    ::testing::Values(
        VoiceCase{"TheDefaultSpeaks",
                  Script{threeVoices, {}, {}},
                  "",
                  true,
                  nullptr,
                  {str("1 kal: Assembly")},
                  "kal"},
        VoiceCase{"AFailedVoiceIsFollowedByTheNextOnANewEngine",
                  Script{threeVoices, {{str("kal"), Act::Fail}}, {}},
                  "",
                  true,
                  nullptr,
                  {str("1 kal: Assembly"), str("1 stop"), str("1 gone"), str("2 awb: Assembly")},
                  "awb"},
        VoiceCase{"AFailedEngineThatNeverReportsItsEndIsLetGoAllTheSame",
                  Script{threeVoices, {{str("kal"), Act::FailWithoutEnd}}, {}},
                  "",
                  true,
                  nullptr,
                  {str("1 kal: Assembly"), str("1 stop"), str("1 gone"), str("2 awb: Assembly")},
                  "awb"},
        VoiceCase{"TheVoiceThatSpokeLastGoesFirst",
                  Script{threeVoices, {{str("kal"), Act::Fail}}, {}},
                  "slt",
                  true,
                  nullptr,
                  {str("1 slt: Assembly")},
                  "slt"},
        VoiceCase{"TheDefaultComesBeforeTheOthers",
                  Script{threeVoices, {{str("awb"), Act::Fail}, {str("slt"), Act::Fail}}, str("slt")},
                  "awb",
                  true,
                  nullptr,
                  {str("1 awb: Assembly"), str("1 stop"), str("1 gone"), str("2 slt: Assembly"),
                   str("2 stop"), str("2 gone"), str("3 kal: Assembly")},
                  "kal"},
        VoiceCase{"EveryVoiceFailingGivesTheFirstReason",
                  Script{threeVoices,
                         {{str("kal"), Act::Fail}, {str("awb"), Act::Fail}, {str("slt"), Act::Fail}},
                         {}},
                  "",
                  false,
                  "kal cannot say it",
                  {str("1 kal: Assembly"), str("1 stop"), str("1 gone"), str("2 awb: Assembly"),
                   str("2 stop"), str("2 gone"), str("3 slt: Assembly")},
                  ""}),
    [](const ::testing::TestParamInfo<VoiceCase>& info) { return std::string(info.param.name); });

// A stuck engine is stopped once its limit has passed; no other voice is tried, since it would only be
// stuck as long, and the next text is spoken on a fresh engine.
TEST(StuckVoice, AnEngineThatNeverStartsOrNeverEndsIsStoppedAndSaysWhich) {
    const struct {
        Act act;
        const char* failure;
        int waitMs;
    } cases[] = {
        {Act::NeverStart, "The text-to-speech engine did not start speaking.", 8000},
        // Ten seconds and a quarter of one per character.
        {Act::NeverEnd, "The text-to-speech engine did not finish speaking.", 15000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.failure);
        ScriptedSpeech::play(Script{threeVoices, {{str("Assembly"), c.act}}, {}});
        QtVoice voice(scriptedEngine(), scriptedEngine, std::make_shared<QString>());
        const Outcome stuck = speakAndWait(voice, str("Assembly"), c.waitMs);
        EXPECT_EQ(stuck.spoken, 0);
        EXPECT_EQ(stuck.failures, QStringList{str(c.failure)});

        EXPECT_EQ(speakAndWait(voice, str("Lunch")).spoken, 1);
        EXPECT_EQ(ScriptedSpeech::log(), (QStringList{str("1 kal: Assembly"), str("1 stop"), str("1 stop"),
                                                      str("1 gone"), str("2 kal: Lunch")}));
    }
}

TEST(VoiceAnswers, BlankTextIsSpokenWithoutTheEngineAndANewTextCutsTheOneBeingSpoken) {
    ScriptedSpeech::play(Script{threeVoices, {{str("Assembly"), Act::NeverEnd}}, {}});
    QtVoice voice(scriptedEngine(), scriptedEngine, std::make_shared<QString>());
    for (const char* blank : {"", "  \t"}) {
        const Outcome outcome = speakAndWait(voice, str(blank));
        EXPECT_EQ(outcome.inside, 0);
        EXPECT_EQ(outcome.spoken, 1);
        EXPECT_EQ(outcome.failures, QStringList());
    }
    EXPECT_EQ(ScriptedSpeech::log(), QStringList());

    QSignalSpy spoken(&voice, &Voice::spoken);
    QSignalSpy failed(&voice, &Voice::failed);
    voice.speak(str("Assembly"));
    runFor(200);
    voice.speak(str("Lunch"));
    EXPECT_TRUE(runUntil([&] { return !spoken.isEmpty(); }, 5000));
    runFor(200);
    EXPECT_EQ(spoken.size(), 1) << "the text cut off was answered too";
    EXPECT_EQ(failed.size(), 0);
    // The engine stopped in the middle is not spoken on again.
    EXPECT_EQ(ScriptedSpeech::log(), (QStringList{str("1 kal: Assembly"), str("1 stop"), str("1 stop"),
                                                  str("1 gone"), str("2 kal: Lunch")}));
}

// An engine that could not be made at all fails each text with the speech service's text, and is
// replaced before the next one.
TEST(VoiceAnswers, AMissingEngineFailsWithItsTextAndAFreshOneSpeaksTheNextText) {
    ScriptedSpeech::play(Script{threeVoices, {}, {}});
    QtVoice voice(std::make_unique<QTextToSpeech>(str("no-such-engine")), scriptedEngine,
                  std::make_shared<QString>());
    const Outcome missing = speakAndWait(voice, str("Assembly"));
    EXPECT_EQ(missing.inside, 0);
    EXPECT_EQ(missing.spoken, 0);
    EXPECT_EQ(missing.failures, QStringList{str("Text to speech engine not initialized")});

    const Outcome next = speakAndWait(voice, str("Lunch"));
    EXPECT_EQ(next.spoken, 1);
    EXPECT_EQ(ScriptedSpeech::log(), QStringList{str("1 kal: Lunch")});
}

} // namespace

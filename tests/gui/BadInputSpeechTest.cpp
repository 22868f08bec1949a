// The real speech engine on activities in other scripts than English: it speaks them or says it
// cannot, and is ready for the next announcement either way.
#include "QtSpeech.h"

#include <QSignalSpy>

#include <iostream>

#include <gtest/gtest.h>

namespace {

// The voice's answer: empty once spoken, the reason when it failed; nullopt when it never answered.
std::optional<QString> speak(QtSpeech& speech, const QString& text) {
    std::unique_ptr<Voice> voice;
    try {
        voice = speech.createVoice();
    } catch (const SpeechError& error) {
        return error.message();
    }
    QSignalSpy spoken(voice.get(), &Voice::spoken);
    QSignalSpy failed(voice.get(), &Voice::failed);
    voice->speak(text);
    // Far beyond any voice's own limit: a voice that never answers fails here.
    for (int i = 0; i < 600 && spoken.isEmpty() && failed.isEmpty(); ++i) {
        spoken.wait(100);
    }
    if (!failed.isEmpty()) {
        return failed.first().first().toString();
    }
    return spoken.isEmpty() ? std::nullopt : std::optional<QString>(QString());
}

TEST(ForeignSpeechTest, TextsInOtherScriptsReturnAndTheVoiceSpeaksOnAfterThem) {
    QtSpeech speech;
    for (const char* text : {"Pelajaran Bahasa — ünïcödé 数学 😀 درس الرياضيات", "数学", "😀😀😀",
                             "\u202Eدرس الرياضيات\u202C", "עברית"}) {
        SCOPED_TRACE(text);
        const std::optional<QString> foreign = speak(speech, QString::fromUtf8(text));
        ASSERT_TRUE(foreign) << "the voice answers, spoken or not";
        if (!foreign->isEmpty()) {
            // Refusing a text is allowed; crashing or hanging on it is not.
            std::cout << "not spoken: " << foreign->toStdString() << '\n';
        }
        const std::optional<QString> after = speak(speech, QStringLiteral("Mathematics"));
        EXPECT_EQ(after, QString()) << "the engine no longer speaks after it";
    }
}

} // namespace

// The real speech engine on activities in other scripts than English: it speaks them or says it
// cannot, and is ready for the next announcement either way.
#include "QtSpeech.h"

#include <iostream>

#include <gtest/gtest.h>

namespace {

TEST(ForeignSpeechTest, TextsInOtherScriptsReturnAndTheVoiceSpeaksOnAfterThem) {
    QtSpeech speech;
    for (const char* text : {"Pelajaran Bahasa — ünïcödé 数学 😀 درس الرياضيات", "数学", "😀😀😀",
                             "\u202Eدرس الرياضيات\u202C", "עברית"}) {
        SCOPED_TRACE(text);
        try {
            speech.createVoice()->speak(QString::fromUtf8(text));
        } catch (const SpeechError& error) {
            // Refusing a text is allowed; crashing or hanging on it is not.
            std::cout << "not spoken: " << error.what() << '\n';
        }
        try {
            speech.createVoice()->speak(QStringLiteral("Mathematics"));
        } catch (const SpeechError& error) {
            ADD_FAILURE() << "the engine no longer speaks after it: " << error.what();
        }
    }
}

} // namespace

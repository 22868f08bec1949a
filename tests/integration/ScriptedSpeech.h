#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// A text-to-speech engine that acts as told, voice by voice, for the tests of the real voice on Qt's
// speech service: linked into the test as a plugin of Qt's own kind, under the name "vesmora-scripted".
namespace ScriptedSpeech {

inline const QString engineName = QStringLiteral("vesmora-scripted");

enum class Act {
    // Speaking, then Ready a moment later.
    Speak,
    // Speaking, then an error with the reason "<voice> cannot say it", and Ready late, as Qt's flite
    // engine reports a failure's end in among the next text's states.
    Fail,
    // Speaking, then an error with that reason, and nothing after it.
    FailWithoutEnd,
    // Never leaves Ready.
    NeverStart,
    // Speaking, and never Ready.
    NeverEnd,
};

// The engines' voices, in the order they list them; the engine's default voice is the first unless
// defaultVoice names another. An act is found by the text first, then by the voice; Speak when neither.
struct Script {
    QStringList voices;
    QHash<QString, Act> acts;
    QString defaultVoice;
};

// Replaces the script and forgets what happened under the last one; engines are numbered from 1 again.
void play(const Script& script);
// What the engines were asked since, each as "<engine number> <voice>: <text>", "<engine number> stop" or,
// when it was let go, "<engine number> gone". Qt stops an engine as it lets it go.
QStringList log();

} // namespace ScriptedSpeech

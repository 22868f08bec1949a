#pragma once

#include "Speech.h"

#include <QList>
#include <QString>
#include <QTimer>
#include <QVoice>

#include <functional>
#include <memory>

class QTextToSpeech;

// A voice on Qt's text-to-speech engine. speak() returns at once, and spoken() or failed() always comes
// later from the event loop, never inside speak(); blank text is answered with spoken(), queued too.
// Letting the voice go stops its text.
class QtVoice : public Voice {
    Q_OBJECT

public:
    using EngineFactory = std::function<std::unique_ptr<QTextToSpeech>()>;
    using EngineRelease = std::function<void(std::unique_ptr<QTextToSpeech>)>;

    // voiceThatSpoke names the engine voice to try first, and is set to the one that speaks; a voice
    // tried after a failure speaks on an engine of its own from newEngine. An engine the voice is done
    // with goes to letGo, once it has ended its text; without one it is deleted then.
    QtVoice(std::unique_ptr<QTextToSpeech> engine, EngineFactory newEngine,
            std::shared_ptr<QString> voiceThatSpoke, EngineRelease letGo = {}, QObject* parent = nullptr);
    ~QtVoice() override;

    // A text still being spoken is cut off, without a signal of its own.
    void speak(const QString& text) override;

private:
    void start(const QString& text);
    // A fresh engine in place of the current one; false when it cannot speak either.
    bool renewEngine();
    void tryVoice();
    void listen();
    void forgetEngine();
    void engineFailed(const QString& reason);
    // The engine's text is over, however it ended; the voice goes on from the event loop.
    void engineEnded();
    void settle();
    // Stops the engine, and runs next once it has ended its text or the grace for that has passed.
    void retire(std::function<void()> next);
    void finishRetiring();
    void answer(bool spoken, const QString& reason = QString());
    // Runs the step from the event loop, unless another text or attempt began first.
    void later(std::function<void()> step);

    EngineFactory m_newEngine;
    EngineRelease m_letGo;
    std::unique_ptr<QTextToSpeech> m_engine;
    std::shared_ptr<QString> m_voiceThatSpoke;
    // The engine failed or was stopped: its late reports would spoil the next text on it.
    bool m_engineSpoiled = false;

    QString m_text;
    QList<QVoice> m_voices;
    qsizetype m_voiceIndex = 0;
    QString m_firstFailure;
    // A text is under way, or the engine is being stopped.
    bool m_busy = false;
    bool m_started = false;
    bool m_failed = false;
    bool m_ending = false;
    QString m_failure;
    bool m_retiring = false;
    std::function<void()> m_afterRetiring;
    // Bumped by every text and every attempt, so that what was queued for an earlier one is dropped.
    quint64 m_generation = 0;
    QTimer m_startLimit;
    QTimer m_limit;
    QTimer m_endGrace;
};

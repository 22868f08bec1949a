#include "QtVoice.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextToSpeech>
#include <QThread>
#include <QVoice>

#include <algorithm>

namespace {

constexpr qint64 startLimitMilliseconds = 5000;
// Far slower than any voice speaks, so that only a stuck engine reaches it.
constexpr qint64 limitMilliseconds = 10000;
constexpr qint64 limitPerCharacterMilliseconds = 250;

QString errorText(const QTextToSpeech& engine) {
    const QString text = engine.errorString();
    return text.isEmpty() ? QStringLiteral("The text-to-speech engine failed.") : text;
}

} // namespace

QtVoice::QtVoice(std::unique_ptr<QTextToSpeech> engine, EngineFactory newEngine,
                 std::shared_ptr<QString> voiceThatSpoke)
    : m_newEngine(std::move(newEngine)), m_engine(std::move(engine)),
      m_voiceThatSpoke(std::move(voiceThatSpoke)) {}

QtVoice::~QtVoice() = default;

void QtVoice::speak(const QString& text) {
    if (text.trimmed().isEmpty()) {
        return;
    }
    if (m_engine->state() == QTextToSpeech::Error) {
        throw SpeechError(errorText(*m_engine));
    }
    // Some engine voices fail on some texts (Qt 6.4's flite cannot stream every text's sound to its
    // output), so another voice speaks what one could not: the one that spoke last first, the
    // engine's default next.
    QList<QVoice> voices = m_engine->availableVoices();
    std::stable_partition(voices.begin(), voices.end(),
                          [this](const QVoice& v) { return v == m_engine->voice(); });
    std::stable_partition(voices.begin(), voices.end(),
                          [this](const QVoice& v) { return v.name() == *m_voiceThatSpoke; });
    if (voices.isEmpty()) {
        voices.append(m_engine->voice());
    }
    QString firstFailure;
    bool failedBefore = false;
    for (const QVoice& voice : std::as_const(voices)) {
        if (failedBefore) {
            // An engine that failed goes on reporting that failure's end late, in among the states
            // of the next text, and then never reports the next text as spoken. The old one goes
            // first: the engines share the voices, and an engine's end frees them.
            m_engine.reset();
            m_engine = m_newEngine();
            if (m_engine->state() == QTextToSpeech::Error) {
                break;
            }
        }
        if (!(m_engine->voice() == voice)) {
            m_engine->setVoice(voice);
        }
        const Attempt attempt = speakOnce(text);
        if (attempt.spoken) {
            *m_voiceThatSpoke = voice.name();
            return;
        }
        if (attempt.stuck) {
            throw SpeechError(attempt.failure);
        }
        if (firstFailure.isEmpty()) {
            firstFailure = attempt.failure;
        }
        failedBefore = true;
    }
    throw SpeechError(firstFailure);
}

QtVoice::Attempt QtVoice::speakOnce(const QString& text) {
    bool started = false;
    bool ended = false;
    bool failed = false;
    QString failure;
    // Changes may arrive several in one delivery, and an error may be followed at once by Ready, so
    // they are recorded as they come rather than polled.
    const QMetaObject::Connection stateConnection =
        QObject::connect(m_engine.get(), &QTextToSpeech::stateChanged, [&](QTextToSpeech::State state) {
            if (state == QTextToSpeech::Speaking) {
                started = true;
            } else if (state == QTextToSpeech::Error) {
                failed = ended = true;
            } else if (started) {
                ended = true;
            }
        });
    const QMetaObject::Connection errorConnection =
        QObject::connect(m_engine.get(), &QTextToSpeech::errorOccurred,
                         [&](QTextToSpeech::ErrorReason, const QString& reason) {
                             failed = ended = true;
                             if (failure.isEmpty()) {
                                 failure = reason;
                             }
                         });

    m_engine->say(text);
    const qint64 limit = limitMilliseconds + limitPerCharacterMilliseconds * text.size();
    QElapsedTimer elapsed;
    elapsed.start();
    // The engine's worker thread reports through queued calls; delivering only those handles no timer,
    // input or paint event while the text is spoken.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    while (!ended && (started || elapsed.elapsed() <= startLimitMilliseconds) && elapsed.elapsed() <= limit) {
        QThread::msleep(10);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    }
    if (failed && failure.isEmpty()) {
        // The engine sends its reason right after its state.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    }
    QObject::disconnect(stateConnection);
    QObject::disconnect(errorConnection);

    if (failed) {
        return {false, false, failure.isEmpty() ? errorText(*m_engine) : failure};
    }
    if (!ended) {
        m_engine->stop(QTextToSpeech::BoundaryHint::Immediate);
        return {false, true,
                started ? QStringLiteral("The text-to-speech engine did not finish speaking.")
                        : QStringLiteral("The text-to-speech engine did not start speaking.")};
    }
    return {true, false, {}};
}

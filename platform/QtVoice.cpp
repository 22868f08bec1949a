#include "QtVoice.h"

#include <QTextToSpeech>

#include <algorithm>
#include <utility>

namespace {

constexpr int startLimitMilliseconds = 5000;
// Far slower than any voice speaks, so that only a stuck engine reaches it.
constexpr int limitMilliseconds = 10000;
constexpr int limitPerCharacterMilliseconds = 250;
// An engine reports the end of a failed or stopped text within milliseconds; one that does not is let go
// after this.
constexpr int endGraceMilliseconds = 1000;

QString errorText(const QTextToSpeech& engine) {
    const QString text = engine.errorString();
    return text.isEmpty() ? QStringLiteral("The text-to-speech engine failed.") : text;
}

} // namespace

QtVoice::QtVoice(std::unique_ptr<QTextToSpeech> engine, EngineFactory newEngine,
                 std::shared_ptr<QString> voiceThatSpoke, EngineRelease letGo, QObject* parent)
    : Voice(parent), m_newEngine(std::move(newEngine)), m_letGo(std::move(letGo)),
      m_engine(std::move(engine)), m_voiceThatSpoke(std::move(voiceThatSpoke)) {
    m_startLimit.setSingleShot(true);
    m_limit.setSingleShot(true);
    m_endGrace.setSingleShot(true);
    // A stuck engine is stopped, and no other voice is tried: it would only be stuck as long.
    connect(&m_startLimit, &QTimer::timeout, this, [this] {
        retire(
            [this] { answer(false, QStringLiteral("The text-to-speech engine did not start speaking.")); });
    });
    connect(&m_limit, &QTimer::timeout, this, [this] {
        const QString reason = m_started
                                   ? QStringLiteral("The text-to-speech engine did not finish speaking.")
                                   : QStringLiteral("The text-to-speech engine did not start speaking.");
        retire([this, reason] { answer(false, reason); });
    });
    connect(&m_endGrace, &QTimer::timeout, this, &QtVoice::engineEnded);
}

QtVoice::~QtVoice() {
    if (!m_engine) {
        return;
    }
    // What the engine reports on its way must not reach a voice half gone.
    disconnect(m_engine.get(), nullptr, this, nullptr);
    if (m_letGo) {
        if (m_busy) {
            m_engine->stop(QTextToSpeech::BoundaryHint::Immediate);
        }
        m_letGo(std::move(m_engine));
    }
}

void QtVoice::speak(const QString& text) {
    if (m_retiring) {
        m_afterRetiring = [this, text] {
            start(text);
        };
    } else if (m_busy) {
        retire([this, text] { start(text); });
    } else {
        start(text);
    }
}

void QtVoice::start(const QString& text) {
    ++m_generation;
    if (text.trimmed().isEmpty()) {
        answer(true);
        return;
    }
    m_busy = true;
    m_text = text;
    m_firstFailure.clear();
    if (m_engineSpoiled && !renewEngine()) {
        answer(false, errorText(*m_engine));
        return;
    }
    if (m_engine->state() == QTextToSpeech::Error) {
        m_engineSpoiled = true;
        answer(false, errorText(*m_engine));
        return;
    }
    // Some engine voices fail on some texts (Qt 6.4's flite cannot stream every text's sound to its
    // output), so another voice speaks what one could not: the one that spoke last first, the
    // engine's default next.
    m_voices = m_engine->availableVoices();
    std::stable_partition(m_voices.begin(), m_voices.end(),
                          [this](const QVoice& v) { return v == m_engine->voice(); });
    std::stable_partition(m_voices.begin(), m_voices.end(),
                          [this](const QVoice& v) { return v.name() == *m_voiceThatSpoke; });
    if (m_voices.isEmpty()) {
        m_voices.append(m_engine->voice());
    }
    m_voiceIndex = 0;
    tryVoice();
}

bool QtVoice::renewEngine() {
    // An engine that failed goes on reporting that failure's end late, in among the states of the next
    // text, and then never reports the next text as spoken. The old one goes first: the engines share
    // the voices, and an engine's end frees them.
    forgetEngine();
    if (m_letGo) {
        m_letGo(std::move(m_engine));
    } else {
        m_engine.reset();
    }
    m_engine = m_newEngine();
    m_engineSpoiled = m_engine->state() == QTextToSpeech::Error;
    return !m_engineSpoiled;
}

void QtVoice::tryVoice() {
    ++m_generation;
    if (m_engineSpoiled && !renewEngine()) {
        answer(false, m_firstFailure.isEmpty() ? errorText(*m_engine) : m_firstFailure);
        return;
    }
    const QVoice& voice = m_voices.at(m_voiceIndex);
    if (!(m_engine->voice() == voice)) {
        m_engine->setVoice(voice);
    }
    m_started = false;
    m_failed = false;
    m_ending = false;
    m_failure.clear();
    listen();
    m_engine->say(m_text);
    m_startLimit.start(startLimitMilliseconds);
    m_limit.start(limitMilliseconds + limitPerCharacterMilliseconds * int(m_text.size()));
}

void QtVoice::listen() {
    // Changes may arrive several in one delivery, and an error is followed by Ready once the engine has
    // ended the text, so they are noted as they come and the voice goes on after the end.
    connect(m_engine.get(), &QTextToSpeech::stateChanged, this, [this](QTextToSpeech::State state) {
        if (m_retiring) {
            if (state != QTextToSpeech::Speaking) {
                engineEnded();
            }
        } else if (state == QTextToSpeech::Speaking) {
            m_started = true;
            m_startLimit.stop();
        } else if (state == QTextToSpeech::Error) {
            engineFailed(QString());
        } else if (m_started || m_failed) {
            engineEnded();
        }
    });
    connect(m_engine.get(), &QTextToSpeech::errorOccurred, this,
            [this](QTextToSpeech::ErrorReason, const QString& reason) { engineFailed(reason); });
}

void QtVoice::forgetEngine() {
    disconnect(m_engine.get(), nullptr, this, nullptr);
    m_startLimit.stop();
    m_limit.stop();
    m_endGrace.stop();
}

void QtVoice::engineFailed(const QString& reason) {
    m_failed = true;
    if (m_failure.isEmpty()) {
        m_failure = reason;
    }
    m_startLimit.stop();
    m_limit.stop();
    if (!m_ending && !m_endGrace.isActive()) {
        m_endGrace.start(endGraceMilliseconds);
    }
}

void QtVoice::engineEnded() {
    if (m_ending) {
        return;
    }
    m_ending = true;
    m_startLimit.stop();
    m_limit.stop();
    m_endGrace.stop();
    // Qt's flite engine crashes when it is let go while it ends a text, and no engine may be let go
    // inside its own signal.
    later([this] {
        if (m_retiring) {
            finishRetiring();
        } else {
            settle();
        }
    });
}

void QtVoice::settle() {
    m_ending = false;
    forgetEngine();
    if (!m_failed) {
        *m_voiceThatSpoke = m_voices.at(m_voiceIndex).name();
        answer(true);
        return;
    }
    if (m_firstFailure.isEmpty()) {
        m_firstFailure = m_failure.isEmpty() ? errorText(*m_engine) : m_failure;
    }
    m_engineSpoiled = true;
    if (++m_voiceIndex < m_voices.size()) {
        tryVoice();
    } else {
        answer(false, m_firstFailure);
    }
}

void QtVoice::retire(std::function<void()> next) {
    ++m_generation;
    m_retiring = true;
    m_ending = false;
    m_afterRetiring = std::move(next);
    m_startLimit.stop();
    m_limit.stop();
    m_endGrace.start(endGraceMilliseconds);
    m_engine->stop(QTextToSpeech::BoundaryHint::Immediate);
}

void QtVoice::finishRetiring() {
    m_ending = false;
    m_retiring = false;
    m_busy = false;
    forgetEngine();
    m_engineSpoiled = true;
    std::exchange(m_afterRetiring, nullptr)();
}

void QtVoice::answer(bool spoken, const QString& reason) {
    m_busy = false;
    m_startLimit.stop();
    m_limit.stop();
    later([this, spoken, reason] {
        if (spoken) {
            Q_EMIT this->spoken();
        } else {
            Q_EMIT failed(reason);
        }
    });
}

void QtVoice::later(std::function<void()> step) {
    QMetaObject::invokeMethod(
        this,
        [this, step = std::move(step), generation = m_generation] {
            if (generation == m_generation) {
                step();
            }
        },
        Qt::QueuedConnection);
}

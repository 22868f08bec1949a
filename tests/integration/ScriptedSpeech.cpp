#include "ScriptedSpeech.h"

#include <QTextToSpeechEngine>
#include <QTextToSpeechPlugin>
#include <QTimer>

namespace {

using ScriptedSpeech::Act;

ScriptedSpeech::Script current;
int made = 0;
QStringList said;

constexpr int speakingMs = 50;
constexpr int lateReadyMs = 30;

class ScriptedEngine : public QTextToSpeechEngine {
public:
    ScriptedEngine() : m_number(++made) {
        for (const QString& name : std::as_const(current.voices)) {
            m_voices.append(createVoice(name, QLocale(QLocale::English, QLocale::UnitedStates),
                                        QVoice::Unknown, QVoice::Other, name));
        }
        const QString wanted = current.defaultVoice;
        for (const QVoice& voice : std::as_const(m_voices)) {
            if (m_voice.name().isEmpty() || voice.name() == wanted) {
                m_voice = voice;
            }
            if (voice.name() == wanted) {
                break;
            }
        }
    }

    ~ScriptedEngine() override { said.append(QStringLiteral("%1 gone").arg(m_number)); }

    QList<QLocale> availableLocales() const override {
        return {QLocale(QLocale::English, QLocale::UnitedStates)};
    }
    QList<QVoice> availableVoices() const override { return m_voices; }

    void say(const QString& text) override {
        said.append(QStringLiteral("%1 %2: %3").arg(m_number).arg(m_voice.name(), text));
        const auto& acts = current.acts;
        const Act act = acts.value(text, acts.value(m_voice.name(), Act::Speak));
        if (act == Act::NeverStart) {
            return;
        }
        // Engines report from their own thread, so a state never comes inside say().
        QTimer::singleShot(0, this, [this, act] {
            setState(QTextToSpeech::Speaking);
            if (act == Act::Speak) {
                QTimer::singleShot(speakingMs, this, [this] { setState(QTextToSpeech::Ready); });
            } else if (act == Act::Fail || act == Act::FailWithoutEnd) {
                QTimer::singleShot(speakingMs, this, [this, act] {
                    m_error = m_voice.name() + QStringLiteral(" cannot say it");
                    setState(QTextToSpeech::Error);
                    Q_EMIT errorOccurred(QTextToSpeech::ErrorReason::Playback, m_error);
                    if (act == Act::Fail) {
                        QTimer::singleShot(lateReadyMs, this, [this] { setState(QTextToSpeech::Ready); });
                    }
                });
            }
        });
    }
    void stop(QTextToSpeech::BoundaryHint) override {
        said.append(QStringLiteral("%1 stop").arg(m_number));
        setState(QTextToSpeech::Ready);
    }
    void pause(QTextToSpeech::BoundaryHint) override {}
    void resume() override {}

    double rate() const override { return 0; }
    bool setRate(double) override { return true; }
    double pitch() const override { return 0; }
    bool setPitch(double) override { return true; }
    QLocale locale() const override { return QLocale(QLocale::English, QLocale::UnitedStates); }
    bool setLocale(const QLocale&) override { return true; }
    double volume() const override { return 1; }
    bool setVolume(double) override { return true; }
    QVoice voice() const override { return m_voice; }
    bool setVoice(const QVoice& voice) override {
        m_voice = voice;
        return true;
    }
    QTextToSpeech::State state() const override { return m_state; }
    QTextToSpeech::ErrorReason errorReason() const override {
        return m_error.isEmpty() ? QTextToSpeech::ErrorReason::NoError : QTextToSpeech::ErrorReason::Playback;
    }
    QString errorString() const override { return m_error; }

private:
    void setState(QTextToSpeech::State state) {
        if (state != m_state) {
            m_state = state;
            Q_EMIT stateChanged(state);
        }
    }

    const int m_number;
    QList<QVoice> m_voices;
    QVoice m_voice;
    QTextToSpeech::State m_state = QTextToSpeech::Ready;
    QString m_error;
};

} // namespace

void ScriptedSpeech::play(const Script& script) {
    current = script;
    made = 0;
    said.clear();
}

QStringList ScriptedSpeech::log() {
    return said;
}

class ScriptedSpeechPlugin : public QObject, public QTextToSpeechPlugin {
    Q_OBJECT
    Q_INTERFACES(QTextToSpeechPlugin)
    Q_PLUGIN_METADATA(IID "org.qt-project.qt.speech.tts.plugin/6.0" FILE "ScriptedSpeech.json")

public:
    QTextToSpeechEngine* createTextToSpeechEngine(const QVariantMap&, QObject* parent,
                                                  QString*) const override {
        auto* engine = new ScriptedEngine;
        engine->setParent(parent);
        return engine;
    }
};

#include "ScriptedSpeech.moc"

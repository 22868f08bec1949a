#include "QtSpeech.h"

#include "QtVoice.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QMediaDevices>
#include <QTextToSpeech>
#include <QTimer>

#include <vector>

namespace {

// Qt's flite engine goes on with a sound output it could not open (the sound server gone) and
// crashes on it, so the output is opened here first.
bool soundOutputOpens() {
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull()) {
        return false;
    }
    QAudioFormat format;
    format.setSampleFormat(QAudioFormat::Int16);
    format.setSampleRate(16000);
    format.setChannelCount(1);
    QAudioSink sink(device, format);
    const bool opened = sink.start() != nullptr && sink.error() == QAudio::NoError;
    sink.stop();
    return opened;
}

constexpr int releaseDelayMilliseconds = 1000;

} // namespace

// Every engine of the process, handed out to voices and taken back. Qt's flite engines share the
// voices of the flite library, and the first engine to go frees them under the others; so an engine
// taken back is kept, stopped, until none is out, and they all go together a moment later, well after
// any of them has ended its text.
class SpeechEngines : public QObject {
public:
    std::unique_ptr<QTextToSpeech> make() {
        ++m_out;
        return std::make_unique<QTextToSpeech>();
    }

    void takeBack(std::unique_ptr<QTextToSpeech> engine) {
        --m_out;
        m_kept.push_back(std::move(engine));
        if (m_out == 0) {
            QTimer::singleShot(releaseDelayMilliseconds, this, [this] {
                if (m_out == 0) {
                    m_kept.clear();
                }
            });
        }
    }

private:
    int m_out = 0;
    std::vector<std::unique_ptr<QTextToSpeech>> m_kept;
};

QtSpeech::QtSpeech() : m_engines(std::make_shared<SpeechEngines>()) {}

QtSpeech::~QtSpeech() = default;

std::unique_ptr<Voice> QtSpeech::createVoice() {
    if (QTextToSpeech::availableEngines().isEmpty()) {
        throw SpeechError(QStringLiteral("No text-to-speech engine is installed."));
    }
    if (!soundOutputOpens()) {
        throw SpeechError(QStringLiteral("No sound output can be opened."));
    }
    std::unique_ptr<QTextToSpeech> engine = m_engines->make();
    if (engine->state() == QTextToSpeech::Error) {
        const QString reason = engine->errorString();
        m_engines->takeBack(std::move(engine));
        throw SpeechError(reason.isEmpty() ? QStringLiteral("The text-to-speech engine did not start.")
                                           : reason);
    }
    const std::shared_ptr<SpeechEngines> engines = m_engines;
    return std::make_unique<QtVoice>(
        std::move(engine), [engines] { return engines->make(); }, m_voiceThatSpoke,
        [engines](std::unique_ptr<QTextToSpeech> done) { engines->takeBack(std::move(done)); });
}

#include "PulseSoundPlayer.h"

#include "SoundFileSource.h"

#include <QApplication>

#include <utility>

PulseSoundPlayer::PulseSoundPlayer(QString alertSound, QObject* parent)
    : SoundPlayer(parent), m_alertSound(std::move(alertSound)),
      // The first decode of the alert sets up its codec: not left to the first ring.
      m_voice([alert = m_alertSound] { SoundFileSource::open(alert); }) {}

PulseSoundPlayer::~PulseSoundPlayer() = default;

// The file is opened here, so that one that cannot be played gives the alert at once, whatever the
// GUI thread does next.
void PulseSoundPlayer::play(const QString& path) {
    std::unique_ptr<SampleSource> sound = SoundFileSource::open(path);
    if (!sound) {
        sound = SoundFileSource::open(m_alertSound);
    }
    if (!sound) {
        m_voice.stop();
        QApplication::beep();
        return;
    }
    m_voice.play(std::move(sound), [this, path](const PulseVoice::Ending& ending) {
        if (ending.kind == PulseVoice::Ending::Kind::Failed) {
            qWarning("%s", qPrintable(ending.reason));
            Q_EMIT failed(path, ending.reason);
        }
    });
}

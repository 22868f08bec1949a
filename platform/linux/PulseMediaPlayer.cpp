#include "PulseMediaPlayer.h"

#include "SoundFileSource.h"

#include <QMetaObject>

PulseMediaPlayer::PulseMediaPlayer(QObject* parent) : MediaPlayer(parent) {}

PulseMediaPlayer::~PulseMediaPlayer() = default;

void PulseMediaPlayer::close() {
    ++m_generation;
    m_open = false;
    m_file.reset();
    m_voice.stop();
}

void PulseMediaPlayer::open(const QString& path) {
    close();
    m_path = path;
    if (path.isEmpty()) {
        answerLater(QStringLiteral("No file name was given."));
        return;
    }
    QString reason;
    m_file = SoundFileSource::open(path, &reason);
    m_open = m_file != nullptr;
    answerLater(m_open ? QString() : reason);
}

void PulseMediaPlayer::answerLater(const QString& failure) {
    QMetaObject::invokeMethod(
        this,
        [this, failure, generation = m_generation] {
            if (generation != m_generation) {
                return;
            }
            if (failure.isEmpty()) {
                Q_EMIT opened();
            } else {
                Q_EMIT failed(failure);
            }
        },
        Qt::QueuedConnection);
}

void PulseMediaPlayer::play() {
    if (!m_open) {
        throw MediaDeviceError(QStringLiteral("No file is open."));
    }
    std::unique_ptr<SampleSource> sound = std::move(m_file);
    if (!sound) {
        // Played before: it starts again from its beginning.
        QString reason;
        sound = SoundFileSource::open(m_path, &reason);
        if (!sound) {
            throw MediaDeviceError(reason);
        }
    }
    m_voice.play(std::move(sound), [](const PulseVoice::Ending& ending) {
        if (ending.kind == PulseVoice::Ending::Kind::Failed) {
            qWarning("%s", qPrintable(ending.reason));
        }
    });
}

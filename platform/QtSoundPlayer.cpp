#include "QtSoundPlayer.h"

#include <QApplication>
#include <QAudioOutput>
#include <QFile>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QUrl>

#include <algorithm>

namespace {

quint32 littleEndian(const QByteArray& bytes, qsizetype at, int size) {
    quint32 value = 0;
    for (int i = size - 1; i >= 0; --i) {
        value = (value << 8) | static_cast<quint8>(bytes.at(at + i));
    }
    return value;
}

// The media service reports a bad file only once it has tried it, so the file's structure is checked here
// and the alert comes at once: a RIFF/WAVE file whose format chunk describes a sound and whose data
// chunk holds at least one block of it.
bool isPlayableWave(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QByteArray header = file.read(12);
    if (header.size() != 12 || !header.startsWith("RIFF") || header.sliced(8) != "WAVE") {
        return false;
    }
    quint32 blockAlign = 0;
    for (;;) {
        const QByteArray chunk = file.read(8);
        if (chunk.size() != 8) {
            return false;
        }
        const quint32 size = littleEndian(chunk, 4, 4);
        const qint64 body = file.pos();
        if (chunk.startsWith("fmt ")) {
            const QByteArray format = file.read(16);
            if (size < 16 || format.size() != 16) {
                return false;
            }
            // PCM, ADPCM, float, A-law, mu-law, IMA ADPCM, GSM, MPEG, MP3 and the extensible form.
            static const quint32 decoded[] = {0x1, 0x2, 0x3, 0x6, 0x7, 0x11, 0x31, 0x50, 0x55, 0xFFFE};
            if (!std::ranges::count(decoded, littleEndian(format, 0, 2))) {
                return false;
            }
            const quint32 channels = littleEndian(format, 2, 2);
            const quint32 sampleRate = littleEndian(format, 4, 4);
            blockAlign = littleEndian(format, 12, 2);
            if (channels == 0 || sampleRate == 0 || blockAlign == 0) {
                return false;
            }
        } else if (chunk.startsWith("data")) {
            return blockAlign != 0 && size >= blockAlign && file.bytesAvailable() >= blockAlign;
        }
        // Chunks are padded to an even size.
        if (!file.seek(body + size + (size & 1))) {
            return false;
        }
    }
}

} // namespace

QtSoundPlayer::QtSoundPlayer(QString alertSound, QObject* parent)
    : SoundPlayer(parent), m_alertSound(std::move(alertSound)) {}

QtSoundPlayer::~QtSoundPlayer() {
    delete m_player;
}

void QtSoundPlayer::play(const QString& path) {
    if (isPlayableWave(path)) {
        start(path, path, false);
    } else {
        playAlert(path);
    }
}

void QtSoundPlayer::playAlert(const QString& requested) {
    if (m_alertSound.isEmpty() || !QFileInfo(m_alertSound).isFile()) {
        release(true);
        QApplication::beep();
    } else {
        start(m_alertSound, requested, true);
    }
}

// A new player for every sound, so that a late error of an earlier sound cannot reach the current one.
void QtSoundPlayer::start(const QString& path, const QString& requested, bool isAlert) {
    release(true);
    auto* player = new QMediaPlayer;
    player->setAudioOutput(new QAudioOutput(player));
    QObject::connect(player, &QMediaPlayer::errorOccurred, player,
                     [this, player, requested, isAlert](QMediaPlayer::Error, const QString& text) {
                         if (player != m_player) {
                             return;
                         }
                         // Stopping a failed player blocks for a second; it is only let go.
                         release(false);
                         if (!isAlert) {
                             playAlert(requested);
                             return;
                         }
                         // The alert is a file the media service plays: its failing is the output's.
                         QApplication::beep();
                         Q_EMIT failed(requested,
                                       text.isEmpty() ? QStringLiteral("The sound output failed.") : text);
                     });
    // A player kept after its sound would hold the sound server's connection, which outlives the
    // server, and the next sound would find it dead.
    QObject::connect(player, &QMediaPlayer::mediaStatusChanged, player,
                     [this, player](QMediaPlayer::MediaStatus status) {
                         if (status == QMediaPlayer::EndOfMedia && player == m_player) {
                             release(false);
                         }
                     });
    player->setSource(QUrl::fromLocalFile(path));
    player->play();
    m_player = player;
}

void QtSoundPlayer::release(bool stop) {
    if (!m_player) {
        return;
    }
    QObject::disconnect(m_player, &QMediaPlayer::errorOccurred, nullptr, nullptr);
    QObject::disconnect(m_player, &QMediaPlayer::mediaStatusChanged, nullptr, nullptr);
    if (stop) {
        m_player->stop();
    }
    // Later, since this may run inside the player's own signal.
    m_player->deleteLater();
    m_player = nullptr;
}

#include "QtSoundPlayer.h"

#include <QApplication>
#include <QAudioOutput>
#include <QFile>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QUrl>

namespace {

// The media service reports a bad file only once the event loop runs, so the header is checked here.
bool isWaveFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QByteArray header = file.read(12);
    return header.size() == 12 && header.startsWith("RIFF") && header.sliced(8) == "WAVE";
}

} // namespace

QtSoundPlayer::QtSoundPlayer(QString alertSound) : m_alertSound(std::move(alertSound)) {}

QtSoundPlayer::~QtSoundPlayer() {
    delete m_player;
}

QString QtSoundPlayer::defaultAlertSound() {
    static const char* const candidates[] = {
        "/usr/share/sounds/freedesktop/stereo/bell.oga",
        "/usr/share/sounds/freedesktop/stereo/dialog-warning.oga",
        "/usr/share/sounds/freedesktop/stereo/message.oga",
        "/usr/share/sounds/freedesktop/stereo/complete.oga",
    };
    for (const char* candidate : candidates) {
        const QString path = QString::fromLatin1(candidate);
        if (QFileInfo(path).isFile()) {
            return path;
        }
    }
    return {};
}

void QtSoundPlayer::play(const QString& path) {
    if (isWaveFile(path)) {
        start(path, false);
    } else {
        playAlert();
    }
}

void QtSoundPlayer::playAlert() {
    if (m_alertSound.isEmpty() || !QFileInfo(m_alertSound).isFile()) {
        release(true);
        QApplication::beep();
    } else {
        start(m_alertSound, true);
    }
}

// A new player for every sound, so that a late error of an earlier sound cannot reach the current one.
void QtSoundPlayer::start(const QString& path, bool isAlert) {
    release(true);
    auto* player = new QMediaPlayer;
    player->setAudioOutput(new QAudioOutput(player));
    QObject::connect(player, &QMediaPlayer::errorOccurred, player, [this, player, isAlert] {
        if (player != m_player) {
            return;
        }
        // Stopping a failed player blocks for a second; it is only let go.
        release(false);
        if (isAlert) {
            QApplication::beep();
        } else {
            playAlert();
        }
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

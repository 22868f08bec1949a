#include "QtMediaPlayer.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QUrl>

namespace {

constexpr int openLimitMilliseconds = 10000;

bool isLoaded(QMediaPlayer::MediaStatus status) {
    return status == QMediaPlayer::LoadedMedia || status == QMediaPlayer::BufferingMedia ||
           status == QMediaPlayer::BufferedMedia;
}

} // namespace

QtMediaPlayer::QtMediaPlayer(QObject* parent) : MediaPlayer(parent) {
    m_openLimit.setSingleShot(true);
    connect(&m_openLimit, &QTimer::timeout, this, [this] {
        if (!m_opening) {
            return;
        }
        m_opening = false;
        ++m_generation;
        stopWatchingTheOpen();
        letGo();
        Q_EMIT failed(QStringLiteral("The media system did not answer."));
    });
}

QtMediaPlayer::~QtMediaPlayer() = default;

void QtMediaPlayer::newPlayer() {
    m_player = std::make_unique<QMediaPlayer>();
    m_player->setAudioOutput(new QAudioOutput(m_player.get()));
    QMediaPlayer* player = m_player.get();
    // A file played to its end lets go of its player; Play makes a new one.
    connect(player, &QMediaPlayer::mediaStatusChanged, this,
            [this, player](QMediaPlayer::MediaStatus status) {
                if (status == QMediaPlayer::EndOfMedia && m_player.get() == player) {
                    letGo();
                }
            });
}

void QtMediaPlayer::letGo() {
    if (!m_player) {
        return;
    }
    disconnect(m_player.get(), nullptr, this, nullptr);
    // Later, since this may run inside the player's own signal.
    m_player.release()->deleteLater();
}

void QtMediaPlayer::stopWatchingTheOpen() {
    m_openLimit.stop();
    disconnect(m_statusWatch);
    disconnect(m_errorWatch);
}

void QtMediaPlayer::close() {
    ++m_generation;
    m_settling = false;
    if (m_opening) {
        m_opening = false;
        stopWatchingTheOpen();
        // A player still opening may be about to fail, and a failed one blocks for a second when it is
        // stopped.
        letGo();
    }
    m_player.reset();
    m_open = false;
}

void QtMediaPlayer::open(const QString& path) {
    close();
    m_fileName = path;
    if (m_fileName.isEmpty()) {
        failLater(QStringLiteral("No file name was given."));
        return;
    }

    newPlayer();
    m_opening = true;
    m_error.clear();
    m_statusWatch = connect(m_player.get(), &QMediaPlayer::mediaStatusChanged, this,
                            [this](QMediaPlayer::MediaStatus status) {
                                if (isLoaded(status) || status == QMediaPlayer::InvalidMedia) {
                                    settleLater();
                                }
                            });
    // The first text names the cause; what follows it only reports that the stream stopped.
    m_errorWatch = connect(
        m_player.get(), &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error, const QString& text) {
            if (m_error.isEmpty()) {
                m_error = text.isEmpty() ? QStringLiteral("The file cannot be played.") : text;
            }
            settleLater();
        });
    m_openLimit.start(openLimitMilliseconds);
    m_player->setSource(QUrl::fromLocalFile(m_fileName));
    if (isLoaded(m_player->mediaStatus())) {
        settleLater();
    }
}

void QtMediaPlayer::settleLater() {
    if (m_settling) {
        return;
    }
    m_settling = true;
    // The player's text may follow its status, and it may not be let go inside its own signal.
    QMetaObject::invokeMethod(
        this,
        [this, generation = m_generation] {
            if (generation == m_generation) {
                settle();
            }
        },
        Qt::QueuedConnection);
}

void QtMediaPlayer::settle() {
    m_settling = false;
    if (!m_opening) {
        return;
    }
    m_opening = false;
    stopWatchingTheOpen();
    if (m_error.isEmpty() && isLoaded(m_player->mediaStatus())) {
        m_open = true;
        m_played = false;
        Q_EMIT opened();
        return;
    }
    const QString message = m_error.isEmpty() ? QStringLiteral("The file cannot be played.") : m_error;
    // A failed player blocks for a second when it is stopped, and its later errors would reach the
    // next file; it is only let go.
    letGo();
    Q_EMIT failed(message);
}

void QtMediaPlayer::failLater(const QString& message) {
    QMetaObject::invokeMethod(
        this,
        [this, message, generation = m_generation] {
            if (generation == m_generation) {
                Q_EMIT failed(message);
            }
        },
        Qt::QueuedConnection);
}

void QtMediaPlayer::play() {
    if (!m_open) {
        throw MediaDeviceError(QStringLiteral("No file is open."));
    }
    if (!m_player) {
        // Played to its end: it is loaded anew.
        newPlayer();
        m_player->setSource(QUrl::fromLocalFile(m_fileName));
    } else if (m_played) {
        // A file played before does not always start again on a seek; loading it anew does.
        const QUrl source = m_player->source();
        m_player->setSource(QUrl());
        m_player->setSource(source);
    }
    m_player->play();
    m_played = true;
}

#include "QtMediaPlayer.h"

#include <QAudioOutput>
#include <QEventLoop>
#include <QMediaPlayer>
#include <QTimer>
#include <QUrl>

namespace {

constexpr int openTimeoutMilliseconds = 10000;

bool isLoaded(QMediaPlayer::MediaStatus status) {
    return status == QMediaPlayer::LoadedMedia || status == QMediaPlayer::BufferingMedia ||
           status == QMediaPlayer::BufferedMedia;
}

} // namespace

QtMediaPlayer::QtMediaPlayer() = default;

QtMediaPlayer::~QtMediaPlayer() = default;

void QtMediaPlayer::newPlayer() {
    m_player = std::make_unique<QMediaPlayer>();
    m_player->setAudioOutput(new QAudioOutput(m_player.get()));
    QMediaPlayer* player = m_player.get();
    // A file played to its end lets go of its player; Play makes a new one.
    QObject::connect(player, &QMediaPlayer::mediaStatusChanged, player,
                     [this, player](QMediaPlayer::MediaStatus status) {
                         if (status == QMediaPlayer::EndOfMedia && m_player.get() == player) {
                             m_player.release()->deleteLater();
                         }
                     });
}

void QtMediaPlayer::close() {
    m_player.reset();
    m_open = false;
}

void QtMediaPlayer::setFileName(const QString& path) {
    m_fileName = path;
}

void QtMediaPlayer::open() {
    close();
    if (m_fileName.isEmpty()) {
        throw MediaDeviceError(QStringLiteral("No file name was given."));
    }

    newPlayer();
    QString error;
    QEventLoop loop;
    QObject::connect(m_player.get(), &QMediaPlayer::mediaStatusChanged, &loop,
                     [&loop](QMediaPlayer::MediaStatus status) {
                         if (isLoaded(status) || status == QMediaPlayer::InvalidMedia) {
                             loop.quit();
                         }
                     });
    // The first text names the cause; what follows it only reports that the stream stopped.
    QObject::connect(m_player.get(), &QMediaPlayer::errorOccurred, &loop,
                     [&loop, &error](QMediaPlayer::Error, const QString& text) {
                         if (error.isEmpty()) {
                             error = text.isEmpty() ? QStringLiteral("The file cannot be played.") : text;
                         }
                         loop.quit();
                     });
    QTimer timeout;
    timeout.setSingleShot(true);
    QObject::connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);

    m_player->setSource(QUrl::fromLocalFile(m_fileName));
    if (!isLoaded(m_player->mediaStatus()) && error.isEmpty()) {
        timeout.start(openTimeoutMilliseconds);
        // The media service reports through the event loop; the user's input waits until it is done.
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    if (isLoaded(m_player->mediaStatus()) && error.isEmpty()) {
        m_open = true;
        m_played = false;
        return;
    }

    if (error.isEmpty()) {
        error = timeout.isActive() ? QStringLiteral("The file cannot be played.")
                                   : QStringLiteral("The file did not open within %1 seconds.")
                                         .arg(openTimeoutMilliseconds / 1000);
    }
    // A failed player blocks for a second when it is stopped, and its later errors would reach the
    // next file; it is only let go.
    m_player.release()->deleteLater();
    throw MediaDeviceError(error);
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
        // After the file has ended while the thread was blocked, a seek does not always start it again;
        // loading it anew does.
        const QUrl source = m_player->source();
        m_player->setSource(QUrl());
        m_player->setSource(source);
    }
    m_player->play();
    m_played = true;
}

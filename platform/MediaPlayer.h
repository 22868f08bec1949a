#pragma once

#include "Errors.h"

#include <QObject>
#include <QString>

// A media file the player cannot open; the message is the media system's own text.
class MediaDeviceError : public Error {
public:
    using Error::Error;
    QString typeName() const override { return QStringLiteral("EMCIDeviceError"); }
};

// The program's one media player for announcement files: a device is opened on a file, played, and
// stays open, possibly still playing, until it is closed. Nothing here waits: opening answers by a
// signal.
class MediaPlayer : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // Closes the open device, if there is one; an open still under way is dropped without a signal.
    virtual void close() = 0;
    // Opens the file and returns at once; opened() follows once it is ready to play, failed() with the
    // media system's text when it cannot be opened. Either may come before open() returns.
    virtual void open(const QString& path) = 0;
    // Starts the open file from its beginning and returns at once.
    virtual void play() = 0;

Q_SIGNALS:
    void opened();
    void failed(const QString& message);
};

#pragma once

#include "Errors.h"

#include <QString>

// A media file the player cannot open; the message is the media system's own text.
class MediaDeviceError : public Error {
public:
    using Error::Error;
    QString typeName() const override { return QStringLiteral("EMCIDeviceError"); }
};

// The program's one media player for announcement files: a device is opened on a file, played, and
// stays open, possibly still playing, until it is closed.
class MediaPlayer {
public:
    virtual ~MediaPlayer() = default;

    // Closes the open device, if there is one.
    virtual void close() = 0;
    // The file the next Open opens.
    virtual void setFileName(const QString& path) = 0;
    // Opens FileName and waits until it is ready to play; throws MediaDeviceError otherwise.
    virtual void open() = 0;
    // Starts the open file from its beginning and returns at once.
    virtual void play() = 0;
};

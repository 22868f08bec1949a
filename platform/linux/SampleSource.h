#pragma once

#include <QByteArray>
#include <QtGlobal>

// Sound as a PulseAudio stream takes it: interleaved 32-bit float frames at a rate, read from the start.
class SampleSource {
public:
    virtual ~SampleSource() = default;

    virtual int channels() const = 0;
    virtual int sampleRate() const = 0;
    // The stream's name on the server.
    virtual QByteArray name() const = 0;
    // Up to `frames` frames into the buffer; the number read, 0 at the end.
    virtual qint64 read(float* buffer, qint64 frames) = 0;
};

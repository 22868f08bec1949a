#pragma once

#include "SampleSource.h"

#include <QString>

#include <memory>

struct sf_private_tag;

// A sound file decoded by libsndfile, which reads every WAV encoding and MPEG layer III: its frames in
// floating point, at the file's own level.
class SoundFileSource : public SampleSource {
public:
    // The file when it holds at least one frame a stream can take, else null with the decoder's reason.
    static std::unique_ptr<SoundFileSource> open(const QString& path, QString* reason = nullptr);
    ~SoundFileSource() override;
    SoundFileSource(const SoundFileSource&) = delete;
    SoundFileSource& operator=(const SoundFileSource&) = delete;

    int channels() const override { return m_channels; }
    int sampleRate() const override { return m_sampleRate; }
    QByteArray name() const override { return m_name; }
    qint64 read(float* buffer, qint64 frames) override;

private:
    SoundFileSource(sf_private_tag* file, int channels, int sampleRate, QByteArray name)
        : m_file(file), m_channels(channels), m_sampleRate(sampleRate), m_name(std::move(name)) {}

    sf_private_tag* m_file;
    int m_channels;
    int m_sampleRate;
    QByteArray m_name;
};

#include "SoundFileSource.h"

#include <QFile>
#include <QFileInfo>

#include <pulse/sample.h>
#include <sndfile.h>

namespace {

// libsndfile's own code for "File does not exist or is not a regular file", which it also gives a file
// named .mp3 in which mpg123 finds no frame.
constexpr int kNoRegularFile = 7;

} // namespace

std::unique_ptr<SoundFileSource> SoundFileSource::open(const QString& path, QString* reason) {
    const auto refuse = [reason](const QString& why) -> std::unique_ptr<SoundFileSource> {
        if (reason) {
            *reason = why;
        }
        return nullptr;
    };
    if (path.isEmpty()) {
        return refuse(QStringLiteral("No file name"));
    }
    SF_INFO info{};
    SNDFILE* file = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
    if (!file) {
        if (sf_error(nullptr) == kNoRegularFile && QFileInfo(path).isFile()) {
            return refuse(QString::fromLatin1(sf_error_number(SF_ERR_UNRECOGNISED_FORMAT)));
        }
        return refuse(QString::fromLocal8Bit(sf_strerror(nullptr)));
    }
    std::unique_ptr<SoundFileSource> sound(
        new SoundFileSource(file, info.channels, info.samplerate, QFileInfo(path).fileName().toUtf8()));
    const pa_sample_spec spec{
        PA_SAMPLE_FLOAT32NE, static_cast<uint32_t>(info.samplerate),
        static_cast<uint8_t>(info.channels > 0 && info.channels < 256 ? info.channels : 0)};
    if (info.frames <= 0 || !pa_sample_spec_valid(&spec)) {
        return refuse(QStringLiteral("The file holds no sound that can be played"));
    }
    return sound;
}

SoundFileSource::~SoundFileSource() {
    sf_close(m_file);
}

qint64 SoundFileSource::read(float* buffer, qint64 frames) {
    return sf_readf_float(m_file, buffer, frames);
}

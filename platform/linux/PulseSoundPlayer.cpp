#include "PulseSoundPlayer.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>

#include <pulse/error.h>
#include <pulse/simple.h>
#include <sndfile.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

constexpr char kApplicationName[] = "Vesmora";
// The server's buffer for each stream: large enough that a busy machine leaves no gap, small enough
// that a cut sound stops at once.
constexpr pa_usec_t kTargetBuffer = 100'000;
constexpr int kChunksPerSecond = 50;

} // namespace

// An open sound file, decoded by libsndfile.
class SoundFile {
public:
    // The file when it holds at least one frame the server can take, else null.
    static std::unique_ptr<SoundFile> open(const QString& path) {
        if (path.isEmpty()) {
            return nullptr;
        }
        SF_INFO info{};
        SNDFILE* file = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
        if (!file) {
            return nullptr;
        }
        auto sound = std::unique_ptr<SoundFile>(new SoundFile(file, info, QFileInfo(path).fileName()));
        const pa_sample_spec spec = sound->spec();
        if (info.frames <= 0 || !pa_sample_spec_valid(&spec)) {
            return nullptr;
        }
        return sound;
    }

    ~SoundFile() { sf_close(m_file); }
    SoundFile(const SoundFile&) = delete;
    SoundFile& operator=(const SoundFile&) = delete;

    pa_sample_spec spec() const {
        return pa_sample_spec{PA_SAMPLE_FLOAT32NE, static_cast<uint32_t>(m_info.samplerate),
                              static_cast<uint8_t>(std::clamp(m_info.channels, 0, 255))};
    }
    int channels() const { return m_info.channels; }
    int sampleRate() const { return m_info.samplerate; }
    const QByteArray& name() const { return m_name; }
    // Frames read into the buffer, 0 at the end.
    sf_count_t read(std::vector<float>& buffer) {
        return sf_readf_float(m_file, buffer.data(),
                              static_cast<sf_count_t>(buffer.size()) / m_info.channels);
    }

private:
    SoundFile(SNDFILE* file, SF_INFO info, const QString& name)
        : m_file(file), m_info(info), m_name(name.toUtf8()) {}

    SNDFILE* m_file;
    SF_INFO m_info;
    QByteArray m_name;
};

PulseSoundPlayer::PulseSoundPlayer(QString alertSound, QObject* parent)
    : SoundPlayer(parent), m_alertSound(std::move(alertSound)), m_worker([this] { run(); }) {}

PulseSoundPlayer::~PulseSoundPlayer() {
    {
        const std::lock_guard lock(m_mutex);
        m_quit = true;
        m_interrupt = true;
    }
    m_wake.notify_one();
    m_worker.join();
}

// The file is opened here, so that one that cannot be played gives the alert at once, whatever the
// GUI thread does next.
void PulseSoundPlayer::play(const QString& path) {
    std::unique_ptr<SoundFile> sound = SoundFile::open(path);
    if (!sound) {
        sound = SoundFile::open(m_alertSound);
    }
    if (!sound) {
        hand(nullptr, path);
        QApplication::beep();
        return;
    }
    hand(std::move(sound), path);
}

void PulseSoundPlayer::hand(std::unique_ptr<SoundFile> sound, const QString& path) {
    {
        const std::lock_guard lock(m_mutex);
        m_next = std::move(sound);
        m_nextPath = path;
        m_requested = true;
        m_interrupt = true;
    }
    m_wake.notify_one();
}

void PulseSoundPlayer::run() {
    prepare();
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_quit || m_requested; });
        if (m_quit) {
            return;
        }
        std::unique_ptr<SoundFile> sound = std::move(m_next);
        const QString path = std::exchange(m_nextPath, QString());
        m_requested = false;
        m_interrupt = false;
        lock.unlock();
        if (sound) {
            playThrough(*sound, path);
        }
        // Closed here rather than under the lock.
        sound.reset();
        lock.lock();
    }
}

void PulseSoundPlayer::prepare() {
    // The first connection reads the client's configuration and the server's cookie, and the first
    // decode of the alert sets up its codec; neither is left to the first ring.
    SoundFile::open(m_alertSound);
    const pa_sample_spec spec{PA_SAMPLE_S16NE, 44100, 1};
    int error = 0;
    if (pa_simple* stream = pa_simple_new(nullptr, kApplicationName, PA_STREAM_PLAYBACK, nullptr, "prepare",
                                          &spec, nullptr, nullptr, &error)) {
        pa_simple_free(stream);
    }
}

bool PulseSoundPlayer::waitForRequest(std::chrono::microseconds time) {
    std::unique_lock lock(m_mutex);
    return m_wake.wait_for(lock, time, [this] { return m_quit || m_requested; });
}

void PulseSoundPlayer::playThrough(SoundFile& sound, const QString& path) {
    const pa_sample_spec spec = sound.spec();
    pa_buffer_attr buffer{};
    buffer.maxlength = static_cast<uint32_t>(-1);
    buffer.tlength = static_cast<uint32_t>(pa_usec_to_bytes(kTargetBuffer, &spec));
    buffer.prebuf = static_cast<uint32_t>(-1);
    buffer.minreq = static_cast<uint32_t>(-1);
    buffer.fragsize = static_cast<uint32_t>(-1);
    int error = 0;
    pa_simple* stream = pa_simple_new(nullptr, kApplicationName, PA_STREAM_PLAYBACK, nullptr,
                                      sound.name().constData(), &spec, nullptr, &buffer, &error);
    if (!stream) {
        // No server: this sound is silent, and the next one tries again.
        const QString reason = QStringLiteral("The sound server cannot be reached: ") +
                               QString::fromLocal8Bit(pa_strerror(error));
        qWarning("%s", qPrintable(reason));
        Q_EMIT failed(path, reason);
        return;
    }
    std::vector<float> samples(
        static_cast<std::size_t>(std::max(1, sound.sampleRate() / kChunksPerSecond) * sound.channels()));
    std::size_t written = 0;
    bool cut = false;
    for (;;) {
        if (m_interrupt) {
            cut = true;
            break;
        }
        const sf_count_t frames = sound.read(samples);
        if (frames <= 0) {
            break;
        }
        const std::size_t bytes = static_cast<std::size_t>(frames) * sound.channels() * sizeof(float);
        // Blocks while the server's buffer is full, at most a chunk's time.
        if (pa_simple_write(stream, samples.data(), bytes, &error) < 0) {
            pa_simple_free(stream);
            stoppedPlaying(path, error);
            return;
        }
        written += bytes;
    }
    // A sound shorter than the buffer starts only when drained; a longer one plays its tail while a new
    // request may still cut it.
    if (!cut && written >= buffer.tlength) {
        const pa_usec_t latency = pa_simple_get_latency(stream, &error);
        if (latency != static_cast<pa_usec_t>(-1)) {
            cut = waitForRequest(std::chrono::microseconds(latency));
        }
    }
    if (cut) {
        pa_simple_flush(stream, &error);
    } else if (pa_simple_drain(stream, &error) < 0) {
        // The server went while the sound's tail was still in its buffer.
        pa_simple_free(stream);
        stoppedPlaying(path, error);
        return;
    }
    pa_simple_free(stream);
}

void PulseSoundPlayer::stoppedPlaying(const QString& path, int error) {
    const QString reason =
        QStringLiteral("The sound server stopped playing: ") + QString::fromLocal8Bit(pa_strerror(error));
    qWarning("%s", qPrintable(reason));
    Q_EMIT failed(path, reason);
}

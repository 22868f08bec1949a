#include "PulseVoice.h"

#include <pulse/error.h>
#include <pulse/simple.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

constexpr char kApplicationName[] = "Vesmora";
// The server's buffer for each stream: large enough that a busy machine leaves no gap, small enough
// that a cut sound stops at once.
constexpr pa_usec_t kTargetBuffer = 100'000;
constexpr int kChunksPerSecond = 50;

QString serverError(const char* what, int error) {
    return QString::fromLatin1(what) + QString::fromLocal8Bit(pa_strerror(error));
}

} // namespace

PulseVoice::PulseVoice(std::function<void()> prepare)
    : m_worker([this, prepare = std::move(prepare)] { run(prepare); }) {}

PulseVoice::~PulseVoice() {
    {
        const std::lock_guard lock(m_mutex);
        m_quit = true;
        m_interrupt = true;
    }
    m_wake.notify_one();
    m_worker.join();
}

void PulseVoice::play(std::unique_ptr<SampleSource> sound, Report report) {
    Report dropped;
    {
        const std::lock_guard lock(m_mutex);
        // A sound handed over but not yet begun is cut before it starts.
        if (m_requested && m_nextReport) {
            dropped = std::move(m_nextReport);
        }
        m_next = std::move(sound);
        m_nextReport = std::move(report);
        m_requested = true;
        m_interrupt = true;
    }
    m_wake.notify_one();
    if (dropped) {
        dropped(Ending{Ending::Kind::Cut, {}});
    }
}

void PulseVoice::run(const std::function<void()>& prepare) {
    if (prepare) {
        prepare();
    }
    // The first connection reads the client's configuration and the server's cookie: not left to the
    // first sound.
    const pa_sample_spec spec{PA_SAMPLE_S16NE, 44100, 1};
    int error = 0;
    if (pa_simple* stream = pa_simple_new(nullptr, kApplicationName, PA_STREAM_PLAYBACK, nullptr, "prepare",
                                          &spec, nullptr, nullptr, &error)) {
        pa_simple_free(stream);
    }
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_quit || m_requested; });
        if (m_quit) {
            return;
        }
        std::unique_ptr<SampleSource> sound = std::move(m_next);
        Report report = std::exchange(m_nextReport, Report());
        m_requested = false;
        m_interrupt = false;
        lock.unlock();
        if (sound) {
            const Ending ending = playThrough(*sound);
            if (report) {
                report(ending);
            }
        }
        // Closed here rather than under the lock.
        sound.reset();
        lock.lock();
    }
}

bool PulseVoice::waitForRequest(std::chrono::microseconds time) {
    std::unique_lock lock(m_mutex);
    return m_wake.wait_for(lock, time, [this] { return m_quit || m_requested; });
}

PulseVoice::Ending PulseVoice::playThrough(SampleSource& sound) {
    const pa_sample_spec spec{PA_SAMPLE_FLOAT32NE, static_cast<uint32_t>(sound.sampleRate()),
                              static_cast<uint8_t>(sound.channels())};
    if (!pa_sample_spec_valid(&spec)) {
        return {Ending::Kind::Failed, QStringLiteral("The sound has no format the server takes")};
    }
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
        return {Ending::Kind::Failed, serverError("The sound server cannot be reached: ", error)};
    }
    const auto stopped = [&stream, &error] {
        pa_simple_free(stream);
        return Ending{Ending::Kind::Failed, serverError("The sound server stopped playing: ", error)};
    };
    const qint64 chunk = std::max(1, sound.sampleRate() / kChunksPerSecond);
    std::vector<float> samples(static_cast<std::size_t>(chunk * sound.channels()));
    std::size_t written = 0;
    bool cut = false;
    for (;;) {
        if (m_interrupt) {
            cut = true;
            break;
        }
        const qint64 frames = sound.read(samples.data(), chunk);
        if (frames <= 0) {
            break;
        }
        const std::size_t bytes = static_cast<std::size_t>(frames) * sound.channels() * sizeof(float);
        // Blocks while the server's buffer is full, at most a chunk's time.
        if (pa_simple_write(stream, samples.data(), bytes, &error) < 0) {
            return stopped();
        }
        written += bytes;
    }
    // A source that waits for its samples ends its read early when the sound is cut.
    cut = cut || m_interrupt;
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
        return stopped();
    }
    pa_simple_free(stream);
    return {cut ? Ending::Kind::Cut : Ending::Kind::Heard, {}};
}

#include "SpeechSamples.h"

#include <algorithm>
#include <cstdlib>

// Reads the samples it shares with their maker, so that either may go first.
class SpeechSamplesSource : public SampleSource {
public:
    SpeechSamplesSource(std::shared_ptr<SpeechSamples> samples, std::size_t begin, int sampleRate)
        : m_samples(std::move(samples)), m_position(begin), m_sampleRate(sampleRate) {}

    int channels() const override { return 1; }
    int sampleRate() const override { return m_sampleRate; }
    QByteArray name() const override { return QByteArrayLiteral("speech"); }
    qint64 read(float* buffer, qint64 frames) override { return m_samples->read(m_position, buffer, frames); }

private:
    std::shared_ptr<SpeechSamples> m_samples;
    std::size_t m_position;
    int m_sampleRate;
};

bool SpeechSamples::append(const short* samples, int count, int sampleRate) {
    bool becameAudible = false;
    {
        const std::lock_guard lock(m_mutex);
        const std::size_t first = m_samples.size();
        m_sampleRate = sampleRate;
        for (int i = 0; i < count; ++i) {
            m_samples.push_back(static_cast<float>(samples[i]) / 32768.0f);
        }
        if (!m_begin) {
            const auto loud =
                std::find_if(m_samples.begin() + static_cast<std::ptrdiff_t>(first), m_samples.end(),
                             [](float sample) { return std::abs(sample) >= kAudibleLevel; });
            if (loud != m_samples.end()) {
                const auto index = static_cast<std::size_t>(loud - m_samples.begin());
                const auto lead = static_cast<std::size_t>(sampleRate * kLeadMilliseconds / 1000);
                m_begin = index > lead ? index - lead : 0;
                becameAudible = true;
            }
        }
    }
    m_grown.notify_all();
    return becameAudible;
}

void SpeechSamples::finish(const QString& failure) {
    {
        const std::lock_guard lock(m_mutex);
        m_finished = true;
        m_failure = failure;
    }
    m_grown.notify_all();
}

void SpeechSamples::cancel() {
    {
        const std::lock_guard lock(m_mutex);
        m_cancelled = true;
    }
    m_grown.notify_all();
}

bool SpeechSamples::audible() const {
    const std::lock_guard lock(m_mutex);
    return m_begin.has_value();
}

QString SpeechSamples::failure() const {
    const std::lock_guard lock(m_mutex);
    return m_failure;
}

std::unique_ptr<SampleSource> SpeechSamples::source() {
    const std::lock_guard lock(m_mutex);
    return std::make_unique<SpeechSamplesSource>(shared_from_this(), m_begin.value_or(0), m_sampleRate);
}

qint64 SpeechSamples::read(std::size_t& position, float* buffer, qint64 frames) {
    std::unique_lock lock(m_mutex);
    const auto wanted = static_cast<std::size_t>(std::max<qint64>(frames, 0));
    m_grown.wait(lock, [&] { return m_cancelled || m_finished || m_samples.size() >= position + wanted; });
    if (m_cancelled || position >= m_samples.size()) {
        return 0;
    }
    const std::size_t count = std::min(wanted, m_samples.size() - position);
    std::copy_n(m_samples.begin() + static_cast<std::ptrdiff_t>(position), count, buffer);
    position += count;
    return static_cast<qint64>(count);
}

#include "FliteSynthesizer.h"

#include "SpeechSamples.h"

#include <QLibrary>

#include <flite/flite.h>

namespace {

// Qt's flite engine speaks at its default pitch and rate: the pitch maps to a mean of 180 Hz, the rate
// to no stretch. The same keeps the voice as it was heard.
constexpr float kPitchMeanHz = 180.0f;
constexpr float kDurationStretch = 1.0f;

// Said when flite makes no sound of a text, as Qt's engine says it.
QString synthesisFailure() {
    return QStringLiteral("Speech synthesizing failure.");
}

struct Making {
    SpeechSamples* samples;
    const FliteSynthesizer::Progress* progress;
};

int takeChunk(const cst_wave* wave, int start, int size, int, cst_audio_streaming_info* info) {
    const auto* making = static_cast<const Making*>(info->userdata);
    if (making->samples->cancelled()) {
        return CST_AUDIO_STREAM_STOP;
    }
    if (making->samples->append(wave->samples + start, size, wave->sample_rate) &&
        making->progress->audible) {
        making->progress->audible();
    }
    return CST_AUDIO_STREAM_CONT;
}

} // namespace

std::shared_ptr<FliteSynthesizer> FliteSynthesizer::shared() {
    static std::mutex mutex;
    static std::weak_ptr<FliteSynthesizer> current;
    const std::lock_guard lock(mutex);
    std::shared_ptr<FliteSynthesizer> synthesizer = current.lock();
    if (!synthesizer) {
        synthesizer.reset(new FliteSynthesizer);
        current = synthesizer;
    }
    return synthesizer;
}

FliteSynthesizer::FliteSynthesizer() : m_worker([this] { run(); }) {}

FliteSynthesizer::~FliteSynthesizer() {
    {
        const std::lock_guard lock(m_mutex);
        m_quit = true;
        m_jobs.clear();
    }
    m_wake.notify_one();
    m_worker.join();
}

void FliteSynthesizer::prepare(const QString& voice) {
    post([this, voice] { voiceNamed(voice, nullptr); });
}

void FliteSynthesizer::speak(const QString& voice, const QString& text,
                             std::shared_ptr<SpeechSamples> samples, Progress progress) {
    post([this, voice, text, samples = std::move(samples), progress = std::move(progress)] {
        make(voice, text, *samples, progress);
    });
}

void FliteSynthesizer::post(std::function<void()> job) {
    {
        const std::lock_guard lock(m_mutex);
        m_jobs.push_back(std::move(job));
    }
    m_wake.notify_one();
}

void FliteSynthesizer::run() {
    flite_init();
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_quit || !m_jobs.empty(); });
        if (m_quit) {
            return;
        }
        std::function<void()> job = std::move(m_jobs.front());
        m_jobs.pop_front();
        lock.unlock();
        job();
        // What the job held goes here rather than under the lock.
        job = nullptr;
        lock.lock();
    }
}

cst_voice* FliteSynthesizer::voiceNamed(const QString& name, QString* reason) {
    RegisterVoice& registerVoice = m_registrations[name];
    // A voice missing before is looked for again: it may have been installed since.
    if (!registerVoice) {
        QLibrary library(QStringLiteral("flite_") + name, 1);
        if (library.load()) {
            registerVoice = reinterpret_cast<RegisterVoice>(
                library.resolve(QStringLiteral("register_%1").arg(name).toLatin1().constData()));
        }
        if (!registerVoice) {
            if (reason) {
                *reason = QStringLiteral("The speech voice %1 is not installed: %2")
                              .arg(name, library.errorString());
            }
            return nullptr;
        }
    }
    // Registering again gives the voice that is there: Qt's engine frees the voices when it goes, and the
    // next registration makes them anew.
    return registerVoice(nullptr);
}

void FliteSynthesizer::make(const QString& voiceName, const QString& text, SpeechSamples& samples,
                            const Progress& progress) {
    const auto end = [&](const QString& failure) {
        samples.finish(failure);
        if (progress.ended) {
            progress.ended();
        }
    };
    if (samples.cancelled()) {
        end(QString());
        return;
    }
    QString reason;
    cst_voice* voice = voiceNamed(voiceName, &reason);
    if (!voice) {
        end(reason);
        return;
    }
    feat_set_float(voice->features, "int_f0_target_mean", kPitchMeanHz);
    feat_set_float(voice->features, "duration_stretch", kDurationStretch);
    // The features own the streaming information and free it when it is removed.
    cst_audio_streaming_info* streaming = new_audio_streaming_info();
    Making making{&samples, &progress};
    streaming->asc = takeChunk;
    streaming->userdata = &making;
    feat_set(voice->features, "streaming_info", audio_streaming_info_val(streaming));
    cst_wave* wave = flite_text_to_wave(text.toUtf8().constData(), voice);
    feat_remove(voice->features, "streaming_info");
    const bool made = wave != nullptr && wave->num_samples > 0;
    if (wave) {
        delete_wave(wave);
    }
    end(made || samples.cancelled() ? QString() : synthesisFailure());
}

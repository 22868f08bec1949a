#pragma once

#include <QString>

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

class SpeechSamples;
struct cst_voice_struct;

// The flite library's voices, speaking on one worker thread of the process: a voice of flite is the
// library's own, shared by all who register it, so two threads must never speak with it at once. Qt's
// flite engine registers the same voices and frees them when it goes, so the two are not used at once.
class FliteSynthesizer {
public:
    // What to tell while a text is made, on the worker thread.
    struct Progress {
        // Its first audible sample has been made.
        std::function<void()> audible;
        // It has been made whole, or it failed: the samples say which.
        std::function<void()> ended;
    };

    // The process's one, made when none lives.
    static std::shared_ptr<FliteSynthesizer> shared();
    ~FliteSynthesizer();
    FliteSynthesizer(const FliteSynthesizer&) = delete;
    FliteSynthesizer& operator=(const FliteSynthesizer&) = delete;

    // Loads the voice (its flite name, as "cmu_us_awb") ahead of its first text.
    void prepare(const QString& voice);
    // Makes the text's sound with the voice into the samples, after the texts handed over before it; a
    // voice that is not installed, or a text it cannot speak, finishes them with the reason.
    void speak(const QString& voice, const QString& text, std::shared_ptr<SpeechSamples> samples,
               Progress progress);

private:
    FliteSynthesizer();
    void run();
    void post(std::function<void()> job);
    // The voice registered with flite, or null with the reason.
    cst_voice_struct* voiceNamed(const QString& name, QString* reason);
    void make(const QString& voice, const QString& text, SpeechSamples& samples, const Progress& progress);

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_jobs;
    bool m_quit = false;
    using RegisterVoice = cst_voice_struct* (*)(const char*);
    // Each voice's registration from its library, loaded for as long as the process lives: Qt's engine may
    // hold the same one. The worker's alone.
    std::map<QString, RegisterVoice> m_registrations;
    std::thread m_worker;
};

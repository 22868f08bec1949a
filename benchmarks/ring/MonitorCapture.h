#pragma once

#include <QString>

#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

// What the default sink plays, read continuously from its monitor by parec on a thread of its own in
// small reads. A sample counts as heard when the read that holds it arrives: it had left the server by
// then, and nothing placed so can come before the call that played it.
class MonitorCapture {
public:
    static constexpr int kRate = 44100;

    MonitorCapture() = default;
    ~MonitorCapture();
    MonitorCapture(const MonitorCapture&) = delete;
    MonitorCapture& operator=(const MonitorCapture&) = delete;

    // Starts parec; an empty text, or why it could not.
    QString start(const QString& device = QStringLiteral("@DEFAULT_MONITOR@"));
    void stop();
    // Whether samples have arrived.
    bool flowing() const;

    // The real-clock microsecond at which the first sample whose magnitude reaches threshold (a fraction
    // of full scale) arrived, among the reads that arrived from atMicros to withinMicros after it;
    // nullopt when none did.
    std::optional<qint64> firstSoundAfter(qint64 atMicros, qint64 withinMicros, double threshold) const;
    // The loudest magnitude that arrived in that span, as a fraction of full scale.
    double peakBetween(qint64 fromMicros, qint64 toMicros) const;
    // The median time between reads around a moment, in microseconds: how finely arrivals place a sample.
    qint64 medianReadInterval(qint64 aroundMicros) const;

private:
    struct Read {
        qint64 arrivalMicros;
        qint64 samplesSoFar;
    };
    void readLoop();
    // Calls visit(magnitude, arrival) for each sample whose read arrived in the span, in order, while it
    // returns true; the lock is held.
    template <typename Visit>
    void visitArrivedBetween(qint64 fromMicros, qint64 toMicros, Visit&& visit) const;

    int m_fd = -1;
    int m_pid = -1;
    std::thread m_reader;
    mutable std::mutex m_mutex;
    std::vector<std::int16_t> m_samples;
    std::vector<Read> m_reads;
};

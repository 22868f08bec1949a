#pragma once

#include <QString>

#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

// What the default sink plays, read continuously from its monitor by parec on a thread of its own, each
// sample placed on the real clock. Reads arrive late by the capture's own buffering, never early, so the
// time of sample n is the least of (arrival time of a read - samples read so far / rate), over the reads
// near it.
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

    // The real-clock microsecond of the first sample after atMicros whose magnitude reaches threshold
    // (a fraction of full scale), looking no further than withinMicros; nullopt when none does.
    std::optional<qint64> firstSoundAfter(qint64 atMicros, qint64 withinMicros, double threshold) const;
    // The loudest magnitude in that span, as a fraction of full scale.
    double peakBetween(qint64 fromMicros, qint64 toMicros) const;
    // How late the reads around a moment arrive past their anchor, in microseconds (the median).
    qint64 medianReadLateness(qint64 aroundMicros) const;

private:
    struct Read {
        qint64 arrivalMicros;
        qint64 samplesSoFar;
    };
    void readLoop();
    // The microsecond of sample 0 as seen from the reads within 10 s of the moment.
    std::optional<qint64> anchorNear(qint64 aroundMicros) const;
    qint64 indexAt(qint64 micros, qint64 anchor) const;

    int m_fd = -1;
    int m_pid = -1;
    std::thread m_reader;
    mutable std::mutex m_mutex;
    std::vector<std::int16_t> m_samples;
    std::vector<Read> m_reads;
};

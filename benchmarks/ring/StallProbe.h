#pragma once

#include <QObject>
#include <QTimer>

#include <vector>

// How long the GUI thread goes without handling its events: a timer asks for a tick every kIntervalMs,
// and a tick's lateness is its distance from the one before, less the interval. A thread busy or
// blocked for a while shows as one tick that late.
class StallProbe : public QObject {
public:
    static constexpr int kIntervalMs = 2;

    StallProbe();

    void start();
    void stop();

    // Microseconds on the steady clock, the probe's time base.
    static qint64 nowMicros();
    struct Late {
        double ms;
        qint64 atMicros;
    };
    // Each tick that came after fromMicros and by toMicros, with its lateness.
    std::vector<Late> latenessBetween(qint64 fromMicros, qint64 toMicros) const;

private:
    QTimer m_timer;
    std::vector<qint64> m_ticks;
};

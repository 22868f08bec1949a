#pragma once

#include <QObject>
#include <QTimer>

class Clock;

// A one-second timer whose ticks fall just after each second of the clock turns, so that the
// clock text changes within milliseconds of the real second instead of up to a second late.
class AlignedSecondTimer : public QObject {
    Q_OBJECT

public:
    explicit AlignedSecondTimer(const Clock& clock, QObject* parent = nullptr);

    int interval() const { return 1000; }
    bool isActive() const { return m_timer.isActive(); }
    void start();
    void stop();

    // Milliseconds from now until just past the next whole second.
    static int delayToNextSecond(const QDateTime& now);

Q_SIGNALS:
    void timeout();

private:
    void fire();

    const Clock& m_clock;
    QTimer m_timer;
};

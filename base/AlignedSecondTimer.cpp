#include "AlignedSecondTimer.h"

#include "Clock.h"

namespace {

// Lands the tick safely past the turn of the second, even when the timer fires a little early.
constexpr int kMarginMilliseconds = 2;

} // namespace

AlignedSecondTimer::AlignedSecondTimer(const Clock& clock, QObject* parent)
    : QObject(parent), m_clock(clock) {
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &AlignedSecondTimer::fire);
}

int AlignedSecondTimer::delayToNextSecond(const QDateTime& now) {
    return 1000 - now.time().msec() + kMarginMilliseconds;
}

void AlignedSecondTimer::start() {
    m_timer.start(delayToNextSecond(m_clock.now()));
}

void AlignedSecondTimer::stop() {
    m_timer.stop();
}

void AlignedSecondTimer::fire() {
    // Armed before the handler runs, so that modal loops inside the handler go on ticking.
    start();
    Q_EMIT timeout();
}

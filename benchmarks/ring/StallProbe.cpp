#include "StallProbe.h"

#include <algorithm>
#include <chrono>

StallProbe::StallProbe() {
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(kIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, [this] { m_ticks.push_back(nowMicros()); });
}

void StallProbe::start() {
    m_ticks.clear();
    // Half an hour of ticks: growing the vector would itself hold the thread up.
    m_ticks.reserve(1'000'000);
    m_ticks.push_back(nowMicros());
    m_timer.start();
}

void StallProbe::stop() {
    m_timer.stop();
}

qint64 StallProbe::nowMicros() {
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

std::vector<StallProbe::Late> StallProbe::latenessBetween(qint64 fromMicros, qint64 toMicros) const {
    std::vector<Late> lateness;
    auto tick = std::upper_bound(m_ticks.begin(), m_ticks.end(), fromMicros);
    if (tick == m_ticks.begin()) {
        ++tick;
    }
    for (; tick != m_ticks.end() && *tick <= toMicros; ++tick) {
        const qint64 gap = *tick - *(tick - 1);
        lateness.push_back({std::max(0.0, static_cast<double>(gap) / 1000.0 - kIntervalMs), *tick});
    }
    return lateness;
}

#pragma once

#include "Clock.h"

#include <QElapsedTimer>
#include <QTimer>

// A clock set to a time of day the test chooses, which then runs on in real time; its steps are real
// timers, as the program's are, so sounds play on between them.
class RunningClock : public Clock {
public:
    explicit RunningClock(QDateTime now = {}) { set(now); }

    void set(const QDateTime& now) {
        m_setTo = now;
        m_since.start();
    }

    QDateTime now() const override { return m_setTo.addMSecs(m_since.elapsed()); }
    void callAfter(int milliseconds, QObject* context, std::function<void()> done) override {
        QTimer::singleShot(milliseconds, Qt::PreciseTimer, context, std::move(done));
    }

private:
    QDateTime m_setTo;
    QElapsedTimer m_since;
};

#pragma once

#include "Clock.h"

// The system's local time, and timed steps on Qt's precise timers.
class SystemClock : public Clock {
public:
    QDateTime now() const override;
    void callAfter(int milliseconds, QObject* context, std::function<void()> done) override;
};

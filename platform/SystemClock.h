#pragma once

#include "Clock.h"

// The system's local time.
class SystemClock : public Clock {
public:
    QDateTime now() const override;
    void sleep(int milliseconds) override;
};

#pragma once

#include "FakeClock.h"

#include <QThread>

// A clock whose time of day is chosen by the test, but whose waits really block, as the program's do:
// sounds play on through them in real time.
class BlockingClock : public FakeClock {
public:
    using FakeClock::FakeClock;
    void sleep(int milliseconds) override {
        QThread::msleep(static_cast<unsigned long>(milliseconds));
        advance(milliseconds);
    }
};

#pragma once

#include "Clock.h"

// A clock that stands still until the test moves it; a wait moves it on by the time waited.
class FakeClock : public Clock {
public:
    explicit FakeClock(QDateTime now = {}) : m_now(std::move(now)) {}

    void set(const QDateTime& now) { m_now = now; }
    void advance(qint64 milliseconds) { m_now = m_now.addMSecs(milliseconds); }

    QDateTime now() const override { return m_now; }
    void sleep(int milliseconds) override { advance(milliseconds); }

private:
    QDateTime m_now;
};

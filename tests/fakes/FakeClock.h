#pragma once

#include "Clock.h"
#include "Journal.h"

// A clock that stands still until the test moves it; a wait moves it on by the time waited.
class FakeClock : public Clock {
public:
    explicit FakeClock(QDateTime now = {}) : m_now(std::move(now)) {}

    void set(const QDateTime& now) { m_now = now; }
    void advance(qint64 milliseconds) { m_now = m_now.addMSecs(milliseconds); }

    QDateTime now() const override { return m_now; }
    void sleep(int milliseconds) override {
        if (journal) {
            journal->add(QStringLiteral("sleep %1").arg(milliseconds));
        }
        advance(milliseconds);
    }

    Journal* journal = nullptr;

private:
    QDateTime m_now;
};

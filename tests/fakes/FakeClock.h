#pragma once

#include "Clock.h"
#include "Journal.h"

#include <QPointer>

#include <functional>
#include <vector>

// A clock that stands still until the test moves it; timed steps fall due as it is moved past them, in
// the order of their time and then of their asking, each with the clock at its own moment.
class FakeClock : public Clock {
public:
    explicit FakeClock(QDateTime now = {}) : m_now(std::move(now)) {}

    void set(const QDateTime& now) { m_now = now; }
    // Moves the clock on, running every step that falls due on the way.
    void advance(qint64 milliseconds) { runUntil(m_now.addMSecs(milliseconds)); }
    // Runs every step due by then, steps they ask for included, and leaves the clock there.
    void runUntil(const QDateTime& end) {
        for (;;) {
            auto due = std::min_element(m_steps.begin(), m_steps.end(), [](const Step& a, const Step& b) {
                return a.due != b.due ? a.due < b.due : a.order < b.order;
            });
            if (due == m_steps.end() || due->due > end) {
                break;
            }
            const Step step = *due;
            m_steps.erase(due);
            if (step.due > m_now) {
                m_now = step.due;
            }
            if (step.context) {
                step.done();
            }
        }
        if (end > m_now) {
            m_now = end;
        }
    }
    // Runs steps until none is left, moving the clock as far as they need; at most that far ahead.
    void settle(qint64 limitMs = 600000) { runUntil(m_now.addMSecs(limitMs)); }
    bool hasPendingSteps() const {
        return std::any_of(m_steps.begin(), m_steps.end(), [](const Step& s) { return !s.context.isNull(); });
    }

    QDateTime now() const override { return m_now; }
    void callAfter(int milliseconds, QObject* context, std::function<void()> done) override {
        if (journal) {
            journal->add(QStringLiteral("wait %1").arg(milliseconds));
        }
        m_steps.push_back(Step{m_now.addMSecs(milliseconds), m_order++, context, std::move(done)});
    }

    Journal* journal = nullptr;

private:
    struct Step {
        QDateTime due;
        quint64 order;
        QPointer<QObject> context;
        std::function<void()> done;
    };

    QDateTime m_now;
    std::vector<Step> m_steps;
    quint64 m_order = 0;
};

#pragma once

#include "Clock.h"
#include "Journal.h"

#include <QPointer>

#include <algorithm>

#include <functional>
#include <optional>
#include <vector>

// A clock that stands still until the test moves it; timed steps fall due as it is moved past them, in
// the order of their time and then of their asking, each with the clock at its own moment.
class FakeClock : public Clock {
public:
    explicit FakeClock(QDateTime now = {}) : m_now(std::move(now)) {}

    // The wall clock set: what waits keeps its time to go, as the machine's steady timers do.
    void set(const QDateTime& now) {
        if (m_now.isValid() && now.isValid()) {
            const qint64 shift = m_now.msecsTo(now);
            for (Step& step : m_steps) {
                step.due = step.due.addMSecs(shift);
            }
        }
        m_now = now;
    }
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
                // A wait shows where it ended, as a blocking one did; a step of the event loop does not.
                if (journal && step.milliseconds > 0) {
                    journal->add(QStringLiteral("wait %1").arg(step.milliseconds));
                }
                step.done();
            }
        }
        if (end > m_now) {
            m_now = end;
        }
    }
    // Runs steps until none is left, moving the clock as far as they need; at most that far ahead.
    void settle(qint64 limitMs = 600000) { runUntil(m_now.addMSecs(limitMs)); }
    // Moves the clock to the next step due and runs it, with any due at that same moment; false if none.
    bool runNext() {
        std::optional<QDateTime> next;
        for (const Step& step : m_steps) {
            if (step.context && (!next || step.due < *next)) {
                next = step.due;
            }
        }
        if (!next) {
            return false;
        }
        runUntil(std::max(*next, m_now));
        return true;
    }
    bool hasPendingSteps() const {
        return std::any_of(m_steps.begin(), m_steps.end(), [](const Step& s) { return !s.context.isNull(); });
    }

    QDateTime now() const override { return m_now; }
    void callAfter(int milliseconds, QObject* context, std::function<void()> done) override {
        m_steps.push_back(
            Step{m_now.addMSecs(milliseconds), m_order++, milliseconds, context, std::move(done)});
    }

    Journal* journal = nullptr;

private:
    struct Step {
        QDateTime due;
        quint64 order;
        int milliseconds;
        QPointer<QObject> context;
        std::function<void()> done;
    };

    QDateTime m_now;
    std::vector<Step> m_steps;
    quint64 m_order = 0;
};

/*
 * Checks the delay worked out for a given time, then runs a real timer on a fake clock to see that
 * ticks keep coming while a handler blocks in its own event loop.
 */
#include "AlignedSecondTimer.h"
#include "FakeClock.h"

#include <QEventLoop>
#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

TEST(AlignedSecondTimerTest, TickLandsJustPastTheNextSecond) {
    // The delay is the rest of the second plus 2 ms: at 500 it is 1000 - 500 + 2 = 502.
    const struct {
        int msec;
        int delay;
    } cases[] = {{0, 1002}, {1, 1001}, {500, 502}, {998, 4}, {999, 3}};
    for (const auto& c : cases) {
        const QDateTime now(QDate(2026, 12, 14), QTime(8, 0, 0, c.msec));
        EXPECT_EQ(AlignedSecondTimer::delayToNextSecond(now), c.delay) << c.msec;
    }
}

TEST(AlignedSecondTimerTest, TicksGoOnInsideAModalLoopOfTheHandler) {
    // Just before a second turns, so each tick is a few milliseconds away.
    FakeClock clock(QDateTime(QDate(2026, 12, 14), QTime(8, 0, 0, 999)));
    AlignedSecondTimer timer(clock);
    EXPECT_EQ(timer.interval(), 1000);
    int depth = 0;
    int nestedTicks = 0;
    QObject::connect(&timer, &AlignedSecondTimer::timeout, [&] {
        // Ticks that arrive during the outer handler's loop are only counted, so the loops nest
        // one deep.
        if (depth > 0) {
            ++nestedTicks;
            return;
        }
        ++depth;
        QEventLoop modal;
        QTimer::singleShot(200, &modal, &QEventLoop::quit);
        modal.exec();
        --depth;
    });
    QSignalSpy ticks(&timer, &AlignedSecondTimer::timeout);
    timer.start();
    // The outer handler runs inside this wait, so nestedTicks is final once it returns.
    ASSERT_TRUE(ticks.wait(1000));
    EXPECT_GE(nestedTicks, 2);
    timer.stop();
    EXPECT_FALSE(timer.isActive());
}

} // namespace

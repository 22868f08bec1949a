#pragma once

#include <QEventLoop>
#include <QTimer>

#include <functional>

// Waits in a plain event loop, as the program's own, rather than in QTest's, whose short sleeps between
// rounds make GStreamer open and start a file many times slower.

// Runs the event loop for that long.
inline void runFor(int milliseconds) {
    QEventLoop loop;
    QTimer::singleShot(milliseconds, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs the event loop until done() holds, looking every few milliseconds, or for at most timeoutMs;
// whether it holds.
inline bool runUntil(const std::function<bool()>& done, int timeoutMs) {
    if (done()) {
        return true;
    }
    QEventLoop loop;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
        if (done()) {
            loop.quit();
        }
    });
    look.start(5);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    return done();
}

#pragma once

#include <QDateTime>
#include <QObject>

#include <functional>

// The time of day and the program's timed steps. Tests run a whole day on a fake one.
class Clock {
public:
    virtual ~Clock() = default;

    // The current local date and time.
    virtual QDateTime now() const = 0;
    // Calls done once, that many milliseconds from now, from the context's event loop; never once the
    // context is gone. Nothing waits meanwhile: a wait is a step of the event loop.
    virtual void callAfter(int milliseconds, QObject* context, std::function<void()> done) = 0;
};

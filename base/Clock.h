#pragma once

#include <QDateTime>

// The time of day and the program's fixed waits. Tests run a whole day on a fake one.
class Clock {
public:
    virtual ~Clock() = default;

    // The current local date and time.
    virtual QDateTime now() const = 0;
    // Blocks the thread for that many milliseconds; no events are handled meanwhile.
    virtual void sleep(int milliseconds) = 0;
};

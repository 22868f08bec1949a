#pragma once

#include <functional>

// Runs its function once if the process ends through exit() while the hook is held, as Qt's X11
// plugin ends it from inside the event loop when the display goes, and main never returns. Released
// (at its end), it does nothing. One hook is held at a time.
class ExitHook {
public:
    explicit ExitHook(std::function<void()> run);
    ~ExitHook();
    ExitHook(const ExitHook&) = delete;
    ExitHook& operator=(const ExitHook&) = delete;

private:
    std::function<void()> m_run;
};

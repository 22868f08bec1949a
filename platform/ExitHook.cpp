#include "ExitHook.h"

#include <QtGlobal>

#include <atomic>
#include <cstdlib>
#include <mutex>

namespace {

std::atomic<std::function<void()>*> g_held{nullptr};

extern "C" void runHeldHook() {
    // Taken before it runs: an exit() from within it finds nothing left to run.
    if (std::function<void()>* run = g_held.exchange(nullptr)) {
        // An exception out of an exit handler would abort the process.
        try {
            (*run)();
        } catch (...) {
        }
    }
}

} // namespace

ExitHook::ExitHook(std::function<void()> run) : m_run(std::move(run)) {
    static std::once_flag registered;
    std::call_once(registered, [] { std::atexit(runHeldHook); });
    std::function<void()>* none = nullptr;
    if (!g_held.compare_exchange_strong(none, &m_run)) {
        qWarning("Another exit hook is held already");
    }
}

ExitHook::~ExitHook() {
    std::function<void()>* self = &m_run;
    g_held.compare_exchange_strong(self, nullptr);
}

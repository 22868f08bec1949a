#include "QuitRequests.h"

#include <QMetaObject>

#include <atomic>

#include <windows.h>

namespace {

// The console calls its handler on a thread of its own.
std::atomic<QuitRequests*> g_requests{nullptr};

BOOL WINAPI tellEndRequested(DWORD event) {
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        if (QuitRequests* requests = g_requests.load()) {
            QMetaObject::invokeMethod(requests, &QuitRequests::quitRequested, Qt::QueuedConnection);
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

} // namespace

struct QuitRequests::Listener {};

QuitRequests::QuitRequests(QObject* parent) : QObject(parent), m_listener(std::make_unique<Listener>()) {
    watchApplication();
    QuitRequests* none = nullptr;
    if (!g_requests.compare_exchange_strong(none, this)) {
        qWarning("Another listener already takes the system's requests to end");
        return;
    }
    SetConsoleCtrlHandler(tellEndRequested, TRUE);
}

QuitRequests::~QuitRequests() {
    QuitRequests* self = this;
    if (g_requests.compare_exchange_strong(self, nullptr)) {
        SetConsoleCtrlHandler(tellEndRequested, FALSE);
    }
}

#include "QuitRequests.h"

#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr std::array kEndSignals{SIGTERM, SIGINT, SIGHUP};

// All a signal handler may touch: the end of the pair it writes to.
volatile sig_atomic_t g_writeEnd = -1;

extern "C" void tellEndRequested(int signalNumber) {
    const int savedErrno = errno;
    const char byte = static_cast<char>(signalNumber);
    // A full pair already holds a request that the event loop has yet to read.
    [[maybe_unused]] const ssize_t written = ::write(g_writeEnd, &byte, 1);
    errno = savedErrno;
}

bool makeNonBlockingAndPrivate(int descriptor) {
    const int flags = ::fcntl(descriptor, F_GETFL);
    return flags >= 0 && ::fcntl(descriptor, F_SETFL, flags | O_NONBLOCK) == 0 &&
           ::fcntl(descriptor, F_SETFD, FD_CLOEXEC) == 0;
}

} // namespace

struct QuitRequests::Listener {
    // [0] written by the handler, [1] read by the event loop.
    int ends[2] = {-1, -1};
    std::array<struct sigaction, kEndSignals.size()> previous{};
    std::array<bool, kEndSignals.size()> caught{};
    std::unique_ptr<QSocketNotifier> notifier;
};

QuitRequests::QuitRequests(QObject* parent) : QObject(parent), m_listener(std::make_unique<Listener>()) {
    watchApplication();
    Listener& listener = *m_listener;
    if (g_writeEnd >= 0) {
        qWarning("Another listener already takes the system's requests to end");
        return;
    }
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, listener.ends) != 0 ||
        !makeNonBlockingAndPrivate(listener.ends[0]) || !makeNonBlockingAndPrivate(listener.ends[1])) {
        qWarning("The system's requests to end cannot be listened for: %s", std::strerror(errno));
        return;
    }
    g_writeEnd = listener.ends[0];
    listener.notifier = std::make_unique<QSocketNotifier>(listener.ends[1], QSocketNotifier::Read);
    connect(listener.notifier.get(), &QSocketNotifier::activated, this, [this] {
        // Signals that came together are one request.
        char bytes[16];
        while (::read(m_listener->ends[1], bytes, sizeof bytes) > 0) {
        }
        Q_EMIT quitRequested();
    });

    struct sigaction action = {};
    action.sa_handler = tellEndRequested;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < kEndSignals.size(); ++i) {
        struct sigaction inherited = {};
        ::sigaction(kEndSignals[i], nullptr, &inherited);
        // A program started with nohup, or as a shell's background job, was told to ignore these.
        if (inherited.sa_handler == SIG_IGN) {
            continue;
        }
        listener.caught[i] = ::sigaction(kEndSignals[i], &action, &listener.previous[i]) == 0;
    }
}

QuitRequests::~QuitRequests() {
    Listener& listener = *m_listener;
    for (std::size_t i = 0; i < kEndSignals.size(); ++i) {
        if (listener.caught[i]) {
            ::sigaction(kEndSignals[i], &listener.previous[i], nullptr);
        }
    }
    listener.notifier.reset();
    if (listener.ends[0] >= 0) {
        g_writeEnd = -1;
        ::close(listener.ends[0]);
        ::close(listener.ends[1]);
    }
}

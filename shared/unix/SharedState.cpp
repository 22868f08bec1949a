#include "SharedState.h"

#include <sys/socket.h>

void SharedState::shutSocket() {
    const std::lock_guard lock(m_mutex);
    // Shut, not closed: the worker's libpq still owns the descriptor, and its blocked read returns at once.
    if (m_socket >= 0) {
        ::shutdown(m_socket, SHUT_RDWR);
    }
}

#include "SharedState.h"

#include <winsock2.h>

void SharedState::shutSocket() {
    const std::lock_guard lock(m_mutex);
    // Shut, not closed: the worker's libpq still owns the socket, and its blocked read returns at once.
    if (m_socket >= 0) {
        ::shutdown(static_cast<SOCKET>(m_socket), SD_BOTH);
    }
}

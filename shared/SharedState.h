#pragma once

#include <QString>

#include <atomic>
#include <mutex>

// What the station's worker and its owner share across their threads.
class SharedState {
public:
    bool isAway() const { return m_away.load(); }
    QString awayMessage() const {
        const std::lock_guard lock(m_mutex);
        return m_message;
    }
    void setAway(bool away, const QString& message) {
        const std::lock_guard lock(m_mutex);
        m_message = away ? message : QString();
        m_away.store(away);
    }

    // The worker marks each server call; the owner finds one that has not ended for a while.
    void callStarted() {
        m_calls.fetch_add(1);
        m_inCall.store(true);
    }
    void callEnded() { m_inCall.store(false); }
    // The number of the call under way; 0 when none is.
    quint64 callUnderWay() const { return m_inCall.load() ? m_calls.load() : 0; }

    // The socket of the worker's connection, which the owner may shut to end a call a server never answers.
    void publishSocket(int socket) {
        const std::lock_guard lock(m_mutex);
        m_socket = socket;
    }
    void shutSocket();

    std::atomic<bool> stopping{false};
    std::atomic<qint64> pulledCounter{-1};

private:
    mutable std::mutex m_mutex; // the message and the socket
    QString m_message;
    int m_socket = -1;
    // Away until the first pull: the station has not been found in step yet.
    std::atomic<bool> m_away{true};
    std::atomic<quint64> m_calls{0};
    std::atomic<bool> m_inCall{false};
};

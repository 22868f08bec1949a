#include "BackgroundServerWrites.h"

#include "Errors.h"
#include "ServerWrites.h"
#include "SharedConnection.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <thread>

namespace {

// One change handed to the worker. It owns what it writes: a caller that gave up is gone by the time
// the worker may still be at it.
struct Call {
    std::function<void(SharedWrites&)> work;
    std::atomic<bool> abandoned{false};
    std::promise<void> answer;
};

} // namespace

struct BackgroundServerWrites::Worker {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::shared_ptr<Call>> calls;
    bool stopping = false;
    std::promise<void> finished;
    std::thread thread;
};

namespace {

void serve(std::deque<std::shared_ptr<Call>>& calls, std::mutex& mutex, std::condition_variable& wake,
           const bool& stopping, const QString& conninfo) {
    ServerWrites server(conninfo);
    std::shared_ptr<Call> current;
    // A change its caller gave up on is rolled back, never committed late. Only a COMMIT already sent
    // when the caller gives up is still taken; the counter it raises brings the change to this station
    // at the next pull.
    server.setCommitCheck([&current] { return !current->abandoned.load(); });
    for (;;) {
        {
            std::unique_lock lock(mutex);
            wake.wait(lock, [&] { return stopping || !calls.empty(); });
            if (stopping) {
                return;
            }
            current = std::move(calls.front());
            calls.pop_front();
        }
        if (current->abandoned) {
            continue;
        }
        try {
            current->work(server);
            current->answer.set_value();
        } catch (...) {
            current->answer.set_exception(std::current_exception());
        }
    }
}

} // namespace

BackgroundServerWrites::BackgroundServerWrites(QString conninfo, std::function<bool()> isAway,
                                               std::chrono::milliseconds patience)
    : m_conninfo(std::move(conninfo)), m_isAway(std::move(isAway)), m_patience(patience),
      m_worker(std::make_shared<Worker>()) {
    // The worker keeps its own share of the state: it may outlive this object (see the destructor).
    m_worker->thread = std::thread([worker = m_worker, conninfo = m_conninfo] {
        serve(worker->calls, worker->mutex, worker->wake, worker->stopping, conninfo);
        worker->finished.set_value_at_thread_exit();
    });
}

BackgroundServerWrites::~BackgroundServerWrites() {
    std::future<void> finished = m_worker->finished.get_future();
    {
        const std::lock_guard lock(m_worker->mutex);
        m_worker->stopping = true;
    }
    m_worker->wake.notify_all();
    // A worker that a hung server holds must not hold the program's end: it is left to the end of the
    // process, which takes its connection with it.
    if (finished.wait_for(m_patience) == std::future_status::ready) {
        m_worker->thread.join();
    } else {
        m_worker->thread.detach();
    }
}

void BackgroundServerWrites::ask(std::function<void(SharedWrites&)> work) {
    if (m_isAway && m_isAway()) {
        throw DatabaseError(
            SharedConnection::unreachable(m_conninfo, QStringLiteral("the connection to it is lost")));
    }
    auto call = std::make_shared<Call>();
    call->work = std::move(work);
    std::future<void> answer = call->answer.get_future();
    {
        const std::lock_guard lock(m_worker->mutex);
        m_worker->calls.push_back(call);
    }
    m_worker->wake.notify_one();
    if (answer.wait_for(m_patience) != std::future_status::ready) {
        call->abandoned = true;
        throw DatabaseError(SharedConnection::unreachable(
            m_conninfo, QStringLiteral("no answer within %1 seconds")
                            .arg(std::chrono::duration<double>(m_patience).count())));
    }
    answer.get();
}

qint64 BackgroundServerWrites::add(const Session& session) {
    const auto id = std::make_shared<qint64>(0);
    ask([session, id](SharedWrites& server) { *id = server.add(session); });
    return *id;
}

void BackgroundServerWrites::update(const Session& session) {
    ask([session](SharedWrites& server) { server.update(session); });
}

void BackgroundServerWrites::remove(qint64 id) {
    ask([id](SharedWrites& server) { server.remove(id); });
}

std::vector<qint64> BackgroundServerWrites::write(const std::vector<Session>& sessions, bool replace) {
    const auto ids = std::make_shared<std::vector<qint64>>();
    ask([sessions, replace, ids](SharedWrites& server) { *ids = server.write(sessions, replace); });
    return *ids;
}

void BackgroundServerWrites::writeCalendar(const std::vector<CalendarEntry>& entries, const QDate& clearFrom,
                                           const QDate& clearTo) {
    ask([entries, clearFrom, clearTo](SharedWrites& server) {
        server.writeCalendar(entries, clearFrom, clearTo);
    });
}

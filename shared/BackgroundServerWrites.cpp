#include "BackgroundServerWrites.h"

#include "Errors.h"
#include "ServerWrites.h"
#include "SharedConnection.h"

#include <QMetaObject>
#include <QObject>
#include <QTimer>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <thread>

namespace backgroundwrites {

// One change handed to the worker. It owns what it writes: a caller that gave up is gone by the time
// the worker may still be at it.
struct Call {
    std::function<void(SharedWrites&)> work;
    std::atomic<bool> abandoned{false};
    // Told on the worker what became of the work: nothing, or the refusal.
    std::function<void(std::exception_ptr)> answer;
};

} // namespace backgroundwrites

using backgroundwrites::Call;

struct BackgroundServerWrites::Worker {
    std::mutex mutex;
    // Where a later answer is posted, on the thread that made this writer; gone once it ends.
    QObject* answers = nullptr;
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
        std::exception_ptr refused;
        try {
            current->work(server);
        } catch (...) {
            refused = std::current_exception();
        }
        current->answer(refused);
    }
}

} // namespace

BackgroundServerWrites::BackgroundServerWrites(QString conninfo, std::function<bool()> isAway,
                                               std::chrono::milliseconds patience)
    : m_conninfo(std::move(conninfo)), m_isAway(std::move(isAway)), m_patience(patience),
      m_worker(std::make_shared<Worker>()), m_answers(std::make_unique<QObject>()) {
    m_worker->answers = m_answers.get();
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
        // An answer still on its way has no one left to tell.
        m_worker->answers = nullptr;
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

DatabaseError BackgroundServerWrites::awayError() const {
    return DatabaseError(
        SharedConnection::unreachable(m_conninfo, QStringLiteral("the connection to it is lost")));
}

DatabaseError BackgroundServerWrites::silentError() const {
    return DatabaseError(SharedConnection::unreachable(
        m_conninfo, QStringLiteral("no answer within %1 seconds")
                        .arg(std::chrono::duration<double>(m_patience).count())));
}

void BackgroundServerWrites::hand(const std::shared_ptr<Call>& call) {
    {
        const std::lock_guard lock(m_worker->mutex);
        m_worker->calls.push_back(call);
    }
    m_worker->wake.notify_one();
}

void BackgroundServerWrites::ask(std::function<void(SharedWrites&)> work) {
    if (m_isAway && m_isAway()) {
        throw awayError();
    }
    auto call = std::make_shared<Call>();
    call->work = std::move(work);
    auto promise = std::make_shared<std::promise<void>>();
    std::future<void> answer = promise->get_future();
    call->answer = [promise](std::exception_ptr refused) {
        if (refused) {
            promise->set_exception(refused);
        } else {
            promise->set_value();
        }
    };
    hand(call);
    if (answer.wait_for(m_patience) != std::future_status::ready) {
        call->abandoned = true;
        throw silentError();
    }
    answer.get();
}

void BackgroundServerWrites::askLater(std::function<void(SharedWrites&)> work, Done done) {
    if (m_isAway && m_isAway()) {
        done(std::make_exception_ptr(awayError()));
        return;
    }
    auto call = std::make_shared<Call>();
    call->work = std::move(work);
    // Told once: by the worker's answer or by the patience running out, whichever comes first.
    auto told = std::make_shared<bool>(false);
    auto tell = [told, done = std::move(done)](std::exception_ptr refused) {
        if (!*told) {
            *told = true;
            done(refused);
        }
    };
    call->answer = [worker = std::weak_ptr<Worker>(m_worker), tell](std::exception_ptr refused) {
        const std::shared_ptr<Worker> alive = worker.lock();
        if (!alive) {
            return;
        }
        const std::lock_guard lock(alive->mutex);
        if (alive->answers) {
            QMetaObject::invokeMethod(
                alive->answers, [tell, refused] { tell(refused); }, Qt::QueuedConnection);
        }
    };
    QTimer::singleShot(m_patience, m_answers.get(),
                       [call, tell, refusal = std::make_exception_ptr(silentError())] {
                           call->abandoned = true;
                           tell(refusal);
                       });
    hand(call);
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

void BackgroundServerWrites::writeCalendarLater(const std::vector<CalendarEntry>& entries,
                                                const QDate& clearFrom, const QDate& clearTo, Done done) {
    askLater([entries, clearFrom,
              clearTo](SharedWrites& server) { server.writeCalendar(entries, clearFrom, clearTo); },
             std::move(done));
}

#include "SharedWorker.h"

#include "Errors.h"
#include "SharedConnection.h"
#include "SharedHistory.h"
#include "SharedSchema.h"
#include "SharedState.h"
#include "SharedTimetable.h"

#include <QTimer>

#include <atomic>

namespace {

// Records sent in one transaction; a station back after a long time away sends its backlog in several.
constexpr int kHistoryBatch = 5000;

QString newConnectionName() {
    static std::atomic<int> workers{0};
    return QStringLiteral("vesmora-shared-%1").arg(++workers);
}

} // namespace

SharedWorker::SharedWorker(SharedClient::Options options, std::shared_ptr<SharedState> state)
    : m_options(std::move(options)), m_state(std::move(state)), m_connectionName(newConnectionName()) {}

SharedWorker::~SharedWorker() {
    dropConnection();
    m_store.close();
}

void SharedWorker::start() {
    m_rounds = new QTimer(this);
    m_rounds->setInterval(m_options.roundMs);
    connect(m_rounds, &QTimer::timeout, this, &SharedWorker::round);
    m_rounds->start();
    round();
}

void SharedWorker::round() {
    if (m_state->stopping) {
        return;
    }
    if (!m_store.isOpen()) {
        try {
            m_store.open(m_options.filePath, m_options.password);
        } catch (const Error& error) {
            report(true, error.message());
            return;
        }
    }
    if (!m_connected && !connectToServer()) {
        return;
    }
    if (attempt([this] { pullIfChanged(std::nullopt); }) && attempt([this] { sendHistory(); })) {
        report(false, QString());
    }
}

bool SharedWorker::connectToServer() {
    m_state->callStarted();
    try {
        m_server = SharedConnection::open(m_options.conninfo, m_connectionName);
        QSqlDriver* driver = m_server.driver();
        // The driver hears the server on this thread's loop, and never connects again by itself.
        connect(driver, &QSqlDriver::notification, this, &SharedWorker::notified);
        if (!driver->subscribeToNotification(SharedSchema::kChannel)) {
            throw SharedConnection::failed(m_options.conninfo, driver->lastError());
        }
    } catch (const Error& error) {
        m_state->callEnded();
        dropConnection();
        report(true, error.message());
        return false;
    }
    m_state->callEnded();
    m_state->publishSocket(SharedConnection::socketOf(m_server));
    m_connected = true;
    // Whatever happened while away is read in full; the history sent is asked again.
    m_pulled = -1;
    m_sent = -1;
    return true;
}

void SharedWorker::dropConnection() {
    // Unpublished before libpq closes it, so that the owner never shuts a descriptor reused since.
    m_state->publishSocket(-1);
    if (m_server.isValid() && m_server.driver()) {
        disconnect(m_server.driver(), nullptr, this, nullptr);
    }
    m_server = QSqlDatabase();
    SharedConnection::close(m_connectionName);
    m_connected = false;
}

void SharedWorker::notified(const QString& name, QSqlDriver::NotificationSource /*source*/,
                            const QVariant& payload) {
    if (name != SharedSchema::kChannel || m_state->stopping) {
        return;
    }
    bool isCounter = false;
    const qint64 counter = payload.toString().toLongLong(&isCounter);
    if (attempt([&] { pullIfChanged(isCounter ? std::optional<qint64>(counter) : std::nullopt); })) {
        report(false, QString());
    }
}

void SharedWorker::pullIfChanged(std::optional<qint64> announced) {
    if (m_pulled >= 0) {
        // A burst of changes is read once: the first notice's pull holds the later ones too.
        if (announced && *announced <= m_pulled) {
            return;
        }
        if (!announced && SharedTimetable::counter(m_server, m_options.conninfo) == m_pulled) {
            return;
        }
    }
    const SharedTimetable::Snapshot snapshot = SharedTimetable::read(m_server, m_options.conninfo);
    const bool wrote = SharedTimetable::apply(snapshot, m_store);
    m_pulled = snapshot.counter;
    m_state->pulledCounter.store(m_pulled);
    Q_EMIT pulled(m_pulled, wrote);
}

void SharedWorker::sendHistory() {
    if (m_sent < 0) {
        m_sent = SharedHistory::lastSent(m_server, m_options.conninfo, m_options.station);
    }
    while (m_store.lastHistoryId() > m_sent && !m_state->stopping) {
        const std::vector<StoredRingRecord> records = m_store.historyAfter(m_sent, kHistoryBatch);
        if (records.empty()) {
            break;
        }
        SharedHistory::send(m_server, m_options.conninfo, m_options.station, records);
        m_sent = records.back().id;
    }
}

template <typename Step> bool SharedWorker::attempt(Step step) {
    if (m_state->stopping || !m_connected) {
        return false;
    }
    m_state->callStarted();
    try {
        step();
        m_state->callEnded();
        return true;
    } catch (const SharedServerError& error) {
        m_state->callEnded();
        // The driver never finds its way back: the next round connects anew.
        dropConnection();
        report(true, error.message());
    } catch (const BusyError&) {
        // The bell or the window holds the file for a moment; the next round tries again.
        m_state->callEnded();
    } catch (const Error& error) {
        m_state->callEnded();
        report(true, error.message());
    }
    return false;
}

void SharedWorker::report(bool away, const QString& message) {
    m_state->setAway(away, message);
    Q_EMIT reported(away, message);
}

#include "SharedClient.h"

#include "SharedConnection.h"
#include "SharedState.h"
#include "SharedWorker.h"

#include <QDeadlineTimer>
#include <QSysInfo>
#include <QThread>
#include <QTimer>

namespace {

// As many characters as the server's Station column holds.
constexpr int kStationLength = 255;

} // namespace

SharedClient::SharedClient(Options options, QObject* parent)
    : QObject(parent), m_options(std::move(options)), m_state(std::make_shared<SharedState>()) {
    if (m_options.station.isEmpty()) {
        m_options.station = QSysInfo::machineHostName();
    }
    m_options.station.truncate(kStationLength);
}

SharedClient::~SharedClient() {
    if (!m_thread) {
        return;
    }
    m_state->stopping.store(true);
    m_thread->quit();
    if (!m_thread->wait(QDeadlineTimer(kIdleStopMs))) {
        m_state->shutSocket();
        if (!m_thread->wait(QDeadlineTimer(kCutStopMs))) {
            // Never deleted while it runs; it deletes its worker when its loop ends.
            qWarning("The shared timetable's worker is still held; it is left to end by itself");
            return;
        }
    }
    delete m_thread;
}

void SharedClient::start() {
    if (m_thread) {
        return;
    }
    // Without a parent: a thread left running by the destructor must outlive this object.
    m_thread = new QThread;
    m_thread->setObjectName(QStringLiteral("vesmora-shared"));
    auto* worker = new SharedWorker(m_options, m_state);
    worker->moveToThread(m_thread);
    connect(m_thread, &QThread::started, worker, &SharedWorker::start);
    connect(m_thread, &QThread::finished, worker, &QObject::deleteLater);
    connect(worker, &SharedWorker::reported, this, &SharedClient::takeReport, Qt::QueuedConnection);
    connect(worker, &SharedWorker::pulled, this, &SharedClient::pulled, Qt::QueuedConnection);
    m_watch = new QTimer(this);
    m_watch->setInterval(m_options.answerWithinMs);
    connect(m_watch, &QTimer::timeout, this, &SharedClient::watchCall);
    m_watch->start();
    m_thread->start();
}

bool SharedClient::isAway() const {
    return m_state->isAway();
}

QString SharedClient::awayMessage() const {
    return m_state->awayMessage();
}

qint64 SharedClient::pulledCounter() const {
    return m_state->pulledCounter.load();
}

void SharedClient::takeReport(bool away, const QString& message) {
    announce(away, message);
}

void SharedClient::watchCall() {
    // The same call under way at two ticks has taken at least one interval.
    const quint64 call = m_state->callUnderWay();
    if (call != 0 && call == m_watchedCall && !m_state->isAway()) {
        const QString message =
            SharedConnection::unreachable(m_options.conninfo, QStringLiteral("it does not answer"));
        m_state->setAway(true, message);
        announce(true, message);
    }
    m_watchedCall = call;
}

void SharedClient::announce(bool away, const QString& message) {
    if (m_announced && away == m_announcedAway && message == m_announcedMessage) {
        return;
    }
    m_announced = true;
    m_announcedAway = away;
    m_announcedMessage = message;
    if (away) {
        Q_EMIT this->away(message);
    } else {
        Q_EMIT connected();
    }
}

#pragma once

#include "SharedClient.h"
#include "TimetableStore.h"

#include <QObject>
#include <QSqlDatabase>
#include <QSqlDriver>

#include <memory>
#include <optional>

class QTimer;
class SharedState;

// The station's side of the shared timetable on its own thread: its own connection to the server and its
// own store on the file. Created on the owner's thread and moved to its worker thread, where it is
// deleted when the thread's loop ends.
class SharedWorker : public QObject {
    Q_OBJECT
public:
    SharedWorker(SharedClient::Options options, std::shared_ptr<SharedState> state);
    ~SharedWorker() override;

    // On the worker thread, once its loop runs.
    void start();

Q_SIGNALS:
    void reported(bool away, const QString& message);
    void pulled(qint64 counter, bool wrote);

private:
    void round();
    bool connectToServer();
    void dropConnection();
    void notified(const QString& name, QSqlDriver::NotificationSource source, const QVariant& payload);
    // Takes the server's timetable when its counter is not the one pulled last (force: always asks).
    void pullIfChanged(std::optional<qint64> announced);
    void sendHistory();
    // Runs a step; a server that fails it drops the connection and makes the station away, a file that
    // fails it makes the station away with the file's error. Whether it went through.
    template <typename Step> bool attempt(Step step);
    void report(bool away, const QString& message);

    const SharedClient::Options m_options;
    const std::shared_ptr<SharedState> m_state;
    const QString m_connectionName;
    QTimer* m_rounds = nullptr;
    TimetableStore m_store;
    QSqlDatabase m_server;
    bool m_connected = false;
    qint64 m_pulled = -1;
    // The last of the station's records the server holds; -1 until asked on this connection.
    qint64 m_sent = -1;
};

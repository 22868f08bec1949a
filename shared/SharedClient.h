#pragma once

#include <QObject>
#include <QString>

#include <memory>

class QThread;
class QTimer;
class SharedState;

// Keeps a station's own file in step with the shared timetable's server, from a thread of its own: a
// server that hangs holds that thread alone. It takes the server's whole timetable and calendar into the
// file at its start, at each change the server announces, at each reconnection and whenever the change
// counter, asked every round, shows a change it missed. It sends the station's history to the server
// whenever the file's grew. When the connection is lost it connects again, every round.
class SharedClient : public QObject {
    Q_OBJECT
public:
    struct Options {
        // A libpq connection string or URI; its password is never shown.
        QString conninfo;
        // The station's own file and its password.
        QString filePath;
        QString password;
        // The station's name in the shared history; empty: the host's name.
        QString station;
        // How often the counter and the history are checked, and a lost server tried again.
        int roundMs = 2000;
        // A server call that has not ended after one to two of these makes the server away.
        int answerWithinMs = 5000;
    };

    // The longest the destructor waits for an idle worker, and then for one whose call was cut short.
    static constexpr int kIdleStopMs = 500;
    static constexpr int kCutStopMs = 4000;

    explicit SharedClient(Options options, QObject* parent = nullptr);
    // Returns within kIdleStopMs + kCutStopMs: a call the server does not answer is cut by shutting the
    // connection's socket; a worker still held past that (in the file's lock wait or a connect, each
    // bounded by its own timeout) is left to end by itself.
    ~SharedClient() override;

    void start();

    // Safe from any thread. Away until the first pull; away while the server cannot be reached, or does
    // not answer.
    bool isAway() const;
    // "the shared timetable on <host> cannot be reached: <reason>" while away, else empty.
    QString awayMessage() const;
    // The change counter of the server's timetable that the file holds; -1 before the first pull.
    qint64 pulledCounter() const;
    const QString& station() const { return m_options.station; }

Q_SIGNALS:
    // The station is in step with the server.
    void connected();
    void away(const QString& message);
    // The file holds the server's timetable of that change counter; wrote: it was changed for it.
    void pulled(qint64 counter, bool wrote);

private:
    void takeReport(bool away, const QString& message);
    void watchCall();
    void announce(bool away, const QString& message);

    Options m_options;
    std::shared_ptr<SharedState> m_state;
    QThread* m_thread = nullptr;
    QTimer* m_watch = nullptr;
    quint64 m_watchedCall = 0;
    bool m_announced = false;
    bool m_announcedAway = false;
    QString m_announcedMessage;
};

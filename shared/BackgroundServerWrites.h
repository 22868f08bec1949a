#pragma once

#include "Errors.h"
#include "SharedWrites.h"

#include <QObject>

#include <QString>

#include <chrono>
#include <functional>
#include <memory>

namespace backgroundwrites {
struct Call;
}

// The shared timetable's changes for a window's thread, which must never wait on the server for long:
// each call runs on a worker thread of its own (with its own connection, kept between calls and opened
// again once lost) and is waited for at most the patience given. Past it the call is refused as if the
// server were away, and the worker rolls the change back instead of committing it late. A calendar
// change asked for later is not waited for at all: its answer comes through the event loop of the
// thread that made this writer.
class BackgroundServerWrites : public SharedWrites {
public:
    // isAway: whether the server is known to be away (the pull client's knowledge), so that a change is
    // refused at once; may be empty.
    BackgroundServerWrites(QString conninfo, std::function<bool()> isAway,
                           std::chrono::milliseconds patience = std::chrono::seconds(2));
    ~BackgroundServerWrites() override;
    BackgroundServerWrites(const BackgroundServerWrites&) = delete;
    BackgroundServerWrites& operator=(const BackgroundServerWrites&) = delete;

    qint64 add(const Session& session) override;
    void update(const Session& session) override;
    void remove(qint64 id) override;
    std::vector<qint64> write(const std::vector<Session>& sessions, bool replace) override;
    void writeCalendar(const std::vector<CalendarEntry>& entries, const QDate& clearFrom,
                       const QDate& clearTo) override;
    void writeCalendarLater(const std::vector<CalendarEntry>& entries, const QDate& clearFrom,
                            const QDate& clearTo, Done done) override;

private:
    struct Worker;
    void hand(const std::shared_ptr<backgroundwrites::Call>& call);
    void ask(std::function<void(SharedWrites&)> work);
    void askLater(std::function<void(SharedWrites&)> work, Done done);
    DatabaseError awayError() const;
    DatabaseError silentError() const;

    const QString m_conninfo;
    const std::function<bool()> m_isAway;
    const std::chrono::milliseconds m_patience;
    std::shared_ptr<Worker> m_worker;
    std::unique_ptr<QObject> m_answers;
};

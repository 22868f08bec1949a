#pragma once

#include "Calendar.h"
#include "Session.h"

#include <QDate>
#include <QtGlobal>

#include <exception>
#include <functional>
#include <vector>

// Where a station that shares its timetable writes each change first: the shared server, which names the
// new sessions. Each call is one change, taken whole or not at all; a refusal is a DatabaseError with the
// message to show, "the shared timetable on <host> cannot be reached: ..." while the server is away.
class SharedWrites {
public:
    virtual ~SharedWrites() = default;

    // The new session's ID on the server.
    virtual qint64 add(const Session& session) = 0;
    virtual void update(const Session& session) = 0;
    virtual void remove(qint64 id) = 0;
    // These added in their order, after every session is removed when replace; their IDs in that order.
    virtual std::vector<qint64> write(const std::vector<Session>& sessions, bool replace) = 0;
    // The entries from clearFrom..clearTo removed (none when clearFrom is invalid), then each entry
    // written over its date's.
    virtual void writeCalendar(const std::vector<CalendarEntry>& entries, const QDate& clearFrom,
                               const QDate& clearTo) = 0;

    // Told once, on the thread that asked, what became of a change: nothing, or the refusal.
    using Done = std::function<void(std::exception_ptr)>;
    // The same change without waiting for the server, for a window's thread while the bell rings from it.
    // A writer that answers at once tells done before returning.
    virtual void writeCalendarLater(const std::vector<CalendarEntry>& entries, const QDate& clearFrom,
                                    const QDate& clearTo, Done done) {
        tellAtOnce(done, [&] { writeCalendar(entries, clearFrom, clearTo); });
    }

    // Runs the change and tells done what became of it before returning.
    static void tellAtOnce(const Done& done, const std::function<void()>& change) {
        try {
            change();
        } catch (...) {
            done(std::current_exception());
            return;
        }
        done(nullptr);
    }
};

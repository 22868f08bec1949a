#pragma once

#include "Calendar.h"
#include "Session.h"

#include <QSqlDatabase>
#include <QString>

#include <vector>

class TimetableStore;

// The server's timetable and calendar as a station's file takes them. Every call runs on the thread that
// opened the connection and throws SharedServerError when the server fails it; conninfo names the server
// in the message.
namespace SharedTimetable {

// What the server holds at one change counter.
struct Snapshot {
    std::vector<Session> sessions; // each with the server's ID as its id, in the week order
    std::vector<CalendarEntry> calendar;
    qint64 counter = 0;
};

// The server's change counter.
qint64 counter(QSqlDatabase& server, const QString& conninfo);
// The whole timetable, the calendar and their counter, read in one snapshot of the server.
Snapshot read(QSqlDatabase& server, const QString& conninfo);
// Writes the snapshot over the file's timetable and calendar in one transaction, unless the file holds
// them already; whether it wrote. The store's errors are its own.
bool apply(const Snapshot& snapshot, TimetableStore& local);

// How a station became shared.
struct Shared {
    bool uploaded = false; // the server held nothing and took the station's timetable
    Snapshot snapshot;     // what the station's file holds now
};
// Makes the server's tables where they are missing; uploads the station's timetable and calendar when the
// server holds neither, then takes the server's into the file, so that its row ids are the server's IDs.
Shared share(QSqlDatabase& server, const QString& conninfo, TimetableStore& local);

} // namespace SharedTimetable

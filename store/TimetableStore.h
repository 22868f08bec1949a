#pragma once

#include "Calendar.h"
#include "Session.h"
#include "SharedWrites.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

class SqlCipherDatabase;

// The encrypted timetable file: its sessions as records in the week order, its saved settings, its
// calendar of days off and special days, and the history of what rang.
// Every change is written to the file at once, once each text is found to fit the column the file
// declares, so a refused change leaves the file as it was. Errors are DatabaseErrors with the texts
// users know, each led by the part that raised it: "dbVesmora: ", "tblJADUAL: " or "tblSETINGAN: ".
// Other programs write the same file: a call waits for their lock, and when it is held past the wait the
// error is a BusyError ("database is locked"), which the same call may later get past.
class TimetableStore {
public:
    TimetableStore();
    ~TimetableStore();
    TimetableStore(const TimetableStore&) = delete;
    TimetableStore& operator=(const TimetableStore&) = delete;

    // Makes a new file keyed with the password, with its empty timetable and the two settings rows; the
    // reason when it cannot, else empty. An existing file is never touched.
    static QString create(const QString& path, const QString& password);

    // Opens an existing file; a file already open is closed first. Throws WrongPasswordError when the
    // password does not open it (the caller may ask for another and try again), DatabaseError else.
    void open(const QString& path, const QString& password);
    void close();
    bool isOpen() const;
    // The file open, or empty.
    const QString& path() const { return m_path; }
    // How long each call, opening too, waits for a lock another program holds; kept for later files.
    void setBusyTimeout(int ms);
    int busyTimeout() const;
    // Changes each time another program commits a change to the file, never for this store's own
    // writes; cheap enough to ask every second. Its errors are led by "dbVesmora: ".
    qint64 dataVersion() const;
    // The same, without waiting for a lock: nullopt while another program holds the whole file.
    std::optional<qint64> dataVersionNow();

    // The shared server that each change of the timetable or the calendar goes to first, once the checks
    // here pass; the file then takes it under the server's IDs, and a refusal leaves the file as it was.
    // nullptr: the timetable is this station's own. Settings and the history are never shared.
    void setSharedWrites(SharedWrites* writes) { m_shared = writes; }

    // Every session, in the week order of inWeekOrder. A stored time that is no time reads as none.
    std::vector<Session> sessions() const;
    // A new session; returns it with its id.
    Session add(Session session);
    // Throws when no session of that id is stored.
    void update(const Session& session);
    // A session that is not stored is not an error.
    void remove(qint64 id);
    // In one transaction: these added in their order.
    void addAll(const std::vector<Session>& sessions);
    // In one transaction: every session removed, then these added in their order.
    void replaceAll(const std::vector<Session>& sessions);

    // The most characters the timetable's column holds as the file declares it; 0 when it sets no limit.
    int columnLength(const QString& column) const;
    // Throws the error a text too long for the timetable's column raises.
    void checkLength(const QString& column, const QString& text) const;

    // The value of the settings row of that code; nullopt when there is no such row.
    std::optional<QString> setting(const QString& code) const;
    // Stores the value in the settings row of that code; false, and nothing written, when there is none.
    bool setSetting(const QString& code, const QString& value);

    // The calendar. A file made without its table has no entries; the first change adds the table.
    // Its errors are led by "tblKALENDAR: ".
    std::optional<CalendarEntry> calendarEntry(const QDate& date) const;
    // The entries in date order; with dates given, those from the first to the last, both included.
    std::vector<CalendarEntry> calendar(const QDate& from = {}, const QDate& to = {}) const;
    // The day code that rings on that date: the calendar's, else the weekday's.
    QString dayCode(const QDate& date) const;
    // The most dates one range marks: ten years and their leap days.
    static constexpr int kMostMarkedDays = 3660;
    // Whether a calendar code must select a session of the timetable, or may be any.
    enum class CodeCheck { kAnyCode, kSessionsNeeded };
    // In one transaction, every date from..to (both included) given that code and note. A bad date, a
    // range that ends before it begins or holds more than kMostMarkedDays dates, an empty code or a text
    // too long for its column is refused and nothing is written; then, when sessions are needed, a code
    // that selects none is refused with an UnusedDayCodeError.
    void markDays(const QDate& from, const QDate& to, const QString& day, const QString& note,
                  CodeCheck check = CodeCheck::kAnyCode);
    // In one transaction, the entries from..to removed.
    void clearDays(const QDate& from, const QDate& to);
    // The same two for a window's thread: what markDays or clearDays would refuse in the file is thrown
    // at once; the shared server's answer, and with it the file's change or the refusal, comes later to
    // done, on this thread. Without a shared server done is told before these return.
    void markDaysLater(const QDate& from, const QDate& to, const QString& day, const QString& note,
                       CodeCheck check, SharedWrites::Done done);
    void clearDaysLater(const QDate& from, const QDate& to, SharedWrites::Done done);
    // In one transaction, each entry written over that date's, all checked first.
    void setCalendarEntries(const std::vector<CalendarEntry>& entries);
    // Throws the error setCalendarEntries raises for that entry, and writes nothing: a file without the
    // table is checked against the table its first change makes.
    void checkCalendarEntry(const CalendarEntry& entry) const;
    // The days of the timetable's sessions, each once, in plain text order.
    QStringList sessionDays() const;
    // Why a date given that code would ring nothing, naming the days the timetable has: empty for OFF and
    // for a code whose DayCodeFilter admits one of the days. Led by "tblKALENDAR: ".
    static QString unusedDayCode(const QString& code, const QStringList& days);

    // The history of rings. The first record adds its table; a text too long for its column is cut.
    // Its errors are led by "tblRIWAYAT: ".
    void record(const RingRecord& record);
    // Newest first; with dates given, those of the days from..to, both included.
    std::vector<RingRecord> history(const QDate& from = {}, const QDate& to = {}) const;
    // Removes the records of the days before that date; how many.
    qint64 pruneHistory(const QDate& before);
    // The records whose row id is above afterId, in the order they were written, at most limit of them.
    std::vector<StoredRingRecord> historyAfter(qint64 afterId, int limit) const;
    // The row id of the last record written; 0 when there is none.
    qint64 lastHistoryId() const;

    // The timetable and the calendar another copy holds, written over this file's in one transaction:
    // each session keeps its id as its row id. Every value is checked first, and a refused one writes
    // nothing.
    void replaceShared(const std::vector<Session>& withIds, const std::vector<CalendarEntry>& calendar);

private:
    // The open file; a closed one is the error of the part that asked.
    SqlCipherDatabase& engine(const QString& part) const;
    void writeAll(const std::vector<Session>& sessions, bool replace);
    void writeCalendar(const std::vector<CalendarEntry>& entries, const QDate& clearFrom,
                       const QDate& clearTo);
    void writeCalendarLater(const std::vector<CalendarEntry>& entries, const QDate& clearFrom,
                            const QDate& clearTo, SharedWrites::Done done);
    // The checked entries of a markDays.
    std::vector<CalendarEntry> markedEntries(const QDate& from, const QDate& to, const QString& day,
                                             const QString& note, CodeCheck check);
    // What the file would refuse of the entries; a file without the table gets it.
    void checkCalendarChange(SqlCipherDatabase& db, const std::vector<CalendarEntry>& entries);
    // The file's rows of a calendar change, in the transaction under way.
    void writeCalendarRows(SqlCipherDatabase& db, const std::vector<CalendarEntry>& entries,
                           const QDate& clearFrom, const QDate& clearTo);

    QString m_path;
    std::unique_ptr<SqlCipherDatabase> m_engine;
    SharedWrites* m_shared = nullptr;
};

// Whether a comes before b in the week order: Monday's to Sunday's, then the other day codes; within a
// day by code compared as plain text, then by start (none first), then in the order they were added.
bool inWeekOrder(const Session& a, const Session& b);
// A session's fields in the order of StoreSchema::kTimetableFields, as the file stores them: times as
// "HH:MM:SS", none as empty.
QStringList storedFields(const Session& session);
// Puts the sessions into the week order.
void sortInWeekOrder(std::vector<Session>& sessions);

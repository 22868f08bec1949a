#include "TimetableStore.h"

#include "DayCodeFilter.h"
#include "Errors.h"
#include "SharedWrites.h"
#include "SqlCipherDatabase.h"
#include "StoreSchema.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <algorithm>

namespace {

// These names go only into errors, as the place where a failure arose; the SQL uses the real table
// names.
const QString kDatabaseName = QStringLiteral("dbVesmora");
const QString kTimetableName = QStringLiteral("tblJADUAL");
const QString kSettingsName = QStringLiteral("tblSETINGAN");
const QString kCalendarName = QStringLiteral("tblKALENDAR");
const QString kHistoryName = QStringLiteral("tblRIWAYAT");
// The stored forms are zero-padded with the largest unit first, so comparing them as text in SQL
// gives the order of time. The range conditions and ORDER BY clauses below depend on this.
const QString kStoredTime = QStringLiteral("HH:mm:ss");
const QString kStoredDate = QStringLiteral("yyyy-MM-dd");
// It begins with exactly the stored date form, so a bare date sorts just before midnight of its
// own day. The limits in history and pruneHistory rely on that.
const QString kStoredDateTime = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// A table of the file as the program opens it: the name its errors carry, the index it is read in and
// the columns it needs.
struct TablePart {
    QString component;
    QString table;
    // Looked up only by checkTable, and empty for the calendar, which does not go through it.
    QString index;
    // Columns that must exist; further columns in the file do no harm.
    QStringList fields;
};

// A static local is built at the first call, so the copies of the StoreSchema constants are not
// taken while globals of different source files are still being initialised in no fixed order.
const TablePart& timetablePart() {
    static const TablePart part{kTimetableName, StoreSchema::kTimetable, QStringLiteral("iWeek"),
                                StoreSchema::kTimetableFields};
    return part;
}

const TablePart& settingsPart() {
    static const TablePart part{kSettingsName,
                                StoreSchema::kSettings,
                                QStringLiteral("iKODE"),
                                {StoreSchema::kSettingCode, StoreSchema::kSettingValue}};
    return part;
}

// What the file declares for one column; a length of 0 means that no limit is enforced.
struct ColumnLimit {
    QString name; // as the file spells it
    int length = 0;
};
using Limits = std::vector<ColumnLimit>;

// The length of a VARCHAR(n) or CHAR(n) the file declares; 0 for any other type.
int declaredLength(const QString& declaredType) {
    // Static, so the pattern is compiled once. It accepts spaces inside the brackets: "VARCHAR( 50
    // )" gives 50.
    static const QRegularExpression width(QStringLiteral("\\(\\s*(\\d+)\\s*\\)"));
    const QString type = declaredType.toUpper();
    // Only character types carry a limit: "VARCHAR(30)" goes on to give 30, while "TEXT" and
    // "INTEGER" stop here with 0. A type beginning with TIME gives 0 even if CHAR occurs in it.
    if (type.startsWith(QLatin1String("TIME")) || !type.contains(QLatin1String("CHAR"))) {
        return 0;
    }
    const auto match = width.match(type);
    // A character type without a width gives 0, and so does a number too large for an int, since
    // toInt returns 0 on overflow.
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

// Column names are found without regard to case, as SQL has them.
const ColumnLimit* findColumn(const Limits& limits, const QString& name) {
    // The result points into the list passed in, so it must not outlive that list or a change to
    // it.
    const auto found = std::find_if(limits.begin(), limits.end(), [&](const ColumnLimit& column) {
        return column.name.compare(name, Qt::CaseInsensitive) == 0;
    });
    return found == limits.end() ? nullptr : &*found;
}

// The engine's last error as the part raises it; a lock another program held past the wait is a BusyError.
[[noreturn]] void raiseEngineError(const QString& component, const SqlCipherDatabase& engine) {
    if (engine.lastErrorIsBusy()) {
        throw BusyError(component, engine.lastError());
    }
    throw DatabaseError(component, engine.lastError());
}

// A lookup of the file's tables that another program's lock stopped is that error, not a missing table.
void raiseIfBusy(const QString& component, const SqlCipherDatabase& engine) {
    if (engine.lastErrorIsBusy()) {
        raiseEngineError(component, engine);
    }
}

bool hasTable(SqlCipherDatabase& engine, const QString& component, const QString& table) {
    const bool found = engine.tableExists(table);
    raiseIfBusy(component, engine);
    return found;
}

DatabaseError fieldNotFound(const TablePart& part, const QString& name) {
    return DatabaseError(part.component,
                         QCoreApplication::translate("TimetableStore", "Field '%1' not found").arg(name));
}

// The limits of the columns of a table the file has; each column the program needs must be there.
Limits columnLimits(SqlCipherDatabase& engine, const TablePart& part) {
    Limits limits;
    const std::vector<SqlCipherDatabase::Column> columns = engine.columns(part.table);
    raiseIfBusy(part.component, engine);
    for (const SqlCipherDatabase::Column& column : columns) {
        limits.push_back({column.name, declaredLength(column.declaredType)});
    }
    for (const QString& field : part.fields) {
        if (!findColumn(limits, field)) {
            throw fieldNotFound(part, field);
        }
    }
    return limits;
}

// Checks the table, its index and its columns in the order the program opens them; the columns' limits.
Limits checkTable(SqlCipherDatabase& engine, const TablePart& part) {
    if (!hasTable(engine, part.component, part.table)) {
        throw DatabaseError(
            part.component,
            QCoreApplication::translate("TimetableStore", "Table '%1' does not exist").arg(part.table));
    }
    const bool indexed = engine.indexExists(part.table, part.index);
    raiseIfBusy(part.component, engine);
    if (!indexed) {
        throw DatabaseError(
            part.component,
            QCoreApplication::translate("TimetableStore", "Index '%1' not found").arg(part.index));
    }
    return columnLimits(engine, part);
}

// Returns 0 for a column without a limit; an unknown column throws instead, so the two cannot be
// confused.
int lengthOf(const Limits& limits, const TablePart& part, const QString& column) {
    const ColumnLimit* found = findColumn(limits, column);
    if (!found) {
        throw fieldNotFound(part, column);
    }
    return found->length;
}

void checkText(const Limits& limits, const TablePart& part, const QString& column, const QString& text) {
    const ColumnLimit* found = findColumn(limits, column);
    if (!found) {
        throw fieldNotFound(part, column);
    }
    // Characters as the file counts them: a character beyond the basic plane is one, not two halves.
    const qsizetype characters = QStringView(text).toUcs4().size();
    if (found->length > 0 && characters > found->length) {
        throw DatabaseError(
            part.component,
            QCoreApplication::translate("TimetableStore", "Field '%1' holds at most %2 characters, not %3")
                .arg(found->name)
                .arg(found->length)
                .arg(characters));
    }
}

// An invalid time becomes a null string, which boundValues then turns into NULL.
QString storedTime(const QTime& time) {
    return time.isValid() ? time.toString(kStoredTime) : QString();
}

// The comparison is exact, unlike findColumn, so it must be given names as kTimetableFields spells
// them.
bool isTimeField(const QString& field) {
    return field == QLatin1String("SesStart") || field == QLatin1String("SesStop");
}

// Value i is judged by the limit of column i, so storedFields must follow the order of
// kTimetableFields and return no more values than it has names. The times are measured too, in
// their stored text form.
void checkSession(const Limits& limits, const Session& session) {
    const QStringList values = storedFields(session);
    for (qsizetype i = 0; i < values.size(); ++i) {
        checkText(limits, timetablePart(), StoreSchema::kTimetableFields.at(i), values.at(i));
    }
}

// A text is never NULL in the file; a time without a value is.
QVariant boundText(const QString& text) {
    return QVariant(text.isNull() ? QStringLiteral("") : text);
}

// The values come in the order of kTimetableFields, which is the order of the placeholders in both
// insert and update. The id is not among them.
QVariantList boundValues(const Session& session) {
    QVariantList bound;
    const QStringList values = storedFields(session);
    for (qsizetype i = 0; i < values.size(); ++i) {
        // Emptiness alone does not decide: an empty SesStart is bound as an invalid QVariant,
        // while an empty activity is bound as an empty text.
        const bool noTime = isTimeField(StoreSchema::kTimetableFields.at(i)) && values.at(i).isEmpty();
        bound << (noTime ? QVariant() : boundText(values.at(i)));
    }
    return bound;
}

// A table made when it is first written to: its columns' limits, made first if it is missing.
Limits tableMadeOnWrite(SqlCipherDatabase& engine, const TablePart& part, const QStringList& statements) {
    if (!hasTable(engine, part.component, part.table)) {
        for (const QString& statement : statements) {
            if (!engine.exec(statement)) {
                raiseEngineError(part.component, engine);
            }
        }
    }
    return columnLimits(engine, part);
}

const TablePart& calendarPart() {
    static const TablePart part{
        kCalendarName,
        StoreSchema::kCalendar,
        QString(),
        {QStringLiteral("TheDate"), QStringLiteral("TheDay"), QStringLiteral("Note")}};
    return part;
}

const TablePart& historyPart() {
    static const TablePart part{kHistoryName,
                                StoreSchema::kHistory,
                                QStringLiteral("iRangAt"),
                                {QStringLiteral("RangAt"), QStringLiteral("SesStart"),
                                 QStringLiteral("TheDay"), QStringLiteral("Activity"),
                                 QStringLiteral("Outcome"), QStringLiteral("LateMs"),
                                 QStringLiteral("Detail")}};
    return part;
}

void checkEntry(const Limits& limits, const CalendarEntry& entry) {
    if (!entry.date.isValid()) {
        throw DatabaseError(kCalendarName, QCoreApplication::translate("TimetableStore", "Invalid date"));
    }
    if (entry.day.trimmed().isEmpty()) {
        throw DatabaseError(
            kCalendarName, QCoreApplication::translate("TimetableStore", "Field 'TheDay' must have a value"));
    }
    checkText(limits, calendarPart(), QStringLiteral("TheDay"), entry.day);
    checkText(limits, calendarPart(), QStringLiteral("Note"), entry.note);
}

// The text cut to what the column holds, counted as the file counts characters.
QString fitted(const Limits& limits, const QString& column, const QString& text) {
    // Where checkText would throw, this shortens, so an overlong detail does not stop a ring from
    // being recorded. An unknown column or a limit of 0 leaves the text whole.
    const ColumnLimit* found = findColumn(limits, column);
    if (!found || found->length <= 0) {
        return text;
    }
    const QList<uint> characters = QStringView(text).toUcs4();
    if (characters.size() <= found->length) {
        return text;
    }
    // Cutting whole code points cannot split a surrogate pair: with a limit of 3, two letters, an
    // emoji and a letter keep the emoji. The cast only bridges the types, as toUcs4 yields uint
    // and fromUcs4 takes char32_t, both 32 bits wide.
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(characters.constData()), found->length);
}

void checkRange(const QDate& from, const QDate& to) {
    if (!from.isValid() || !to.isValid()) {
        throw DatabaseError(kCalendarName, QCoreApplication::translate("TimetableStore", "Invalid date"));
    }
    if (to < from) {
        throw DatabaseError(
            kCalendarName,
            QCoreApplication::translate("TimetableStore", "The range ends on %1, before it begins on %2")
                .arg(to.toString(kStoredDate), from.toString(kStoredDate)));
    }
}

QString storedText(const QVariant& value) {
    return value.isValid() ? value.toString() : QString();
}

// A stored time of day, "HH:MM:SS"; anything else reads as no time. Read by hand: the file holds
// thousands of them, and Qt's format parser is slow for this one fixed form.
QTime storedTimeOf(const QString& text) {
    // The size is tested first, which makes every index used below valid. "8:05:00" has seven
    // characters and so reads as no time.
    if (text.size() != 8 || text.at(2) != QLatin1Char(':') || text.at(5) != QLatin1Char(':')) {
        return QTime();
    }
    int parts[3] = {};
    for (int part = 0; part < 3; ++part) {
        // The pairs start at 0, 3 and 6, stepping over the colons: "07:45:30" gives 7, 45 and 30.
        const QChar tens = text.at(part * 3);
        const QChar ones = text.at(part * 3 + 1);
        // Only ASCII digits pass. QChar::isDigit would also accept digits of other scripts, for
        // which the subtraction below would give wrong numbers.
        if (tens < QLatin1Char('0') || tens > QLatin1Char('9') || ones < QLatin1Char('0') ||
            ones > QLatin1Char('9')) {
            return QTime();
        }
        parts[part] = (tens.unicode() - u'0') * 10 + (ones.unicode() - u'0');
    }
    // Digits in the right places can still be out of range: "25:00:00" gets this far and becomes
    // an invalid time.
    return QTime::isValid(parts[0], parts[1], parts[2]) ? QTime(parts[0], parts[1], parts[2]) : QTime();
}

// Expects the rowid at position 0 and then the columns in the order of kTimetableFields, so each
// position is one more than that of the same value in storedFields. A new column has to be added
// in all three places.
Session sessionOf(const QVariantList& row) {
    Session session;
    session.id = row.at(0).toLongLong();
    session.day = storedText(row.at(1));
    session.start = storedTimeOf(storedText(row.at(2)));
    session.stop = storedTimeOf(storedText(row.at(3)));
    session.activity = storedText(row.at(4));
    session.tone1 = storedText(row.at(5));
    session.tone2 = storedText(row.at(6));
    session.media = storedText(row.at(7));
    session.text = storedText(row.at(8));
    session.wav = storedText(row.at(9));
    session.mp3 = storedText(row.at(10));
    return session;
}

QString fieldList() {
    return StoreSchema::kTimetableFields.join(QStringLiteral(", "));
}

// A new row; with a rowid, the row the shared server names so, written over any row of the file under
// it, which the next pull would replace anyway.
bool insert(SqlCipherDatabase& engine, const Session& session, qint64 rowid = 0) {
    const QString marks =
        QStringList(StoreSchema::kTimetableFields.size(), QStringLiteral("?")).join(QStringLiteral(", "));
    if (rowid == 0) {
        return engine.exec(QStringLiteral("INSERT INTO jadual (%1) VALUES (%2)").arg(fieldList(), marks),
                           boundValues(session));
    }
    return engine.exec(
        QStringLiteral("INSERT OR REPLACE INTO jadual (rowid, %1) VALUES (?, %2)").arg(fieldList(), marks),
        QVariantList{QVariant(rowid)} + boundValues(session));
}

// The session stored under its own id as the row id.
bool insertWithId(SqlCipherDatabase& engine, const Session& session) {
    const QString marks =
        QStringList(StoreSchema::kTimetableFields.size() + 1, QStringLiteral("?")).join(QStringLiteral(", "));
    QVariantList values{QVariant(session.id)};
    values << boundValues(session);
    return engine.exec(QStringLiteral("INSERT INTO jadual (rowid, %1) VALUES (%2)").arg(fieldList(), marks),
                       values);
}

// A history row read as RangAt, SesStart, TheDay, Activity, Outcome, LateMs, Detail from that column on.
RingRecord ringRecordOf(const QVariantList& row, int first);

// The rows the last statement changed; -1 when it cannot be told.
qint64 changedRows(SqlCipherDatabase& engine) {
    // changes() tells of the latest INSERT, UPDATE or DELETE on this connection, so this must be
    // called before another one runs. An UPDATE counts the rows it matched, even if their values
    // stayed the same.
    qint64 changed = -1;
    engine.query(QStringLiteral("SELECT changes()"), {},
                 [&](const QVariantList& row) { changed = row.at(0).toLongLong(); });
    return changed;
}

// The limits of the file's calendar, or of the table its first change makes, as calendarStatements
// declares it.
Limits calendarLimits(SqlCipherDatabase& engine) {
    if (hasTable(engine, kCalendarName, StoreSchema::kCalendar)) {
        return columnLimits(engine, calendarPart());
    }
    return {{QStringLiteral("TheDate"), 0},
            {QStringLiteral("TheDay"), StoreSchema::kCalendarDayLength},
            {QStringLiteral("Note"), StoreSchema::kCalendarNoteLength}};
}

// The body in one transaction of the file. Its write lock is taken first, so that a file another program
// holds refuses a shared change before the server takes it.
template <typename Body>
void inTransaction(SqlCipherDatabase& engine, const QString& component, Body&& body) {
    if (!engine.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
        raiseEngineError(component, engine);
    }
    try {
        body();
        if (!engine.exec(QStringLiteral("COMMIT"))) {
            raiseEngineError(component, engine);
        }
    } catch (...) {
        // A change the shared server took before this failed stays there: the next pull brings it.
        engine.exec(QStringLiteral("ROLLBACK"));
        throw;
    }
}

} // namespace

TimetableStore::TimetableStore() : m_engine(std::make_unique<SqlCipherDatabase>()) {}

// Defined here, where SqlCipherDatabase is a complete type, as unique_ptr needs that to delete it.
TimetableStore::~TimetableStore() = default;

// Leaves the store's own engine and path alone, so the new file still has to be opened.
QString TimetableStore::create(const QString& path, const QString& password) {
    return StoreSchema::createFile(path, password);
}

void TimetableStore::open(const QString& path, const QString& password) {
    close();
    switch (m_engine->open(path, password)) {
    case SqlCipherDatabase::OpenResult::Opened:
        m_path = path;
        return;
    case SqlCipherDatabase::OpenResult::FileMissing:
        throw DatabaseError(kDatabaseName, QStringLiteral("Database file '%1' does not exist").arg(path));
    case SqlCipherDatabase::OpenResult::WrongKey:
        throw WrongPasswordError(kDatabaseName,
                                 QStringLiteral("Cannot open database because incorrect password"));
    case SqlCipherDatabase::OpenResult::Failed:
        break;
    }
    const QString message = QStringLiteral("Database open error: ") + m_engine->lastError();
    if (m_engine->lastErrorIsBusy()) {
        throw BusyError(kDatabaseName, message);
    }
    throw DatabaseError(kDatabaseName, message);
}

void TimetableStore::close() {
    m_engine->close();
    m_path.clear();
}

bool TimetableStore::isOpen() const {
    return m_engine->isOpen();
}

int TimetableStore::busyTimeout() const {
    return m_engine->busyTimeout();
}

std::optional<qint64> TimetableStore::dataVersionNow() {
    // Asked every second on the window's thread, which must not wait for another program's commit.
    const int wait = busyTimeout();
    setBusyTimeout(0);
    std::optional<qint64> version;
    try {
        version = dataVersion();
    } catch (const BusyError&) {
        version.reset();
    }
    setBusyTimeout(wait);
    return version;
}

void TimetableStore::setBusyTimeout(int ms) {
    m_engine->setBusyTimeout(ms);
}

qint64 TimetableStore::dataVersion() const {
    SqlCipherDatabase& db = engine(kDatabaseName);
    const qint64 version = db.dataVersion();
    if (version < 0) {
        raiseEngineError(kDatabaseName, db);
    }
    return version;
}

// The part is only the name for the error. Constness ends at the pointer, so the const readers
// also get an engine they can run statements on.
SqlCipherDatabase& TimetableStore::engine(const QString& part) const {
    if (!m_engine->isOpen()) {
        throw DatabaseError(part, QStringLiteral("Cannot perform this operation on a closed dataset"));
    }
    return *m_engine;
}

std::vector<Session> TimetableStore::sessions() const {
    SqlCipherDatabase& db = engine(kTimetableName);
    checkTable(db, timetablePart());
    std::vector<Session> result;
    const bool ok = db.query(QStringLiteral("SELECT rowid, %1 FROM jadual").arg(fieldList()), {},
                             [&](const QVariantList& row) { result.push_back(sessionOf(row)); });
    if (!ok) {
        raiseEngineError(kTimetableName, db);
    }
    sortInWeekOrder(result);
    return result;
}

Session TimetableStore::add(Session session) {
    SqlCipherDatabase& db = engine(kTimetableName);
    checkSession(checkTable(db, timetablePart()), session);
    if (!m_shared) {
        if (!insert(db, session)) {
            raiseEngineError(kTimetableName, db);
        }
        session.id = db.lastInsertRowId();
        return session;
    }
    inTransaction(db, kTimetableName, [&] {
        const qint64 id = m_shared->add(session);
        if (!insert(db, session, id)) {
            raiseEngineError(kTimetableName, db);
        }
        session.id = id;
    });
    return session;
}

void TimetableStore::update(const Session& session) {
    SqlCipherDatabase& db = engine(kTimetableName);
    checkSession(checkTable(db, timetablePart()), session);
    if (m_shared) {
        // The server knows whether the session is still there; the file then holds it as the server does.
        inTransaction(db, kTimetableName, [&] {
            m_shared->update(session);
            if (!insert(db, session, session.id)) {
                raiseEngineError(kTimetableName, db);
            }
        });
        return;
    }
    QStringList assignments;
    for (const QString& field : StoreSchema::kTimetableFields) {
        assignments << field + QStringLiteral(" = ?");
    }
    QVariantList values = boundValues(session);
    values << QVariant(session.id);
    if (!db.exec(QStringLiteral("UPDATE jadual SET %1 WHERE rowid = ?")
                     .arg(assignments.join(QStringLiteral(", "))),
                 values)) {
        raiseEngineError(kTimetableName, db);
    }
    if (changedRows(db) == 0) {
        throw DatabaseError(kTimetableName, QStringLiteral("Record %1 not found").arg(session.id));
    }
}

void TimetableStore::remove(qint64 id) {
    SqlCipherDatabase& db = engine(kTimetableName);
    const auto removeHere = [&] {
        if (!db.exec(QStringLiteral("DELETE FROM jadual WHERE rowid = ?"), {QVariant(id)})) {
            raiseEngineError(kTimetableName, db);
        }
    };
    if (!m_shared) {
        removeHere();
        return;
    }
    inTransaction(db, kTimetableName, [&] {
        m_shared->remove(id);
        removeHere();
    });
}

void TimetableStore::addAll(const std::vector<Session>& sessions) {
    writeAll(sessions, false);
}

void TimetableStore::replaceAll(const std::vector<Session>& sessions) {
    writeAll(sessions, true);
}

void TimetableStore::writeAll(const std::vector<Session>& sessions, bool replace) {
    SqlCipherDatabase& db = engine(kTimetableName);
    const Limits limits = checkTable(db, timetablePart());
    for (const Session& session : sessions) {
        checkSession(limits, session);
    }
    inTransaction(db, kTimetableName, [&] {
        const std::vector<qint64> ids = m_shared ? m_shared->write(sessions, replace) : std::vector<qint64>();
        if (m_shared && ids.size() != sessions.size()) {
            throw DatabaseError(kTimetableName, QStringLiteral("The shared timetable named %1 of %2 sessions")
                                                    .arg(ids.size())
                                                    .arg(sessions.size()));
        }
        bool ok = !replace || db.exec(QStringLiteral("DELETE FROM jadual"));
        for (size_t i = 0; ok && i < sessions.size(); ++i) {
            ok = insert(db, sessions[i], ids.empty() ? 0 : ids[i]);
        }
        if (!ok) {
            raiseEngineError(kTimetableName, db);
        }
    });
}

// Returns 0 when the column has no limit, and throws for a name the table does not have.
int TimetableStore::columnLength(const QString& column) const {
    return lengthOf(checkTable(engine(kTimetableName), timetablePart()), timetablePart(), column);
}

void TimetableStore::checkLength(const QString& column, const QString& text) const {
    checkText(checkTable(engine(kTimetableName), timetablePart()), timetablePart(), column, text);
}

std::optional<QString> TimetableStore::setting(const QString& code) const {
    SqlCipherDatabase& db = engine(kSettingsName);
    checkTable(db, settingsPart());
    std::optional<QString> value;
    const bool ok =
        db.query(QStringLiteral("SELECT HASIL FROM setingan WHERE KODE = ? ORDER BY rowid LIMIT 1"), {code},
                 [&](const QVariantList& row) { value = storedText(row.at(0)); });
    if (!ok) {
        raiseEngineError(kSettingsName, db);
    }
    return value;
}

bool TimetableStore::setSetting(const QString& code, const QString& value) {
    SqlCipherDatabase& db = engine(kSettingsName);
    checkText(checkTable(db, settingsPart()), settingsPart(), StoreSchema::kSettingValue, value);
    if (!db.exec(QStringLiteral("UPDATE setingan SET HASIL = ? WHERE KODE = ?"), {boundText(value), code})) {
        raiseEngineError(kSettingsName, db);
    }
    return changedRows(db) > 0;
}

std::optional<CalendarEntry> TimetableStore::calendarEntry(const QDate& date) const {
    // Needed because calendar takes invalid dates as no limit and would return every entry, the
    // first of which would pass for this day's.
    if (!date.isValid()) {
        return std::nullopt;
    }
    std::vector<CalendarEntry> entries = calendar(date, date);
    if (entries.empty()) {
        return std::nullopt;
    }
    return entries.front();
}

std::vector<CalendarEntry> TimetableStore::calendar(const QDate& from, const QDate& to) const {
    SqlCipherDatabase& db = engine(kCalendarName);
    std::vector<CalendarEntry> entries;
    if (!hasTable(db, kCalendarName, StoreSchema::kCalendar)) {
        return entries;
    }
    QString sql = QStringLiteral("SELECT TheDate, TheDay, Note FROM kalendar");
    QVariantList values;
    if (from.isValid() && to.isValid()) {
        sql += QStringLiteral(" WHERE TheDate BETWEEN ? AND ?");
        values << from.toString(kStoredDate) << to.toString(kStoredDate);
    }
    sql += QStringLiteral(" ORDER BY TheDate");
    const bool ok = db.query(sql, values, [&](const QVariantList& row) {
        entries.push_back({QDate::fromString(storedText(row.at(0)), kStoredDate), storedText(row.at(1)),
                           storedText(row.at(2))});
    });
    if (!ok) {
        raiseEngineError(kCalendarName, db);
    }
    return entries;
}

// A marked day takes precedence over the weekday, so a date can run on the timetable of another
// day.
QString TimetableStore::dayCode(const QDate& date) const {
    if (const std::optional<CalendarEntry> entry = calendarEntry(date)) {
        return entry->day;
    }
    // Qt counts Monday as 1 and Sunday as 7; the remainder turns Sunday into 0 and leaves the
    // others, so Wednesday stays 3. The list must therefore begin with Sunday.
    return StoreSchema::kDayCodes.at(date.dayOfWeek() % 7);
}

std::vector<CalendarEntry> TimetableStore::markedEntries(const QDate& from, const QDate& to,
                                                         const QString& day, const QString& note,
                                                         CodeCheck check) {
    checkRange(from, to);
    // Each date is a row: a range of centuries would take minutes and leave a file slow to open.
    if (const qint64 days = from.daysTo(to) + 1; days > kMostMarkedDays) {
        throw DatabaseError(kCalendarName, QStringLiteral("A range marks at most %1 days (ten years), not %2")
                                               .arg(kMostMarkedDays)
                                               .arg(days));
    }
    if (check == CodeCheck::kSessionsNeeded) {
        // What the file would refuse is said first: it cannot be marked anyway.
        checkCalendarEntry({from, day, note});
        if (const QString unused = unusedDayCode(day, sessionDays()); !unused.isEmpty()) {
            throw UnusedDayCodeError(unused);
        }
    }
    std::vector<CalendarEntry> entries;
    for (QDate date = from; date <= to; date = date.addDays(1)) {
        entries.push_back({date, day, note});
    }
    return entries;
}

void TimetableStore::markDays(const QDate& from, const QDate& to, const QString& day, const QString& note,
                              CodeCheck check) {
    writeCalendar(markedEntries(from, to, day, note, check), {}, {});
}

void TimetableStore::clearDays(const QDate& from, const QDate& to) {
    checkRange(from, to);
    // With no entries, the write consists of the deletion alone.
    writeCalendar({}, from, to);
}

void TimetableStore::markDaysLater(const QDate& from, const QDate& to, const QString& day,
                                   const QString& note, CodeCheck check, SharedWrites::Done done) {
    writeCalendarLater(markedEntries(from, to, day, note, check), {}, {}, std::move(done));
}

void TimetableStore::clearDaysLater(const QDate& from, const QDate& to, SharedWrites::Done done) {
    checkRange(from, to);
    writeCalendarLater({}, from, to, std::move(done));
}

void TimetableStore::setCalendarEntries(const std::vector<CalendarEntry>& entries) {
    writeCalendar(entries, {}, {});
}

void TimetableStore::checkCalendarEntry(const CalendarEntry& entry) const {
    checkEntry(calendarLimits(engine(kCalendarName)), entry);
}

QStringList TimetableStore::sessionDays() const {
    SqlCipherDatabase& db = engine(kTimetableName);
    checkTable(db, timetablePart());
    QStringList days;
    const bool ok = db.query(QStringLiteral("SELECT DISTINCT TheDay FROM jadual"), {},
                             [&](const QVariantList& row) { days << storedText(row.at(0)); });
    if (!ok) {
        raiseEngineError(kTimetableName, db);
    }
    std::sort(days.begin(), days.end());
    return days;
}

QString TimetableStore::unusedDayCode(const QString& code, const QStringList& days) {
    if (code == CalendarCodes::kOff) {
        return QString();
    }
    const DayCodeFilter filter(code);
    if (std::any_of(days.begin(), days.end(), [&](const QString& day) { return filter.admits(day); })) {
        return QString();
    }
    QStringList named = days;
    // A session without a day is on none; it has no code to name.
    named.removeAll(QString());
    return kCalendarName +
           QStringLiteral(": No session has the day code %1; the timetable has %2")
               .arg(code, named.isEmpty() ? QStringLiteral("no day code") : named.join(QStringLiteral(", ")));
}

void TimetableStore::checkCalendarChange(SqlCipherDatabase& db, const std::vector<CalendarEntry>& entries) {
    const Limits limits = tableMadeOnWrite(db, calendarPart(), StoreSchema::calendarStatements());
    for (const CalendarEntry& entry : entries) {
        checkEntry(limits, entry);
    }
}

void TimetableStore::writeCalendarRows(SqlCipherDatabase& db, const std::vector<CalendarEntry>& entries,
                                       const QDate& clearFrom, const QDate& clearTo) {
    bool ok =
        !clearFrom.isValid() || db.exec(QStringLiteral("DELETE FROM kalendar WHERE TheDate BETWEEN ? AND ?"),
                                        {clearFrom.toString(kStoredDate), clearTo.toString(kStoredDate)});
    for (auto entry = entries.begin(); ok && entry != entries.end(); ++entry) {
        ok = db.exec(
            QStringLiteral("INSERT OR REPLACE INTO kalendar (TheDate, TheDay, Note) VALUES (?, ?, ?)"),
            {entry->date.toString(kStoredDate), entry->day, boundText(entry->note)});
    }
    if (!ok) {
        raiseEngineError(kCalendarName, db);
    }
}

void TimetableStore::writeCalendar(const std::vector<CalendarEntry>& entries, const QDate& clearFrom,
                                   const QDate& clearTo) {
    SqlCipherDatabase& db = engine(kCalendarName);
    inTransaction(db, kCalendarName, [&] {
        checkCalendarChange(db, entries);
        if (m_shared) {
            m_shared->writeCalendar(entries, clearFrom, clearTo);
        }
        writeCalendarRows(db, entries, clearFrom, clearTo);
    });
}

void TimetableStore::writeCalendarLater(const std::vector<CalendarEntry>& entries, const QDate& clearFrom,
                                        const QDate& clearTo, SharedWrites::Done done) {
    if (!m_shared) {
        SharedWrites::tellAtOnce(done, [&] { writeCalendar(entries, clearFrom, clearTo); });
        return;
    }
    // What the file would refuse never reaches the server, and the file is not touched before the server
    // answers: a file without the table gets it with the change. The file is written once the server took the
    // change; its write lock is not held meanwhile, and a pull that brings the change first writes the same
    // rows.
    for (const CalendarEntry& entry : entries) {
        checkCalendarEntry(entry);
    }
    m_shared->writeCalendarLater(
        entries, clearFrom, clearTo,
        [this, entries, clearFrom, clearTo, done = std::move(done)](std::exception_ptr refused) {
            if (!refused) {
                try {
                    SqlCipherDatabase& db = engine(kCalendarName);
                    inTransaction(db, kCalendarName, [&] {
                        checkCalendarChange(db, entries);
                        writeCalendarRows(db, entries, clearFrom, clearTo);
                    });
                } catch (...) {
                    refused = std::current_exception();
                }
            }
            done(refused);
        });
}

void TimetableStore::record(const RingRecord& record) {
    SqlCipherDatabase& db = engine(kHistoryName);
    const Limits limits = tableMadeOnWrite(db, historyPart(), StoreSchema::historyStatements());
    const bool ok = db.exec(
        QStringLiteral("INSERT INTO riwayat (RangAt, SesStart, TheDay, Activity, Outcome, LateMs, Detail) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?)"),
        {record.at.toString(kStoredDateTime),
         record.start.isValid() ? QVariant(storedTime(record.start)) : QVariant(),
         boundText(fitted(limits, QStringLiteral("TheDay"), record.day)),
         boundText(fitted(limits, QStringLiteral("Activity"), record.activity)),
         boundText(fitted(limits, QStringLiteral("Outcome"), outcomeText(record.outcome))),
         QVariant(record.lateMs), boundText(fitted(limits, QStringLiteral("Detail"), record.detail))});
    if (!ok) {
        raiseEngineError(kHistoryName, db);
    }
}

std::vector<RingRecord> TimetableStore::history(const QDate& from, const QDate& to) const {
    SqlCipherDatabase& db = engine(kHistoryName);
    std::vector<RingRecord> records;
    if (!hasTable(db, kHistoryName, StoreSchema::kHistory)) {
        return records;
    }
    QString sql =
        QStringLiteral("SELECT RangAt, SesStart, TheDay, Activity, Outcome, LateMs, Detail FROM riwayat");
    QVariantList values;
    QStringList conditions;
    if (from.isValid()) {
        conditions << QStringLiteral("RangAt >= ?");
        values << from.toString(kStoredDate);
    }
    if (to.isValid()) {
        conditions << QStringLiteral("RangAt < ?");
        values << to.addDays(1).toString(kStoredDate);
    }
    if (!conditions.isEmpty()) {
        sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    }
    // Within one second, and in the hour summer time repeats, the later record was written later.
    sql += QStringLiteral(" ORDER BY RangAt DESC, rowid DESC");
    const bool ok =
        db.query(sql, values, [&](const QVariantList& row) { records.push_back(ringRecordOf(row, 0)); });
    if (!ok) {
        raiseEngineError(kHistoryName, db);
    }
    return records;
}

qint64 TimetableStore::pruneHistory(const QDate& before) {
    SqlCipherDatabase& db = engine(kHistoryName);
    if (!hasTable(db, kHistoryName, StoreSchema::kHistory)) {
        return 0;
    }
    if (!db.exec(QStringLiteral("DELETE FROM riwayat WHERE RangAt < ?"), {before.toString(kStoredDate)})) {
        raiseEngineError(kHistoryName, db);
    }
    return changedRows(db);
}

std::vector<StoredRingRecord> TimetableStore::historyAfter(qint64 afterId, int limit) const {
    SqlCipherDatabase& db = engine(kHistoryName);
    std::vector<StoredRingRecord> records;
    if (!hasTable(db, kHistoryName, StoreSchema::kHistory)) {
        return records;
    }
    const bool ok =
        db.query(QStringLiteral(
                     "SELECT rowid, RangAt, SesStart, TheDay, Activity, Outcome, LateMs, Detail FROM riwayat "
                     "WHERE rowid > ? ORDER BY rowid LIMIT ?"),
                 {QVariant(afterId), QVariant(limit)}, [&](const QVariantList& row) {
                     records.push_back({row.at(0).toLongLong(), ringRecordOf(row, 1)});
                 });
    if (!ok) {
        raiseEngineError(kHistoryName, db);
    }
    return records;
}

qint64 TimetableStore::lastHistoryId() const {
    SqlCipherDatabase& db = engine(kHistoryName);
    if (!hasTable(db, kHistoryName, StoreSchema::kHistory)) {
        return 0;
    }
    qint64 last = 0;
    if (!db.query(QStringLiteral("SELECT max(rowid) FROM riwayat"), {},
                  [&](const QVariantList& row) { last = row.at(0).toLongLong(); })) {
        raiseEngineError(kHistoryName, db);
    }
    return last;
}

void TimetableStore::replaceShared(const std::vector<Session>& withIds,
                                   const std::vector<CalendarEntry>& calendar) {
    SqlCipherDatabase& db = engine(kTimetableName);
    const Limits limits = checkTable(db, timetablePart());
    for (const Session& session : withIds) {
        if (session.id <= 0) {
            throw DatabaseError(kTimetableName, QStringLiteral("Record id %1 is no row id").arg(session.id));
        }
        checkSession(limits, session);
    }
    if (!db.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
        raiseEngineError(kTimetableName, db);
    }
    try {
        // An empty calendar leaves a file made before the calendar without its table.
        const bool calendarKept = calendar.empty() && !hasTable(db, kCalendarName, StoreSchema::kCalendar);
        if (!calendarKept) {
            const Limits calendarLimits =
                tableMadeOnWrite(db, calendarPart(), StoreSchema::calendarStatements());
            for (const CalendarEntry& entry : calendar) {
                checkEntry(calendarLimits, entry);
            }
        }
        bool ok = db.exec(QStringLiteral("DELETE FROM jadual"));
        for (auto session = withIds.begin(); ok && session != withIds.end(); ++session) {
            ok = insertWithId(db, *session);
        }
        ok = ok && (calendarKept || db.exec(QStringLiteral("DELETE FROM kalendar")));
        for (auto entry = calendar.begin(); ok && entry != calendar.end(); ++entry) {
            ok = db.exec(QStringLiteral("INSERT INTO kalendar (TheDate, TheDay, Note) VALUES (?, ?, ?)"),
                         {entry->date.toString(kStoredDate), entry->day, boundText(entry->note)});
        }
        ok = ok && db.exec(QStringLiteral("COMMIT"));
        if (!ok) {
            raiseEngineError(kTimetableName, db);
        }
    } catch (...) {
        db.exec(QStringLiteral("ROLLBACK"));
        throw;
    }
}

namespace {

RingRecord ringRecordOf(const QVariantList& row, int first) {
    return {QDateTime::fromString(storedText(row.at(first)), kStoredDateTime),
            storedTimeOf(storedText(row.at(first + 1))),
            storedText(row.at(first + 2)),
            storedText(row.at(first + 3)),
            outcomeFromText(storedText(row.at(first + 4))),
            row.at(first + 5).toLongLong(),
            storedText(row.at(first + 6))};
}

// The order of two sessions whose weekday ranks are known.
bool inWeekOrder(const Session& a, int rankA, const Session& b, int rankB) {
    // The weekday rank decides first, then the day's code, the start and the id.
    if (rankA != rankB) {
        return rankA < rankB;
    }
    // Different codes can share a rank; comparing them as text keeps the sessions of each code
    // together instead of mixing them by start time.
    if (const int order = a.day.compare(b.day); order != 0) {
        return order < 0;
    }
    // No start comes before every start, as an empty SesStart sorts before every stored time.
    const int startA = a.start.isValid() ? a.start.msecsSinceStartOfDay() : -1;
    const int startB = b.start.isValid() ? b.start.msecsSinceStartOfDay() : -1;
    if (startA != startB) {
        return startA < startB;
    }
    // The id settles full ties. std::sort is not stable, so without it sessions with the same day
    // and start could change places from one reading to the next.
    return a.id < b.id;
}

} // namespace

// Works out both ranks at every call, which suits a single comparison; for a whole list
// sortInWeekOrder does it once per session.
bool inWeekOrder(const Session& a, const Session& b) {
    return inWeekOrder(a, StoreSchema::weekdayRank(a.day), b, StoreSchema::weekdayRank(b.day));
}

void sortInWeekOrder(std::vector<Session>& sessions) {
    // Each day's rank is found once, not at every comparison.
    std::vector<std::pair<int, Session>> ranked;
    ranked.reserve(sessions.size());
    for (Session& session : sessions) {
        const int rank = StoreSchema::weekdayRank(session.day);
        // The sessions are moved out, so the caller's list holds emptied ones until it is refilled
        // below.
        ranked.emplace_back(rank, std::move(session));
    }
    std::sort(ranked.begin(), ranked.end(),
              [](const auto& a, const auto& b) { return inWeekOrder(a.second, a.first, b.second, b.first); });
    // clear keeps the capacity, so the refill needs no new allocation for the list.
    sessions.clear();
    for (auto& [rank, session] : ranked) {
        sessions.push_back(std::move(session));
    }
}

// This order is a contract: checkSession and boundValues match it by position with
// kTimetableFields. Half past seven becomes "07:30:00" and an invalid time an empty text; the id
// is left out, as it is the rowid and not a column of the list.
QStringList storedFields(const Session& session) {
    return {session.day,
            storedTime(session.start),
            storedTime(session.stop),
            session.activity,
            session.tone1,
            session.tone2,
            session.media,
            session.text,
            session.wav,
            session.mp3};
}

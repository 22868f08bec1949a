// The timetable store on real encrypted files: the week order, the records as the file holds them,
// writes that survive reopening and a killed process, the errors users know, the column lengths, the
// saved settings, and other programs holding and changing the file.
#include "TimetableStore.h"
#include "Errors.h"
#include "StoreSchema.h"
#include "support/TempStore.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QThread>

#include "support/HeldFile.h"
#include "support/QtPrinters.h"
#include "support/StoreChecks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

// Readable records in failure messages.
void PrintTo(const Session& s, std::ostream* os) {
    *os << '{' << s.id << ' ' << s.day.toStdString() << ' '
        << s.start.toString(QStringLiteral("HH:mm:ss")).toStdString() << '-'
        << s.stop.toString(QStringLiteral("HH:mm:ss")).toStdString() << " \"" << s.activity.toStdString()
        << "\" " << s.tone1.toStdString() << '/' << s.tone2.toStdString() << " [" << s.media.toStdString()
        << "] " << s.text.toStdString() << '|' << s.wav.toStdString() << '|' << s.mp3.toStdString() << '}';
}

namespace {

QString str(const char* text) {
    return QString::fromUtf8(text);
}

// Keeps the order of the sessions and any duplicates, so one comparison checks both the order and
// the number. The tests give their sessions distinct activities to tell them apart.
QStringList activities(const std::vector<Session>& sessions) {
    QStringList result;
    for (const Session& session : sessions) {
        result << session.activity;
    }
    return result;
}

// A default QTime is a null time and stands for a session without a start. The fields not named
// here keep the defaults of Session, and its id is given by the store when it is added.
Session sessionOn(const QString& day, const QTime& start = QTime(), const QString& activity = QString()) {
    Session session;
    session.day = day;
    session.start = start;
    session.activity = activity;
    return session;
}

void openOn(TimetableStore& timetable, const TempStore& file) {
    timetable.open(file.path(), TempStore::password());
}

// The message of the error the call raises, and whether it was raised as a lock another program held.
std::pair<QString, bool> raised(const std::function<void()>& call) {
    try {
        call();
    } catch (const BusyError& error) {
        return {error.message(), true};
    } catch (const Error& error) {
        return {error.message(), false};
    }
    return {};
}

// The timetable is opened before the test body runs, so rows that a test adds through the
// TempStore go in while the timetable already has the file open. The file is declared first and so
// outlives the timetable. Tests that run a table of cases do not use this fixture, because each
// case needs a file of its own.
class TimetableStoreTest : public ::testing::Test {
protected:
    void SetUp() override { openOn(timetable, store); }

    TempStore store;
    TimetableStore timetable;
};

struct OrderCase {
    const char* what;
    std::vector<std::pair<const char*, const char*>> added; // TheDay and SesStart; the activity is its place
    QStringList order;
};

// Checks the order in two places that must agree: the one in which sessions() returns the rows and
// the one that inWeekOrder() gives to sessions in memory. If one of them is changed, the other has
// to follow.
TEST(TimetableStoreOrder, SessionsComeInTheWeekOrderAndInWeekOrderAgrees) {
    const OrderCase cases[] = {
        {"weekdays from Monday to Sunday",
         {{"SUN", "08:00:00"},
          {"SAT", "08:00:00"},
          {"FRI", "08:00:00"},
          {"THU", "08:00:00"},
          {"WED", "08:00:00"},
          {"TUE", "08:00:00"},
          {"MON", "08:00:00"}},
         {str("6"), str("5"), str("4"), str("3"), str("2"), str("1"), str("0")}},
        {"other codes after Sunday, as plain text",
         {{"mon", "08:00:00"}, {"EXAM", "08:00:00"}, {"SUN", "08:00:00"}, {"MONDAY", "08:00:00"}, {"", ""}},
         {str("2"), str("4"), str("1"), str("3"), str("0")}},
        {"the day before the start",
         {{"TUE", "07:00:00"}, {"MON", "13:00:00"}, {"EXAM", "06:00:00"}},
         {str("1"), str("0"), str("2")}},
        {"starts ascending, none first, equal ones as added",
         {{"MON", "13:00:00"},
          {"MON", "07:30:00"},
          {"MON", ""},
          {"MON", "07:30:00"},
          {"MON", "07:30:01"},
          {"MON", ""}},
         {str("2"), str("5"), str("1"), str("3"), str("4"), str("0")}},
    };
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(c.what);
        TempStore file;
        // The activity is the position in the list, so the expected order reads as positions. In
        // the second case SUN, at 2, comes first; the other codes follow as text, the empty one,
        // EXAM, MONDAY and mon, since capitals sort before small letters: 2, 4, 1, 3, 0.
        for (size_t i = 0; i < c.added.size(); ++i) {
            file.addSession(str(c.added[i].first), str(c.added[i].second), QString::number(i));
        }
        TimetableStore timetable;
        openOn(timetable, file);
        const std::vector<Session> sessions = timetable.sessions();
        EXPECT_EQ(activities(sessions), c.order);
        // Starts from the reverse order, so that the sort has work to do. std::sort does not keep
        // equal elements in place, so the two sessions at MON 07:30 come out right only if
        // inWeekOrder() also decides between equal starts.
        std::vector<Session> sorted(sessions.rbegin(), sessions.rend());
        std::sort(sorted.begin(), sorted.end(), inWeekOrder);
        EXPECT_EQ(sorted, sessions);
    }
}

TEST_F(TimetableStoreTest, EachRowReadsAsARecordAndWhatIsNoTimeAsNone) {
    store.exec(
        str("INSERT INTO jadual (TheDay, SesStart, SesStop, Activity, Tone1, Tone2, Media, TXT, WAV, MP3) "
            "VALUES ('WED', '13:05:09', '13:45:00', 'Maths', 'HandBell1', 'notify', 'T', 'Period 1', "
            "'a.wav', 'b.mp3')"));
    // The file had no session before this one, so the highest rowid belongs to the row just
    // inserted. It is the id the record must carry.
    const qint64 maths = store.scalar(str("SELECT max(rowid) FROM jadual")).toLongLong();
    // What the file may hold in a time column, with the time it should read as. NULL, an empty
    // text, a word, an hour out of range and a bare number must each give no time, without an
    // error.
    const std::pair<QVariant, QTime> stored[] = {
        {QVariant(str("07:05:00")), QTime(7, 5)},
        {QVariant(), QTime()},
        {QVariant(str("")), QTime()},
        {QVariant(str("soon")), QTime()},
        {QVariant(str("25:00:00")), QTime()},
        {QVariant(qlonglong(42)), QTime()},
    };
    // The same value goes into both the start and the stop. The position is stored as the
    // activity, because the rows come back in week order and not in the order of this list.
    for (size_t i = 0; i < std::size(stored); ++i) {
        store.exec(str("INSERT INTO jadual (TheDay, SesStart, SesStop, Activity) VALUES ('THU', ?, ?, ?)"),
                   {stored[i].first, stored[i].first, QString::number(i)});
    }
    const std::vector<Session> sessions = timetable.sessions();
    // One Wednesday row and six Thursday rows. The assertion is fatal because front() below needs
    // a session to be there.
    ASSERT_EQ(sessions.size(), 1 + std::size(stored));
    EXPECT_EQ(sessions.front(),
              (Session{maths, str("WED"), QTime(13, 5, 9), QTime(13, 45), str("Maths"), str("HandBell1"),
                       str("notify"), str("T"), str("Period 1"), str("a.wav"), str("b.mp3")}));
    // The Thursday rows may come in another order than they were added, so the activity leads back
    // to the expected time.
    for (size_t i = 1; i < sessions.size(); ++i) {
        const QTime expected = stored[sessions[i].activity.toInt()].second;
        EXPECT_EQ(sessions[i].start, expected) << sessions[i].activity.toStdString();
        EXPECT_EQ(sessions[i].stop, expected) << sessions[i].activity.toStdString();
    }
}

// Follows one session through adding, changing and reopening, and asks the file by SQL after each
// write, so a store that held its changes back until it was closed would fail.
TEST_F(TimetableStoreTest, ChangesAreWrittenAtOnceAsTheFileHoldsThemAndSurviveReopening) {
    Session assembly = sessionOn(str("MON"), QTime(7, 15), str("Assembly"));
    assembly.media = str("T");
    // add() returns the session with the id it got in the file. The later update() finds the row
    // by that id, so the returned copy has to be kept.
    assembly = timetable.add(assembly);
    ASSERT_GT(assembly.id, 0);
    const QVariantList id{QVariant(assembly.id)};
    EXPECT_EQ(store.scalar(str("SELECT SesStart FROM jadual WHERE rowid = ?"), id).toString(),
              str("07:15:00"));
    // A session without a stop is stored as NULL, not as an empty text.
    EXPECT_TRUE(store.scalar(str("SELECT SesStop FROM jadual WHERE rowid = ?"), id).isNull());
    // Text fields left unset are stored as text, not as NULL. typeof() gives "text" for each,
    // hence "texttext"; one NULL would show as "null".
    EXPECT_EQ(
        store.scalar(str("SELECT typeof(Tone1) || typeof(MP3) FROM jadual WHERE rowid = ?"), id).toString(),
        str("texttext"));

    const Session later = timetable.add(sessionOn(str("TUE"), QTime(8, 0), str("later")));
    assembly.activity = str("Assembly in the hall");
    // One time is taken away and another is added with seconds, so update() must be able to write
    // NULL over an earlier value.
    assembly.start = QTime();
    assembly.stop = QTime(7, 45, 30);
    timetable.update(assembly);
    EXPECT_TRUE(store.scalar(str("SELECT SesStart FROM jadual WHERE rowid = ?"), id).isNull());
    EXPECT_EQ(store.scalar(str("SELECT SesStop FROM jadual WHERE rowid = ?"), id).toString(),
              str("07:45:30"));
    timetable.remove(later.id);
    EXPECT_EQ(store.scalar(str("SELECT count(*) FROM jadual")).toInt(), 1);

    // Neither a session gone nor one never stored is written over another.
    timetable.remove(later.id);
    Session gone = later;
    gone.activity = str("lost");
    // Removing the missing session above passes in silence, but updating it is an error that names
    // its id, because the caller's change would otherwise be lost unnoticed.
    EXPECT_EQ(errorOf([&] { timetable.update(gone); }), str("tblJADUAL: Record %1 not found").arg(later.id));

    timetable.close();
    EXPECT_FALSE(timetable.isOpen());
    // A second store object reads the file afresh, so what it returns cannot come from anything
    // the first one kept in memory.
    TimetableStore reopened;
    openOn(reopened, store);
    EXPECT_EQ(reopened.sessions(), std::vector<Session>{assembly});
}

// replaceAll() drops what the file held, the old session included, while addAll() adds to it. The
// lists are given out of week order, yet the sessions are read back in it.
TEST_F(TimetableStoreTest, ReplaceAllAndAddAllWriteTheirSessionsInOrder) {
    store.addSession(str("MON"), str("08:00:00"), str("old"));
    const Session a = sessionOn(str("MON"), QTime(9, 0), str("a"));
    const Session b = sessionOn(str("TUE"), QTime(9, 0), str("b"));
    const Session c = sessionOn(str("MON"), QTime(10, 0), str("c"));
    timetable.replaceAll({b, a});
    EXPECT_EQ(activities(timetable.sessions()), (QStringList{str("a"), str("b")}));
    // The same session twice gives two rows: duplicates are neither refused nor merged. Both come
    // after "a" at 9:00 and before Tuesday's "b".
    timetable.addAll({c, c});
    EXPECT_EQ(activities(timetable.sessions()), (QStringList{str("a"), str("c"), str("c"), str("b")}));
    // An empty list is a valid replacement and leaves the timetable empty.
    timetable.replaceAll({});
    EXPECT_TRUE(timetable.sessions().empty());
}

TEST_F(TimetableStoreTest, AnotherCopysTimetableKeepsItsIdsAndReplacesTheCalendarOrNothing) {
    store.addSession(str("MON"), str("08:00:00"), str("own"));
    timetable.markDays(QDate(2027, 1, 4), QDate(2027, 1, 5), str("OFF"), str("own"));
    Session a = sessionOn(str("TUE"), QTime(9, 0), str("a"));
    a.id = 40;
    Session b = sessionOn(str("MON"), QTime(7, 15), str("b"));
    b.id = 7;
    const std::vector<CalendarEntry> calendar{{QDate(2027, 2, 1), str("FRI"), str("swapped")}};
    timetable.replaceShared({a, b}, calendar);
    EXPECT_EQ(timetable.sessions(), (std::vector<Session>{b, a}));
    EXPECT_EQ(timetable.calendar(), calendar);
    // The next local row follows the copy's largest id, as the file numbers its rows.
    EXPECT_EQ(timetable.add(sessionOn(str("WED"), QTime(8, 0), str("c"))).id, 41);

    Session tooLong = a;
    tooLong.day = str("MONDAY-TUESDAY");
    const CalendarEntry noDay{QDate(2027, 3, 1), QString(), QString()};
    for (const auto& [sessions, entries] : {std::pair{std::vector<Session>{tooLong}, calendar},
                                            std::pair{std::vector<Session>{b}, std::vector{noDay}},
                                            std::pair{std::vector<Session>{Session{}}, calendar}}) {
        EXPECT_FALSE(raised([&] { timetable.replaceShared(sessions, entries); }).first.isEmpty());
        EXPECT_EQ(timetable.sessions().size(), 3U);
        EXPECT_EQ(timetable.calendar(), calendar);
    }
}

TEST_F(TimetableStoreTest, TheHistoryAfterARowIdComesInTheOrderItWasWritten) {
    EXPECT_EQ(timetable.lastHistoryId(), 0);
    EXPECT_TRUE(timetable.historyAfter(0, 10).empty()) << "a file without the table has none";
    for (const char* activity : {"first", "second", "third"}) {
        // Written out of date order: the row ids, not the times, tell what is new.
        timetable.record({QDateTime(QDate(2027, 1, 4), QTime(9, 0)).addDays(-timetable.lastHistoryId()),
                          QTime(9, 0), str("MON"), str(activity), RingOutcome::kTooLate, 61000, str("late")});
    }
    EXPECT_EQ(timetable.lastHistoryId(), 3);
    const std::vector<StoredRingRecord> after = timetable.historyAfter(1, 10);
    ASSERT_EQ(after.size(), 2U);
    EXPECT_EQ(after.at(0).id, 2);
    EXPECT_EQ(after.at(0).record.activity, str("second"));
    EXPECT_EQ(after.at(0).record.outcome, RingOutcome::kTooLate);
    EXPECT_EQ(after.at(0).record.lateMs, 61000);
    EXPECT_EQ(after.at(1).record.at, QDateTime(QDate(2027, 1, 2), QTime(9, 0)));
    EXPECT_EQ(timetable.historyAfter(0, 1).size(), 1U);
}

struct WriteFailureCase {
    const char* what;
    const char* trigger; // the event and condition of a trigger that refuses the write
    const char* error;
    std::function<void(TimetableStore&, const Session& stored)> write;
};

TEST(TimetableStoreWrites, AWriteTheFileRefusesRaisesTheEngineErrorAndChangesNothing) {
    const Session poison = sessionOn(str("MON"), QTime(), str("poison"));
    const Session fine = sessionOn(str("MON"), QTime(), str("fine"));
    const WriteFailureCase cases[] = {
        {"add", "INSERT ON jadual", "tblJADUAL: refused",
         [&](TimetableStore& t, const Session&) {
             t.add(fine);
         }},
        {"update", "UPDATE ON jadual", "tblJADUAL: refused",
         [&](TimetableStore& t, const Session& stored) {
             Session changed = stored;
             changed.activity = str("changed");
             t.update(changed);
         }},
        {"remove", "DELETE ON jadual", "tblJADUAL: refused",
         [&](TimetableStore& t, const Session& stored) {
             t.remove(stored.id);
         }},
        {"replaceAll emptying", "DELETE ON jadual", "tblJADUAL: refused",
         [&](TimetableStore& t, const Session&) {
             t.replaceAll({fine});
         }},
        {"replaceAll adding", "INSERT ON jadual WHEN NEW.Activity = 'poison'", "tblJADUAL: refused",
         [&](TimetableStore& t, const Session&) {
             t.replaceAll({fine, poison});
         }},
        {"addAll", "INSERT ON jadual WHEN NEW.Activity = 'poison'", "tblJADUAL: refused",
         [&](TimetableStore& t, const Session&) {
             t.addAll({fine, poison});
         }},
        {"setSetting", "UPDATE ON setingan", "tblSETINGAN: refused",
         [&](TimetableStore& t, const Session&) {
             t.setSetting(str("HIDE"), str("Y"));
         }},
    };
    for (const WriteFailureCase& c : cases) {
        SCOPED_TRACE(c.what);
        TempStore file;
        file.addSession(str("MON"), str("08:00:00"), str("kept"));
        TimetableStore timetable;
        openOn(timetable, file);
        const std::vector<Session> before = timetable.sessions();
        file.exec(str("CREATE TRIGGER refuse BEFORE %1 BEGIN SELECT RAISE(ABORT, 'refused'); END")
                      .arg(str(c.trigger)));
        EXPECT_EQ(raised([&] { c.write(timetable, before.front()); }), std::pair(str(c.error), false));
        EXPECT_EQ(timetable.sessions(), before);
        EXPECT_EQ(timetable.setting(str("HIDE")), str("N"));
    }
}

struct OpenCase {
    const char* what;
    // A function and not a text, because the path lies in the temporary folder of a file that is
    // made anew for each case.
    std::function<QString(const TempStore&)> path;
    QString password;
    QString error; // %1: the path
};

TEST(TimetableStoreOpen, AFileThatDoesNotOpenIsReportedAsTheDatabaseReportsIt) {
    const OpenCase cases[] = {
        {"missing", [](const TempStore& s) -> QString { return s.dir() + str("missing/jadual.ab"); },
         TempStore::password(), str("dbVesmora: Database file '%1' does not exist")},
        {"a folder",
         [](const TempStore& s) -> QString {
             // Makes a folder at the place of the store file, so the path exists but cannot be
             // opened as a file.
             const QString folder = s.dir() + str("folder/jadual.ab");
             EXPECT_TRUE(QDir().mkpath(folder));
             return folder;
         },
         TempStore::password(), str("dbVesmora: Database open error: '%1' is not a regular file")},
        {"wrong password", [](const TempStore& s) -> QString { return s.path(); }, str("plumx43"),
         str("dbVesmora: Cannot open database because incorrect password")},
    };
    for (const OpenCase& c : cases) {
        SCOPED_TRACE(c.what);
        TempStore file;
        const QString path = c.path(file);
        // Noted before opening and compared afterwards: a failed opening must neither create a
        // missing file nor remove what was there.
        const bool existed = QFileInfo::exists(path);
        TimetableStore timetable;
        bool wrongPassword = false;
        QString message;
        try {
            timetable.open(path, c.password);
            ADD_FAILURE() << "opened";
        } catch (const WrongPasswordError& error) {
            wrongPassword = true;
            message = error.message();
        } catch (const DatabaseError& error) {
            message = error.message();
        }
        // The path is filled in where the message has a place for it. Calling arg() on a text
        // without a marker would make Qt print a warning.
        EXPECT_EQ(message, c.error.contains(str("%1")) ? c.error.arg(path) : c.error);
        EXPECT_EQ(wrongPassword, c.password != TempStore::password());
        EXPECT_EQ(QFileInfo::exists(path), existed);
        // A failed opening leaves the store closed and without a path, and using it then gives the
        // error of a closed dataset.
        EXPECT_FALSE(timetable.isOpen());
        EXPECT_TRUE(timetable.path().isEmpty());
        EXPECT_EQ(errorOf([&] { timetable.sessions(); }),
                  str("tblJADUAL: Cannot perform this operation on a closed dataset"));
        // The caller asks for another password and opens again.
        if (wrongPassword) {
            // The same store object is opened again, this time with the right password, so the
            // failed attempt must not have left anything in the way.
            openOn(timetable, file);
            EXPECT_TRUE(timetable.sessions().empty());
        }
    }
}

struct SchemaCase {
    // The statements damage a fresh file before the store opens it.
    const char* what;
    QStringList statements;
    bool settings; // the settings table is read, else the timetable
    const char* error;
};

TEST(TimetableStoreSchema, AFileWithoutATableIndexOrColumnIsReportedByTheTableThatNeedsIt) {
    // The statements are used by position: the first one makes the jadual table. The copy below
    // takes Tone2 out of it by its exact wording, and remove() changes nothing when the text is
    // not found, so a change to that column's definition has to be made here as well.
    const QStringList creation = StoreSchema::creationStatements();
    // The file's SQLite drops no column, so the table is made again without it.
    const QString withoutTone2 =
        QString(creation.at(0)).remove(str("Tone2 VARCHAR(50) NOT NULL DEFAULT '', "));
    const SchemaCase cases[] = {
        {"no timetable", {str("DROP TABLE jadual")}, false, "tblJADUAL: Table 'jadual' does not exist"},
        {"no week index", {str("DROP INDEX iWeek")}, false, "tblJADUAL: Index 'iWeek' not found"},
        {"no Tone2",
         {str("DROP TABLE jadual"), withoutTone2, creation.at(1)},
         false,
         "tblJADUAL: Field 'Tone2' not found"},
        {"no settings", {str("DROP TABLE setingan")}, true, "tblSETINGAN: Table 'setingan' does not exist"},
        {"no code index", {str("DROP INDEX iKODE")}, true, "tblSETINGAN: Index 'iKODE' not found"},
        {"no HASIL",
         {str("DROP TABLE setingan"),
          str("CREATE TABLE setingan (KODE VARCHAR(10) NOT NULL, RESULT VARCHAR(10))"),
          str("CREATE UNIQUE INDEX iKODE ON setingan (KODE)")},
         true,
         "tblSETINGAN: Field 'HASIL' not found"},
    };
    for (const SchemaCase& c : cases) {
        SCOPED_TRACE(c.what);
        TempStore file;
        file.addSession(str("MON"), str("08:00:00"), str("a"));
        for (const QString& statement : c.statements) {
            file.exec(statement);
        }
        TimetableStore timetable;
        // Opening succeeds even though something is missing. The error comes when the damaged
        // table is first used.
        openOn(timetable, file);
        const QString error = str(c.error);
        // Reading and writing the damaged table give the same error, while the other table goes on
        // working: with the settings gone the one session is still read, and with the timetable
        // damaged HIDE is still "N".
        if (c.settings) {
            EXPECT_EQ(errorOf([&] { timetable.setting(str("HIDE")); }), error);
            EXPECT_EQ(errorOf([&] { timetable.setSetting(str("HIDE"), str("Y")); }), error);
            EXPECT_EQ(timetable.sessions().size(), 1u);
        } else {
            EXPECT_EQ(errorOf([&] { timetable.sessions(); }), error);
            EXPECT_EQ(errorOf([&] { timetable.add(sessionOn(str("MON"))); }), error);
            EXPECT_EQ(timetable.setting(str("HIDE")), str("N"));
        }
    }
}

// Three things are checked here: the limits as reported, the refusal of text that is too long, and
// that the limits come from the opened file.
TEST_F(TimetableStoreTest, LengthLimitsAreTheFilesCountedInCharacters) {
    QList<int> lengths;
    for (const QString& column : StoreSchema::kTimetableFields) {
        lengths << timetable.columnLength(column);
    }
    // In the order of kTimetableFields. A 0 is not a limit of no characters: the time columns give
    // it and still hold times.
    EXPECT_EQ(lengths, (QList<int>{10, 0, 0, 255, 50, 50, 1, 255, 255, 255}));

    // One character beyond the basic plane, two UTF-16 halves.
    const QString clef = QString::fromUcs4(U"\U0001D11E", 1);
    // A null error means that the text is accepted. The clef counts as one character, so it fits
    // into Media, and 254 letters with a clef make 255 characters although QString counts 256. The
    // column name may be in any case, and the message gives it as the file spells it.
    const std::tuple<const char*, QString, QString> cases[] = {
        {"TheDay", QString(10, QLatin1Char('x')), {}},
        {"TheDay", QString(11, QLatin1Char('x')),
         str("tblJADUAL: Field 'TheDay' holds at most 10 characters, not 11")},
        {"Media", clef, {}},
        {"Media", str("TW"), str("tblJADUAL: Field 'Media' holds at most 1 characters, not 2")},
        {"activity", QString(254, QLatin1Char('x')) + clef, {}},
        {"activity", QString(256, QLatin1Char('x')),
         str("tblJADUAL: Field 'Activity' holds at most 255 characters, not 256")},
        {"Colour", str("x"), str("tblJADUAL: Field 'Colour' not found")},
    };
    for (const auto& [column, text, error] : cases) {
        EXPECT_EQ(errorOf([&] { timetable.checkLength(str(column), text); }), error)
            << column << ' ' << text.size();
    }

    // A refused session writes nothing, not even the sessions before it.
    Session tooLong = sessionOn(str("MON"));
    // One character over the limit of 50. In the two lists below this session comes second, after
    // one that would be accepted.
    tooLong.tone2 = QString(51, QLatin1Char('x'));
    const QString refusal = str("tblJADUAL: Field 'Tone2' holds at most 50 characters, not 51");
    EXPECT_EQ(errorOf([&] { timetable.add(tooLong); }), refusal);
    EXPECT_EQ(errorOf([&] { timetable.replaceAll({sessionOn(str("MON")), tooLong}); }), refusal);
    EXPECT_EQ(errorOf([&] { timetable.addAll({sessionOn(str("MON")), tooLong}); }), refusal);
    EXPECT_EQ(store.scalar(str("SELECT count(*) FROM jadual")).toInt(), 0);

    // The limits are the file's own, not the ones a new file is made with.
    timetable.close();
    // This file is made with a wider Activity column. Dropping the table drops its index with it,
    // so the table is created again from the edited statement and then the second statement is run
    // again.
    TempStore wider;
    wider.exec(str("DROP TABLE jadual"));
    const QStringList creation = StoreSchema::creationStatements();
    wider.exec(QString(creation.at(0)).replace(str("Activity VARCHAR(255)"), str("Activity VARCHAR(300)")));
    wider.exec(creation.at(1));
    openOn(timetable, wider);
    EXPECT_EQ(timetable.columnLength(str("Activity")), 300);
    // 300 characters are too many for the usual 255 but just fit this file, so a limit fixed in
    // the program would refuse them.
    const Session longer = sessionOn(str("MON"), QTime(), QString(300, QLatin1Char('x')));
    EXPECT_EQ(timetable.add(longer).activity, longer.activity);
}

// Tells a setting that is empty from one that does not exist: RunOne gives an empty text, while an
// unknown code, or a known one in another case, gives no value.
TEST_F(TimetableStoreTest, SettingsAreReadAndSetByTheirExactCode) {
    EXPECT_EQ(timetable.setting(str("HIDE")), str("N"));
    EXPECT_EQ(timetable.setting(str("RunOne")), str(""));
    EXPECT_EQ(timetable.setting(str("hide")), std::nullopt);
    EXPECT_EQ(timetable.setting(str("Colour")), std::nullopt);

    // The result tells whether the code was found. An unknown code returns false and is not added,
    // as the list of settings below shows; a value that is too long throws.
    EXPECT_TRUE(timetable.setSetting(str("HIDE"), str("Y")));
    EXPECT_EQ(store.scalar(str("SELECT HASIL FROM setingan WHERE KODE = 'HIDE'")).toString(), str("Y"));
    EXPECT_FALSE(timetable.setSetting(str("Colour"), str("Y")));
    EXPECT_EQ(errorOf([&] { timetable.setSetting(str("RunOne"), QString(11, QLatin1Char('Y'))); }),
              str("tblSETINGAN: Field 'HASIL' holds at most 10 characters, not 11"));
    EXPECT_EQ(store.scalar(str("SELECT group_concat(KODE || '=' || HASIL) FROM setingan")).toString(),
              str("HIDE=Y,RunOne="));

    timetable.close();
    TimetableStore reopened;
    openOn(reopened, store);
    EXPECT_EQ(reopened.setting(str("HIDE")), str("Y"));
}

// The writer program on the file, writing sessions named by the label.
void startWriter(QProcess& writer, const TempStore& file, const QString& label, const QStringList& mode) {
    // The program is looked for in the folder that the environment variable names. The mode is
    // passed on as the last arguments, either "add" or "replace" with the size of a set.
    writer.start(qEnvironmentVariable("VESMORA_TEST_DIR") + str("/timetable-writer"),
                 QStringList{file.path(), TempStore::password(), label} + mode);
    // A fatal assertion leaves this helper but not the test that called it, so callers wrap the
    // call in ASSERT_NO_FATAL_FAILURE.
    ASSERT_TRUE(writer.waitForStarted());
}

// Reads the writes the writer tells of until there are that many, kills it at a random moment in the
// next ones, and gives the number of every write it told of.
int killWhileWriting(QProcess& writer, const QByteArray& told, int before) {
    // The count is also the number expected next, because the writer numbers its writes from 0:
    // after "added 0" and "added 1" it is 2.
    int count = 0;
    while (count < before) {
        // Output can arrive in pieces, so a line is read once it is complete. Each wait lasts up
        // to 30 seconds, after which the writer is taken to have stopped, and what it wrote as
        // errors goes into the failure message.
        if (!writer.canReadLine()) {
            if (!writer.waitForReadyRead(30000)) {
                ADD_FAILURE() << "the writer stopped: " << writer.readAllStandardError().toStdString();
                return count;
            }
            continue;
        }
        EXPECT_EQ(writer.readLine().trimmed(), told + ' ' + QByteArray::number(count));
        ++count;
    }
    // Waits less than 20 milliseconds, a different time on each call, so that over the rounds the
    // kill can fall before, during or after a write.
    QThread::usleep(QRandomGenerator::global()->bounded(20000));
    writer.kill(); // SIGKILL: no destructor, no close of the file
    EXPECT_TRUE(writer.waitForFinished());
    EXPECT_EQ(writer.exitStatus(), QProcess::CrashExit);
    // Lines that the writer sent before it died but that were not yet read count too, since those
    // writes were told of and must be in the file. The empty piece that split() leaves after the
    // last line break fails the test of its beginning.
    for (const QByteArray& line : writer.readAllStandardOutput().split('\n')) {
        if (line.startsWith(QByteArray(told + ' '))) {
            ++count;
        }
    }
    return count;
}

// Killed at random moments, also in the middle of a write, several times over the same file: each time the
// file opens whole, every session told as added is there, and of the one in flight all or nothing.
TEST(TimetableStoreCrash, AKilledWriterLeavesTheFileWholeWithEveryAddedSession) {
    // One file serves all the rounds and the set keeps the sessions of the earlier ones, so each
    // round also checks that a later kill does not damage what was stored before.
    TempStore file;
    QSet<QString> added;
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        // The round is part of the name, so sessions of different rounds cannot be mistaken for
        // each other.
        const QString label = str("round %1").arg(round);
        QProcess writer;
        ASSERT_NO_FATAL_FAILURE(startWriter(writer, file, label, {str("add")}));
        // Between 1 and 11 writes are awaited before the kill; the result can be higher, as it
        // includes those told of while waiting to kill.
        const int told = killWhileWriting(writer, "added", QRandomGenerator::global()->bounded(1, 12));
        // If the writer told of 3 writes in round 0, these are "round 0 0" to "round 0 2", and the
        // one in flight is "round 0 3".
        for (int n = 0; n < told; ++n) {
            added.insert(str("%1 %2").arg(label).arg(n));
        }
        // The check runs over the whole file and answers "ok" when SQLite finds no damage in its
        // structure.
        EXPECT_EQ(file.scalar(str("PRAGMA integrity_check")).toString(), str("ok"));
        TimetableStore timetable;
        ASSERT_NO_THROW(openOn(timetable, file));
        const QStringList inFile = activities(timetable.sessions());
        // What the file holds beyond the sessions told of. The one in flight may be among them,
        // because the writer can be killed after the write is finished but before it tells of it;
        // anything else is an error.
        QSet<QString> extra = QSet<QString>(inFile.begin(), inFile.end()) - added;
        const QString inFlight = str("%1 %2").arg(label).arg(told);
        extra.remove(inFlight);
        EXPECT_TRUE(extra.isEmpty()) << "sessions nobody added";
        for (const QString& session : added) {
            EXPECT_TRUE(inFile.contains(session)) << "lost " << session.toStdString();
        }
        // Once found in the file it counts as added, so the next rounds require it and do not take
        // it for a session nobody added.
        if (inFile.contains(inFlight)) {
            added.insert(inFlight);
        }
        // The list keeps duplicates and the set does not, so a session stored twice shows up here,
        // where the checks above would miss it.
        EXPECT_EQ(inFile.size(), added.size());
    }
}

// The writer replaces the whole timetable again and again, with sessions that all carry the number
// of their set. A replacement that was cut short would show as a mixture of two numbers or as a
// wrong count.
TEST(TimetableStoreCrash, AKilledReplaceLeavesOneWholeSetOfSessions) {
    constexpr int kSetSize = 40;
    TempStore file;
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        QProcess writer;
        ASSERT_NO_FATAL_FAILURE(
            startWriter(writer, file, str("set"), {str("replace"), QString::number(kSetSize)}));
        // At least one complete set is awaited, so the file holds one from this round and told - 1
        // is a valid number. With 3 sets told of, the file must hold 40 times "set 2" or 40 times
        // "set 3".
        const int told = killWhileWriting(writer, "replaced", QRandomGenerator::global()->bounded(1, 6));
        EXPECT_EQ(file.scalar(str("PRAGMA integrity_check")).toString(), str("ok"));
        TimetableStore timetable;
        ASSERT_NO_THROW(openOn(timetable, file));
        const QStringList inFile = activities(timetable.sessions());
        // Fatal, because the failure message below reads the first and last session, which an
        // empty list does not have.
        ASSERT_EQ(inFile.size(), kSetSize);
        // The last set told of, or the one in flight, whole.
        EXPECT_TRUE(inFile.count(str("set %1").arg(told - 1)) == kSetSize ||
                    inFile.count(str("set %1").arg(told)) == kSetSize)
            << inFile.first().toStdString() << " .. " << inFile.last().toStdString();
    }
}

void expectReleased(QProcess& holder) {
    ASSERT_TRUE(holder.waitForFinished(30000));
    EXPECT_EQ(holder.exitCode(), 0) << holder.readAllStandardError().toStdString();
    EXPECT_EQ(holder.readAllStandardOutput().trimmed(), QByteArray("released"));
}

const RingRecord kAssemblyRang{QDateTime(QDate(2027, 1, 4), QTime(8, 0)),
                               QTime(8, 0),
                               str("MON"),
                               str("Assembly"),
                               RingOutcome::kRang,
                               120,
                               str("DoorBell1.wav")};

struct HeldCase {
    const char* what;
    const char* lock;
    bool opens; // the call opens the store, else it is open before the lock is taken
    std::function<QString(TimetableStore&, const TempStore&)> call; // what it then reads
    QString read;
};

// Held for a second, well inside the wait: each call waits, then does its work after the other
// program's commit, which the store tells as a change.
TEST(TimetableStoreBusy, ACallWaitsForAnotherProgramsLockAndThenDoesItsWork) {
    const HeldCase cases[] = {
        {"open", "whole", true,
         [](TimetableStore& t, const TempStore& f) {
             openOn(t, f);
             return *t.setting(str("HIDE"));
         },
         str("Y")},
        {"a read", "whole", false,
         [](TimetableStore& t, const TempStore&) { return *t.setting(str("HIDE")); }, str("Y")},
        {"a record", "write", false,
         [](TimetableStore& t, const TempStore&) {
             t.record(kAssemblyRang);
             return t.history().front().activity;
         },
         str("Assembly")},
        {"a transaction", "write", false,
         [](TimetableStore& t, const TempStore&) {
             t.markDays(QDate(2027, 1, 5), QDate(2027, 1, 6), str("OFF"), str("staff day"));
             return t.dayCode(QDate(2027, 1, 6));
         },
         str("OFF")},
    };
    for (const HeldCase& c : cases) {
        SCOPED_TRACE(c.what);
        TempStore file;
        TimetableStore timetable;
        if (!c.opens) {
            openOn(timetable, file);
        }
        const qint64 before = c.opens ? -1 : timetable.dataVersion();
        QProcess holder;
        ASSERT_NO_FATAL_FAILURE(holdFile(holder, file, c.lock, 1000));
        QString read;
        const QString error = errorOf([&] { read = c.call(timetable, file); });
        expectReleased(holder);
        if (!error.isEmpty()) {
            ADD_FAILURE() << "raised " << error.toStdString();
            continue;
        }
        EXPECT_EQ(read, c.read);
        EXPECT_EQ(timetable.setting(str("HIDE")), str("Y"));
        if (!c.opens) {
            EXPECT_NE(timetable.dataVersion(), before);
        }
    }
}

struct LockedCase {
    const char* what;
    const char* lock;
    bool opens;
    std::function<void(TimetableStore&, const TempStore&)> call;
    QString error; // %1: the path
};

// Held past a short wait, each call fails as locked with the text the engine gives, and the same call
// succeeds once the other program is gone, which committed nothing.
TEST(TimetableStoreBusy, ALockHeldPastTheWaitFailsAsLockedUntilItIsGone) {
    const LockedCase cases[] = {
        {"open", "whole", true, [](TimetableStore& t, const TempStore& f) { openOn(t, f); },
         str("dbVesmora: Database open error: '%1': database is locked")},
        {"a read", "whole", false, [](TimetableStore& t, const TempStore&) { t.sessions(); },
         str("tblJADUAL: database is locked")},
        {"the data version", "whole", false, [](TimetableStore& t, const TempStore&) { t.dataVersion(); },
         str("dbVesmora: database is locked")},
        {"a record", "write", false, [](TimetableStore& t, const TempStore&) { t.record(kAssemblyRang); },
         str("tblRIWAYAT: database is locked")},
        {"a transaction", "write", false,
         [](TimetableStore& t, const TempStore&) { t.replaceAll({sessionOn(str("MON"))}); },
         str("tblJADUAL: database is locked")},
    };
    for (const LockedCase& c : cases) {
        SCOPED_TRACE(c.what);
        TempStore file;
        TimetableStore timetable;
        timetable.setBusyTimeout(100);
        if (!c.opens) {
            openOn(timetable, file);
        }
        QProcess holder;
        ASSERT_NO_FATAL_FAILURE(holdFile(holder, file, c.lock, 60000));
        const QString error = c.error.contains(str("%1")) ? c.error.arg(file.path()) : c.error;
        EXPECT_EQ(raised([&] { c.call(timetable, file); }), std::pair(error, true));
        holder.kill(); // SIGKILL: the lock goes with the process, its change with it
        EXPECT_TRUE(holder.waitForFinished());
        EXPECT_EQ(raised([&] { c.call(timetable, file); }), std::pair(QString(), false));
        EXPECT_EQ(timetable.setting(str("HIDE")), str("N"));
    }
}

// The bell asks every second whether another program changed the file: the store's own reads and
// writes never tell so, nor another connection's reads; its commit does, once.
TEST_F(TimetableStoreTest, TheDataVersionChangesOnlyWhenAnotherConnectionCommits) {
    const qint64 start = timetable.dataVersion();
    const std::pair<const char*, std::function<void()>> ownCalls[] = {
        {"add",
         [&] {
             timetable.add(sessionOn(str("MON"), QTime(8, 0), str("a")));
         }},
        {"replaceAll",
         [&] {
             timetable.replaceAll({sessionOn(str("TUE"), QTime(9, 0), str("b"))});
         }},
        {"setSetting",
         [&] {
             timetable.setSetting(str("HIDE"), str("Y"));
         }},
        {"record",
         [&] {
             timetable.record(kAssemblyRang);
         }},
        {"markDays",
         [&] {
             timetable.markDays(QDate(2027, 1, 5), QDate(2027, 1, 5), str("OFF"), {});
         }},
        {"pruneHistory",
         [&] {
             timetable.pruneHistory(QDate(2027, 1, 5));
         }},
        {"reads",
         [&] {
             timetable.sessions();
             timetable.history();
             timetable.calendar();
         }},
        {"another's read",
         [&] {
             store.scalar(str("SELECT count(*) FROM jadual"));
         }},
    };
    for (const auto& [what, call] : ownCalls) {
        call();
        EXPECT_EQ(timetable.dataVersion(), start) << what;
    }
    store.exec(str("UPDATE setingan SET HASIL = 'N' WHERE KODE = 'HIDE'"));
    const qint64 changed = timetable.dataVersion();
    EXPECT_NE(changed, start);
    EXPECT_EQ(timetable.dataVersion(), changed);
    timetable.close();
    EXPECT_EQ(raised([&] { timetable.dataVersion(); }),
              std::pair(str("dbVesmora: Cannot perform this operation on a closed dataset"), false));
}

} // namespace

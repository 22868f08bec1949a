// A station's changes to a shared timetable: the server first, in one transaction, then the station's
// file under the server's IDs; refused, with the file untouched, while the server cannot be reached. A real
// PostgreSQL of the test's own and real timetable files; the windows on fakes.
#include "BackgroundServerWrites.h"
#include "Bell.h"
#include "CalendarDialog.h"
#include "DbTool.h"
#include "Errors.h"
#include "MainWindow.h"
#include "RecordNavigator.h"
#include "ServerWrites.h"
#include "SharedConnection.h"
#include "SharedSchema.h"
#include "TimetableStore.h"

#include "support/FakeServices.h"
#include "support/PostgresServer.h"
#include "support/QtPrinters.h"
#include "support/TempStore.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>

namespace {

QString str(const char* text) {
    return QString::fromUtf8(text);
}

QDate date(const char* iso) {
    return QDate::fromString(str(iso), Qt::ISODate);
}

Session session(const char* day, const char* start, const char* activity) {
    Session made;
    made.day = str(day);
    made.start = QTime::fromString(str(start), str("HH:mm:ss"));
    made.activity = str(activity);
    made.tone1 = str("HandBell1");
    made.media = str("T");
    return made;
}

std::vector<Session> byId(std::vector<Session> sessions) {
    std::sort(sessions.begin(), sessions.end(),
              [](const Session& a, const Session& b) { return a.id < b.id; });
    return sessions;
}

QByteArray bytesOf(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

// A server of the test's own with the shared schema; what it holds is read on a connection of each read.
class SharedServer {
public:
    SharedServer() {
        EXPECT_TRUE(m_server.problem().isEmpty()) << m_server.problem().toStdString();
        for (const QString& statement : SharedSchema::statements()) {
            run(statement);
        }
        // The server's IDs are not the ones a new file would give.
        run(str("SELECT setval(pg_get_serial_sequence('jadual', 'id'), 500)"));
    }

    PostgresServer& server() { return m_server; }
    QString conninfo() const { return m_server.conninfo(); }
    QString unreachable() const {
        return str("the shared timetable on %1 cannot be reached: ").arg(m_server.socketFolder());
    }

    qint64 counter() {
        qint64 value = -1;
        run(SharedSchema::kCounterQuery, [&](QSqlQuery& query) { value = query.value(0).toLongLong(); });
        return value;
    }

    std::vector<Session> sessions() {
        std::vector<Session> found;
        run(str("SELECT ID, TheDay, SesStart, SesStop, Activity, Tone1, Tone2, Media, TXT, WAV, MP3 FROM "
                "jadual "
                "ORDER BY ID"),
            [&](QSqlQuery& q) {
                Session s;
                s.id = q.value(0).toLongLong();
                s.day = q.value(1).toString();
                s.start = q.value(2).isNull() ? QTime() : q.value(2).toTime();
                s.stop = q.value(3).isNull() ? QTime() : q.value(3).toTime();
                s.activity = q.value(4).toString();
                s.tone1 = q.value(5).toString();
                s.tone2 = q.value(6).toString();
                s.media = q.value(7).toString();
                s.text = q.value(8).toString();
                s.wav = q.value(9).toString();
                s.mp3 = q.value(10).toString();
                found.push_back(s);
            });
        return found;
    }

    std::vector<CalendarEntry> calendar() {
        std::vector<CalendarEntry> found;
        run(str("SELECT TheDate, TheDay, Note FROM kalendar ORDER BY TheDate"), [&](QSqlQuery& q) {
            found.push_back({q.value(0).toDate(), q.value(1).toString(), q.value(2).toString()});
        });
        return found;
    }

    void run(const QString& sql, const std::function<void(QSqlQuery&)>& eachRow = {}) {
        const QString name = str("test-reader");
        {
            QSqlDatabase db = SharedConnection::open(conninfo(), name);
            QSqlQuery query(db);
            EXPECT_TRUE(query.exec(sql))
                << sql.toStdString() << ": " << query.lastError().text().toStdString();
            while (eachRow && query.next()) {
                eachRow(query);
            }
        }
        SharedConnection::close(name);
    }

private:
    PostgresServer m_server;
};

// One change of each kind a station makes to the timetable or the calendar.
struct Change {
    const char* name;
    std::function<void(TimetableStore&)> apply;
};

const std::vector<Change>& changes() {
    static const std::vector<Change> all = {
        {"import",
         [](TimetableStore& s) {
             s.addAll({session("MON", "07:15:30", "Assembly"), session("MON", "08:00:00", "Maths"),
                       session("TUE", "07:30:00", "Science")});
         }},
        {"add",
         [](TimetableStore& s) {
             s.add(session("WED", "09:00:00", "Art"));
         }},
        {"update",
         [](TimetableStore& s) {
             Session first = s.sessions().front();
             first.activity = str("Assembly in the hall");
             first.stop = QTime(7, 45, 10);
             s.update(first);
         }},
        {"remove",
         [](TimetableStore& s) {
             s.remove(s.sessions().back().id);
         }},
        {"import with replace",
         [](TimetableStore& s) {
             s.replaceAll({session("MON", "07:00:00", "Register"), session("FRI", "", "No start"),
                           session("MON", "10:00:00", "Break")});
         }},
        {"calendar mark",
         [](TimetableStore& s) {
             s.markDays(date("2027-01-04"), date("2027-01-08"), str("OFF"), str("Winter"));
         }},
        {"calendar clear",
         [](TimetableStore& s) {
             s.clearDays(date("2027-01-06"), date("2027-01-07"));
         }},
        {"calendar import",
         [](TimetableStore& s) {
             s.setCalendarEntries({{date("2027-01-04"), str("MON"), str("Make-up day")},
                                   {date("2027-02-01"), str("TUE"), QString()}});
         }},
    };
    return all;
}

class SharedStore : public ::testing::Test {
protected:
    void SetUp() override {
        store.open(file.path(), TempStore::password());
        store.setSharedWrites(&writes);
    }

    void expectInStep() {
        EXPECT_EQ(shared.sessions(), byId(store.sessions()));
        EXPECT_EQ(shared.calendar(), store.calendar());
    }

    SharedServer shared;
    TempStore file;
    TimetableStore store;
    ServerWrites writes{shared.conninfo()};
};

TEST_F(SharedStore, EachChangeReachesTheServerInOneTransactionAndTheFileUnderTheServersIds) {
    for (const Change& change : changes()) {
        SCOPED_TRACE(change.name);
        const qint64 before = shared.counter();
        change.apply(store);
        EXPECT_EQ(shared.counter(), before + 1);
        ASSERT_NO_FATAL_FAILURE(expectInStep());
    }
    EXPECT_GT(store.sessions().front().id, 500) << "the file's own rowids, not the server's IDs";

    // The server's own refusal: another station removed the session meanwhile.
    const Session gone = store.sessions().front();
    shared.run(str("DELETE FROM jadual WHERE ID = %1").arg(gone.id));
    const QByteArray bytes = bytesOf(file.path());
    Session changed = gone;
    changed.activity = str("Changed here");
    try {
        store.update(changed);
        FAIL() << "an update of a session the server no longer has was taken";
    } catch (const DatabaseError& error) {
        EXPECT_EQ(error.message(), str("the shared timetable on %1 refused the change: Record %2 not found")
                                       .arg(shared.server().socketFolder())
                                       .arg(gone.id));
    }
    EXPECT_EQ(bytesOf(file.path()), bytes);
}

TEST_F(SharedStore, WhileTheServerIsAwayEachChangeIsRefusedAndTheFileLeftByteForByte) {
    changes().front().apply(store);
    ASSERT_TRUE(shared.server().stop());
    const QByteArray bytes = bytesOf(file.path());
    const QStringList folder = QDir(file.dir()).entryList(QDir::Files);
    for (const Change& change : changes()) {
        SCOPED_TRACE(change.name);
        try {
            change.apply(store);
            ADD_FAILURE() << "taken while the server is away";
        } catch (const DatabaseError& error) {
            EXPECT_TRUE(error.message().startsWith(shared.unreachable())) << error.message().toStdString();
        }
        EXPECT_EQ(bytesOf(file.path()), bytes);
        EXPECT_EQ(QDir(file.dir()).entryList(QDir::Files), folder);
    }
    // What the station itself refuses is said first: the server is not needed to refuse it.
    try {
        store.add(session("SATURDAYS!!", "09:00:00", "Too long a code"));
        ADD_FAILURE() << "a day code too long for the file was taken";
    } catch (const DatabaseError& error) {
        EXPECT_TRUE(error.message().startsWith(str("tblJADUAL: Field 'TheDay' holds at most 10")))
            << error.message().toStdString();
    }
    EXPECT_THROW(store.markDays(date("2027-03-01"), date("2027-03-01"), str("EXAM"), QString(),
                                TimetableStore::CodeCheck::kSessionsNeeded),
                 UnusedDayCodeError);
    EXPECT_EQ(bytesOf(file.path()), bytes);

    // The same writer reaches the server again once it is back.
    ASSERT_TRUE(shared.server().start());
    store.add(session("THU", "11:00:00", "Music"));
    expectInStep();
}

// A station's folder whose settings share its timetable, for vesmora-db.
TEST(SharedDbTool, ImportAndCalendarGoToTheServerFirstAndAreRefusedWhileItIsAway) {
    SharedServer shared;
    TempStore file;
    {
        QSettings ini(file.dir() + str("vesmora.ini"), QSettings::IniFormat);
        ini.setValue(str("DatabasePassword"), TempStore::password());
        ini.setValue(str("SharedTimetable"), shared.conninfo());
    }
    QTemporaryDir csvDir;
    const QString csv = csvDir.filePath(str("week.csv"));
    {
        QFile out(csv);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("TheDay,SesStart,SesStop,Activity,Tone1,Tone2,Media,TXT,WAV,MP3\r\n"
                  "MON,07:15:00,07:30:00,Assembly,HandBell1,,T,,,\r\n"
                  "TUE,07:30:00,,Maths,HandBell1,,T,,,\r\n");
    }
    QString out;
    QString err;
    const auto run = [&](const QStringList& arguments) {
        out.clear();
        err.clear();
        QString none;
        QTextStream outStream(&out);
        QTextStream errStream(&err);
        QTextStream inStream(&none);
        DbTool tool(outStream, errStream, inStream, ProgramFolders::portable(csvDir.path() + str("/")));
        const int code = tool.run(arguments);
        outStream.flush();
        errStream.flush();
        return code;
    };
    const QStringList import{str("import"), file.dir(), csv};
    const QStringList mark{str("calendar"), str("set"), file.dir(), str("2027-01-05..2027-01-06"),
                           str("OFF"),      str("Snow")};

    EXPECT_EQ(run(import), 0) << err.toStdString();
    EXPECT_EQ(run(mark), 0) << err.toStdString();
    TimetableStore store;
    store.open(file.path(), TempStore::password());
    EXPECT_EQ(shared.sessions().size(), 2u);
    EXPECT_EQ(shared.sessions(), byId(store.sessions()));
    EXPECT_EQ(shared.calendar().size(), 2u);
    EXPECT_EQ(shared.calendar(), store.calendar());
    store.close();

    ASSERT_TRUE(shared.server().stop());
    const QByteArray bytes = bytesOf(file.path());
    for (const QStringList& arguments : {import, mark}) {
        SCOPED_TRACE(arguments.join(str(" ")).toStdString());
        EXPECT_EQ(run(arguments), 1);
        EXPECT_TRUE(err.contains(shared.unreachable())) << err.toStdString();
        EXPECT_EQ(bytesOf(file.path()), bytes);
    }
    // The settings rows are the station's own.
    EXPECT_EQ(run({str("set"), file.dir(), str("HIDE"), str("Y")}), 0) << err.toStdString();
}

// The real main window on fakes, its store writing through the windows' writer to the test's server.
class SharedWindow : public ::testing::Test {
protected:
    void SetUp() override {
        {
            TimetableStore seeding;
            seeding.open(services.file.path(), TempStore::password());
            ServerWrites seedWrites(shared.conninfo());
            seeding.setSharedWrites(&seedWrites);
            seeding.addAll(
                {session("MON", "08:00:00", "Assembly"), session("MON", "09:00:00", "Mathematics")});
            ASSERT_TRUE(seeding.setSetting(str("RunOne"), str("Y")));
        }
        services.clock.set(QDateTime(QDate(2026, 12, 14), QTime(8, 30)));
        bell = std::make_unique<Bell>(services.clock, services.sound, services.media, services.speech,
                                      ProgramFolders::portable(services.file.dir()), TempStore::password());
        bell->store().setSharedWrites(&writes);
        window = std::make_unique<MainWindow>(*bell, services.services(), settings, RegionalTime{},
                                              services.file.dir() + str("vesmora"));
        bell->start();
        window->activateWindow();
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        window->toggleEditMode();
        ASSERT_FALSE(window->isWatching());
    }

    void TearDown() override {
        window.reset();
        bell.reset();
    }

    QLineEdit* activity() const { return window->findChild<QLineEdit*>(str("dbeActivity")); }

    void typeActivity(const QString& text) {
        activity()->setFocus(Qt::MouseFocusReason);
        activity()->selectAll();
        QTest::keyClicks(activity(), text);
    }

    void post() {
        QTest::mouseClick(
            window->findChild<RecordNavigator*>(str("DBNavigator1"))->button(RecordNavigator::Action::Post),
            Qt::LeftButton);
    }

    QString inFile() {
        return services.file.scalar(str("SELECT group_concat(Activity, '|') FROM jadual")).toString();
    }

    // Refused with the message in the error box; the typed text stays in its control and the row in edit.
    void expectRefusedAndKept(const QString& typed, const QString& reason) {
        const QStringList records = services.dialogs.records();
        ASSERT_EQ(records.size(), 1) << records.join(str("\n")).toStdString();
        EXPECT_TRUE(records.front().startsWith(str("error: ")) &&
                    records.front().contains(shared.unreachable() + reason))
            << records.front().toStdString();
        EXPECT_EQ(activity()->text(), typed);
        EXPECT_EQ(window->timetable().state(), TimetableModel::State::Edit);
        EXPECT_EQ(inFile(), str("Assembly|Mathematics")) << "a refused post changed the file";
        services.dialogs.clearRecords();
    }

    void expectPosted(const QString& typed) {
        EXPECT_TRUE(services.dialogs.records().isEmpty())
            << services.dialogs.records().join(str("\n")).toStdString();
        EXPECT_EQ(window->timetable().state(), TimetableModel::State::Browse);
        EXPECT_EQ(inFile(), str("Assembly|") + typed);
        EXPECT_EQ(shared.sessions(), byId(bell->store().sessions()));
    }

    struct Station : FakeServices {
        TempStore file;
    };

    SharedServer shared;
    Station services;
    AppSettings settings;
    std::atomic<bool> away{false};
    BackgroundServerWrites writes{shared.conninfo(), [this] {
                                      return away.load();
                                  }};
    std::unique_ptr<Bell> bell;
    std::unique_ptr<MainWindow> window;
};

TEST_F(SharedWindow, APostWhileTheServerIsAwayIsRefusedTheTypedTextKeptAndPostedOnceItIsBack) {
    const QString typed = str("Mathematics in room 4");
    typeActivity(typed);

    // Known away: refused without a word to the server.
    away = true;
    const qint64 before = shared.counter();
    post();
    ASSERT_NO_FATAL_FAILURE(expectRefusedAndKept(typed, str("the connection to it is lost")));
    EXPECT_EQ(shared.counter(), before);

    // Not known yet: the worker finds it away.
    away = false;
    ASSERT_TRUE(shared.server().stop());
    post();
    ASSERT_NO_FATAL_FAILURE(expectRefusedAndKept(typed, QString()));

    ASSERT_TRUE(shared.server().start());
    post();
    expectPosted(typed);
}

TEST_F(SharedWindow, APostToAHungServerIsRefusedWithinSecondsAndNeverCommittedLater) {
    // A first post opens the worker's connection, so that the hung one is met mid-change.
    typeActivity(str("Mathematics in room 3"));
    post();
    ASSERT_NO_FATAL_FAILURE(expectPosted(str("Mathematics in room 3")));
    const qint64 before = shared.counter();

    shared.server().freeze();
    typeActivity(str("Mathematics in room 4"));
    QElapsedTimer waited;
    waited.start();
    post();
    const qint64 elapsed = waited.elapsed();
    shared.server().thaw();
    EXPECT_LT(elapsed, 10000);
    const QStringList records = services.dialogs.records();
    ASSERT_EQ(records.size(), 1) << records.join(str("\n")).toStdString();
    EXPECT_TRUE(records.front().contains(shared.unreachable() + str("no answer within 2 seconds")))
        << records.front().toStdString();
    EXPECT_EQ(activity()->text(), str("Mathematics in room 4"));
    EXPECT_EQ(inFile(), str("Assembly|Mathematics in room 3"));
    services.dialogs.clearRecords();

    // Posted again once the server goes on: the given-up change was rolled back, so the counter rose once.
    typeActivity(str("Mathematics in room 5"));
    post();
    expectPosted(str("Mathematics in room 5"));
    EXPECT_EQ(shared.counter(), before + 1);
}

// The real Calendar window on a file that shares its timetable with the test's server.
class SharedCalendarWindow : public ::testing::Test {
protected:
    void SetUp() override {
        file.addSession(str("MON"), str("08:00:00"), str("Assembly"));
        store.open(file.path(), TempStore::password());
        store.setSharedWrites(&writes);
        dialog = std::make_unique<CalendarDialog>(store, QStringList{str("MON")}, dialogs);
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    }

    SharedServer shared;
    TempStore file;
    TimetableStore store;
    BackgroundServerWrites writes{shared.conninfo(), {}};
    FakeDialogs dialogs;
    std::unique_ptr<CalendarDialog> dialog;
};

TEST_F(SharedCalendarWindow, AMarkRefusedWhileTheServerIsAwayShowsTheMessageAndWritesNothing) {
    ASSERT_TRUE(shared.server().stop());
    const QByteArray bytes = bytesOf(file.path());

    dialog->findChild<QCalendarWidget*>(str("calDays"))->setSelectedDate(date("2027-01-04"));
    dialog->findChild<QDateEdit*>(str("dtTo"))->setDate(date("2027-01-08"));
    dialog->findChild<QComboBox*>(str("cbCode"))->setCurrentText(str("OFF"));
    QTest::keyClicks(dialog->findChild<QLineEdit*>(str("edtNote")), str("Winter break"));
    for (const char* button : {"btnMark", "btnClear"}) {
        SCOPED_TRACE(button);
        dialogs.clearRecords();
        QTest::mouseClick(dialog->findChild<QPushButton*>(str(button)), Qt::LeftButton);
        // The worker finds the server gone; its answer comes through the event loop.
        QTRY_VERIFY_WITH_TIMEOUT(!dialogs.records().isEmpty(), 5000);
        const QStringList records = dialogs.records();
        ASSERT_EQ(records.size(), 1) << records.join(str("\n")).toStdString();
        EXPECT_TRUE(records.front().startsWith(str("error: ")) &&
                    records.front().contains(shared.unreachable()))
            << records.front().toStdString();
        EXPECT_TRUE(store.calendar().empty());
        EXPECT_EQ(bytesOf(file.path()), bytes);
    }
    EXPECT_EQ(dialog->findChild<QLineEdit*>(str("edtNote"))->text(), str("Winter break"));
}

// The Calendar window stays open while the bell watches again: its change never holds the thread the
// bell rings from, also while the server hangs.
TEST_F(SharedCalendarWindow, AMarkWaitsForTheServerWithoutHoldingTheWindowsThread) {
    QSignalSpy changed(dialog.get(), &CalendarDialog::calendarChanged);
    dialog->findChild<QCalendarWidget*>(str("calDays"))->setSelectedDate(date("2027-01-04"));
    dialog->findChild<QComboBox*>(str("cbCode"))->setCurrentText(str("OFF"));
    auto* mark = dialog->findChild<QPushButton*>(str("btnMark"));

    // Answered: the server first, then the file, then the window is told.
    QTest::mouseClick(mark, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(changed.size(), 1, 5000);
    const std::vector<CalendarEntry> marked{{date("2027-01-04"), str("OFF"), QString()}};
    EXPECT_EQ(shared.calendar(), marked);
    EXPECT_EQ(store.calendar(), marked);
    EXPECT_TRUE(dialogs.records().isEmpty()) << dialogs.records().join(str("\n")).toStdString();
    const qint64 before = shared.counter();

    // Hung: a timer of 20 ms on the window's thread keeps its pace while the mark waits, refused after two
    // seconds and never committed later.
    QElapsedTimer sinceTick;
    qint64 longestGap = 0;
    QTimer tick;
    tick.setInterval(20);
    QObject::connect(&tick, &QTimer::timeout,
                     [&] { longestGap = std::max(longestGap, sinceTick.restart()); });
    dialog->findChild<QCalendarWidget*>(str("calDays"))->setSelectedDate(date("2027-01-05"));
    dialog->findChild<QComboBox*>(str("cbCode"))->setCurrentText(str("OFF"));
    shared.server().freeze();
    sinceTick.start();
    tick.start();
    QTest::mouseClick(mark, Qt::LeftButton);
    // A second click while the first is with the server asks nothing more.
    QTest::mouseClick(mark, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!dialogs.records().isEmpty(), 5000);
    tick.stop();
    shared.server().thaw();
    EXPECT_LT(longestGap, 250) << "the window's thread waited for the server";
    ASSERT_EQ(dialogs.records().size(), 1) << dialogs.records().join(str("\n")).toStdString();
    EXPECT_TRUE(dialogs.records().front().contains(shared.unreachable() + str("no answer within 2 seconds")))
        << dialogs.records().front().toStdString();
    EXPECT_EQ(store.calendar(), marked);
    EXPECT_EQ(changed.size(), 1);
    QTest::qWait(500);
    EXPECT_EQ(shared.counter(), before) << "the given-up mark was committed late";
    EXPECT_EQ(shared.calendar(), marked);
}

} // namespace

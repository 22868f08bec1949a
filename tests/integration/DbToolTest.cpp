#include "DbTool.h"
#include "CsvReader.h"
#include "StoreSchema.h"
#include "TimetableStore.h"
#include "support/PostgresServer.h"
#include "support/TempStore.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

const char* const kHeader = "TheDay,SesStart,SesStop,Activity,Tone1,Tone2,Media,TXT,WAV,MP3\r\n";

class DbToolTest : public ::testing::Test {
protected:
    int run(const QStringList& arguments, const QString& input = QString()) {
        out.clear();
        err.clear();
        QString in = input;
        QTextStream outStream(&out);
        QTextStream errStream(&err);
        QTextStream inStream(&in);
        DbTool tool(outStream, errStream, inStream, ProgramFolders::portable(defaultFolder));
        const int code = tool.run(arguments);
        outStream.flush();
        errStream.flush();
        return code;
    }

    // Writes the bytes as given: without the Text flag no line end is translated, and invalid
    // UTF-8 reaches the tool unchanged. A second call with the same name replaces the earlier
    // file. The file is closed as the function returns, so its content is complete for the run
    // that follows. The open is checked with EXPECT because ASSERT cannot be used in a function
    // that returns a value.
    QString writeCsv(const QString& name, const QByteArray& body) {
        const QString path = dir.path() + QLatin1Char('/') + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(body);
        return path;
    }

    // Nothing makes this directory beforehand; it appears when a test runs the create command. The
    // usage test relies on this to see that no database was made.
    QString folder() const { return dir.path() + QStringLiteral("/school"); }

    QTemporaryDir dir;
    // Where a command without DIR acts; none is made until a test makes it.
    const QString defaultFolder = dir.path() + QStringLiteral("/default");
    QString out;
    QString err;
};

// The second create must fail with 1 rather than replace the database that is already there.
TEST_F(DbToolTest, CreateImportExportRoundTrip) {
    ASSERT_EQ(run({QStringLiteral("create"), folder()}), 0) << err.toStdString();
    EXPECT_EQ(run({QStringLiteral("create"), folder()}), 1);
    EXPECT_TRUE(err.contains(QStringLiteral("exists")));

    // The rows are deliberately out of order, Tuesday first and Monday 13:00 before Monday 07:15,
    // so the export below shows sorting by day and then by start. They also cover a quoted comma,
    // doubled quotes and an empty SesStop.
    const QByteArray body =
        QByteArray(kHeader) +
        "TUE,07:30:00,08:10:00,Maths,DoorBell1,notify,T,,,\r\n"
        "MON,13:00:00,,\"Lunch, then prayers\",BelSekolah,HandBell2,M,,,lunch.mp3\r\n"
        "MON,07:15:00,07:30:00,\"Say \"\"good morning\"\"\",HandBell1,DoorBell2,W,,assembly.wav,\r\n";
    ASSERT_EQ(run({QStringLiteral("import"), folder(), writeCsv(QStringLiteral("week.csv"), body)}), 0)
        << err.toStdString();
    ASSERT_EQ(run({QStringLiteral("export"), folder()}), 0) << err.toStdString();
    EXPECT_EQ(
        out, QString::fromUtf8(
                 QByteArray(kHeader) +
                 "MON,07:15:00,07:30:00,\"Say \"\"good morning\"\"\",HandBell1,DoorBell2,W,,assembly.wav,\r\n"
                 "MON,13:00:00,,\"Lunch, then prayers\",BelSekolah,HandBell2,M,,,lunch.mp3\r\n"
                 "TUE,07:30:00,08:10:00,Maths,DoorBell1,notify,T,,,\r\n"));

    // The export is itself an import file; --replace empties the timetable first.
    const QString exported = writeCsv(QStringLiteral("exported.csv"), out.toUtf8());
    // Kept because the next run clears out.
    const QString first = out;
    // With --replace the three rows take the place of the three stored ones, so the export is the
    // same text again.
    ASSERT_EQ(run({QStringLiteral("import"), QStringLiteral("--replace"), folder(), exported}), 0);
    ASSERT_EQ(run({QStringLiteral("export"), folder()}), 0);
    EXPECT_EQ(out, first);
    ASSERT_EQ(run({QStringLiteral("import"), folder(), exported}), 0);
    ASSERT_EQ(run({QStringLiteral("export"), folder()}), 0);
    // Without --replace the import adds to what is there, even when the rows are equal: 3 stored
    // and 3 imported rows plus the header make 7 line ends.
    EXPECT_EQ(out.count(QStringLiteral("\r\n")), 7);
}

// A new timetable is its owner's alone, and its group's too in the folder the machine's settings share
// between its accounts; whatever the umask of the one who makes it.
TEST_F(DbToolTest, CreateMakesTheFileForItsOwnerOrForTheMachinesGroup) {
    const QByteArray savedDirs = qgetenv("XDG_CONFIG_DIRS");
    const mode_t savedMask = ::umask(0);
    const QString machine = dir.path() + QStringLiteral("/etc");
    QDir().mkpath(machine + QStringLiteral("/vesmora"));
    QFile ini(machine + QStringLiteral("/vesmora/vesmora.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[General]\nDataFolder=" + dir.path().toUtf8() + "/shared\n");
    ini.close();
    qputenv("XDG_CONFIG_DIRS", machine.toUtf8());
    struct Case {
        QString folder;
        QString told;
        QFileDevice::Permissions permissions;
    };
    const QFileDevice::Permissions owner =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser;
    const Case cases[] = {
        {folder(), QStringLiteral("mode 0600, its owner alone may read it"), owner},
        {dir.path() + QStringLiteral("/shared"),
         QStringLiteral("mode 0660, its owner and its group may read it"),
         owner | QFileDevice::ReadGroup | QFileDevice::WriteGroup},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder.toStdString());
        EXPECT_EQ(run({QStringLiteral("create"), c.folder}), 0) << err.toStdString();
        EXPECT_TRUE(out.endsWith(QStringLiteral(" (") + c.told + QStringLiteral(")\n"))) << out.toStdString();
        EXPECT_EQ(QFile::permissions(c.folder + QStringLiteral("/jadual.ab")), c.permissions);
    }
    qputenv("XDG_CONFIG_DIRS", savedDirs);
    ::umask(savedMask);
}

TEST_F(DbToolTest, ABadLineIsReportedAndNothingOfTheFileIsImported) {
    ASSERT_EQ(run({QStringLiteral("create"), folder()}), 0);
    const std::pair<QByteArray, int> cases[] = {
        {"MON,07:15:00,,ok,,,T,,,\r\nMON,7:75:00,,bad time,,,T,,,\r\n", 3},
        {"MON,07:15:00,,ok,,,T,,,\r\nMON,07:20:00,,too few\r\n", 3},
        {"MON,07:15:00,,ok,,,T,,,\r\nWednesdays!,07:20:00,,day,,,T,,,\r\n", 3},
        {"MON,07:15:00,,ok,,,TW,,,\r\n", 2},
        {"MON,07:15:00,,ok,,,T,,,\r\nMON,07:20:00,,\"open,,,T,,,\r\n", 3},
        {"MON,07:15:00,,ok,,,T,,,\r\nMON,07:20:00,," + QByteArray(300, 'x') + ",,,T,,,\r\n", 3},
    };
    for (const auto& [lines, line] : cases) {
        const QString csv = writeCsv(QStringLiteral("bad.csv"), QByteArray(kHeader) + lines);
        EXPECT_EQ(run({QStringLiteral("import"), folder(), csv}), 1) << lines.constData();
        EXPECT_TRUE(err.contains(QStringLiteral("bad.csv:%1:").arg(line))) << err.toStdString();
        EXPECT_TRUE(err.contains(QStringLiteral("nothing was imported"))) << err.toStdString();
        // The run replaces err, so the messages are checked before it.
        ASSERT_EQ(run({QStringLiteral("export"), folder()}), 0);
        EXPECT_EQ(out, QString::fromLatin1(kHeader)) << lines.constData();
    }
    const QString wrongHeader = writeCsv(QStringLiteral("header.csv"), "Day,Start\r\nMON,07:00:00\r\n");
    EXPECT_EQ(run({QStringLiteral("import"), folder(), wrongHeader}), 1);
    EXPECT_TRUE(err.contains(QStringLiteral("header.csv:1:")));
}

TEST_F(DbToolTest, EveryValueTheProgramStoresExportsAndImportsAgainTheSame) {
    // Sessions the program's own window stores: a new row has no medium and no start.
    TempStore store;
    // Writing by SQL goes past the tool's own import checks, so the rows can hold what the import
    // does not have to produce. The five placeholders match the five values of each row below, in
    // order: day, start, stop, activity, medium.
    const char* const insert =
        "INSERT INTO jadual (TheDay, SesStart, SesStop, Activity, Tone1, Tone2, Media, TXT, "
        "WAV, MP3) VALUES (?, ?, ?, ?, 'DoorBell1', 'notify', ?, '', '', '')";
    // QVariant() binds NULL for a time that is not set. The lower-case t, the x and the code EXAM
    // are values the import warns about but accepts, which is why they can make the round trip.
    const QVariantList rows[] = {
        {QStringLiteral("MON"), QStringLiteral("07:15:00"), QVariant(), QStringLiteral("bell only"),
         QString()},
        {QStringLiteral("MON"), QVariant(), QVariant(), QStringLiteral("no start"), QStringLiteral("T")},
        {QStringLiteral("TUE"), QStringLiteral("08:00:00"), QStringLiteral("08:40:00"),
         QStringLiteral("lower"), QStringLiteral("t")},
        {QStringLiteral("WED"), QStringLiteral("09:00:00"), QVariant(), QStringLiteral("other"),
         QStringLiteral("x")},
        {QStringLiteral("EXAM"), QStringLiteral("10:00:00"), QVariant(),
         QStringLiteral("Caf\u00e9, \"exam\""), QStringLiteral("W")},
    };
    for (const QVariantList& row : rows) {
        store.exec(QString::fromLatin1(insert), row);
    }
    // The options come before the command here; TempStore's database opens only with its password.
    const QStringList password{QStringLiteral("--password"), TempStore::password()};
    ASSERT_EQ(run(password + QStringList{QStringLiteral("export"), store.dir()}), 0) << err.toStdString();
    const QString exported = out;
    // NULL times are exported as empty fields. The row without a start sorts before 07:15 although
    // it was inserted second, and EXAM comes after the weekdays.
    EXPECT_EQ(exported,
              QString::fromUtf8(QByteArray(kHeader) +
                                "MON,,,no start,DoorBell1,notify,T,,,\r\n"
                                "MON,07:15:00,,bell only,DoorBell1,notify,,,,\r\n"
                                "TUE,08:00:00,08:40:00,lower,DoorBell1,notify,t,,,\r\n"
                                "WED,09:00:00,,other,DoorBell1,notify,x,,,\r\n"
                                "EXAM,10:00:00,,\"Caf\xC3\xA9, \"\"exam\"\"\",DoorBell1,notify,W,,,\r\n"));

    const QString csv = writeCsv(QStringLiteral("week.csv"), exported.toUtf8());
    // A second, empty database takes the exported text, so the final comparison covers both
    // directions: anything the export lost or the import altered would show as a difference
    // between the two exports.
    ASSERT_EQ(run(password + QStringList{QStringLiteral("create"), folder()}), 0) << err.toStdString();
    ASSERT_EQ(run(password + QStringList{QStringLiteral("import"), folder(), csv}), 0) << err.toStdString();
    EXPECT_EQ(out, QStringLiteral("imported 5 sessions\n"));
    ASSERT_EQ(run(password + QStringList{QStringLiteral("export"), folder()}), 0) << err.toStdString();
    EXPECT_EQ(out.toUtf8(), exported.toUtf8());
}

TEST_F(DbToolTest, ASessionThatWillNeverRingOrAnnounceIsImportedWithAWarning) {
    ASSERT_EQ(run({QStringLiteral("create"), folder()}), 0);
    struct Case {
        const char* line;
        QStringList warnings;
        const char* exported = nullptr; // when not the line itself
    };
    const QString day =
        QStringLiteral("TheDay '%1' is not a weekday code; the session rings only on a day given "
                       "that code");
    const QString noStart = QStringLiteral("SesStart is empty; the session never rings");
    const QString media =
        QStringLiteral("Media '%1' is not T, W or M; the session rings without an announcement");
    const QString noMedia = QStringLiteral("Media is empty; the session rings without an announcement");
    const Case cases[] = {
        {"MON,8:00:00,9:05:00,fine,,,W,,a.wav,", {}, "MON,08:00:00,09:05:00,fine,,,W,,a.wav,"},
        {"EXAM,08:00:00,,x,,,T,,,", {day.arg(QStringLiteral("EXAM"))}},
        // The bell compares codes in the regional comparison, which passes over a zero-width space: the
        // session rings on Mondays, and the import says nothing else.
        {"MON\xE2\x80\x8B,08:00:00,,x,,,T,,,", {}},
        {"mon,08:00:00,,x,,,M,,,b.mp3", {day.arg(QStringLiteral("mon"))}},
        {"MON,,,x,,,T,,,", {noStart}},
        {"MON,08:00:00,,x,,,,,,", {noMedia}},
        {"MON,08:00:00,,x,,,t,,,", {media.arg(QStringLiteral("t"))}},
        {"MON,08:00:00,,x,,,x,,,", {media.arg(QStringLiteral("x"))}},
        {"SUNDAY,,,x,,,w,,,", {day.arg(QStringLiteral("SUNDAY")), noStart, media.arg(QStringLiteral("w"))}},
    };
    for (const Case& c : cases) {
        const QString csv = writeCsv(QStringLiteral("one.csv"), QByteArray(kHeader) + c.line + "\r\n");
        ASSERT_EQ(run({QStringLiteral("import"), QStringLiteral("--replace"), folder(), csv}), 0)
            << c.line << err.toStdString();
        QString warnings;
        for (const QString& warning : c.warnings) {
            warnings += QStringLiteral("vesmora-db: %1:2: warning: %2\n").arg(csv, warning);
        }
        EXPECT_EQ(err, warnings) << c.line;
        ASSERT_EQ(run({QStringLiteral("export"), folder()}), 0);
        EXPECT_EQ(out, QString::fromUtf8(QByteArray(kHeader) + (c.exported ? c.exported : c.line) + "\r\n"))
            << c.line;
    }

    // A file refused for another line warns of nothing: none of its sessions is imported.
    const QString refused = writeCsv(QStringLiteral("refused.csv"),
                                     QByteArray(kHeader) + "EXAM,,,x,,,,,,\r\nMON,7:75:00,,late,,,T,,,\r\n");
    EXPECT_EQ(run({QStringLiteral("import"), folder(), refused}), 1);
    EXPECT_FALSE(err.contains(QStringLiteral("warning"))) << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("refused.csv:3: SesStart '7:75:00' is not empty nor a time")))
        << err.toStdString();
}

TEST_F(DbToolTest, TextThatIsNotUtf8IsRefusedNamingItsLine) {
    ASSERT_EQ(run({QStringLiteral("create"), folder()}), 0);
    const std::pair<QByteArray, int> cases[] = {
        // A spreadsheet saved as Windows-1252.
        {"MON,07:15:00,,ok,,,T,,,\r\nMON,07:20:00,,Caf\xE9 break,,,T,,,\r\n", 3},
        // The bad byte on the second line of a quoted field is on the file's third line.
        {"MON,07:15:00,,\"two\r\nlines \x80\",,,T,,,\r\n", 3},
        // A sequence cut short by the end of the file.
        {"MON,07:15:00,,ok,,,T,,,\r\nMON,07:20:00,,ok,,,T,Caf\xC3", 3},
    };
    for (const auto& [lines, line] : cases) {
        const QString csv = writeCsv(QStringLiteral("bad.csv"), QByteArray(kHeader) + lines);
        EXPECT_EQ(run({QStringLiteral("import"), folder(), csv}), 1) << lines.constData();
        EXPECT_TRUE(
            err.contains(QStringLiteral("bad.csv:%1: not UTF-8 text; nothing was imported").arg(line)))
            << err.toStdString();
        ASSERT_EQ(run({QStringLiteral("export"), folder()}), 0);
        EXPECT_EQ(out, QString::fromLatin1(kHeader)) << lines.constData();
    }

    // UTF-8 with the byte-order mark a spreadsheet writes first is read as it is.
    const QByteArray session = "MON,07:20:00,,Caf\xC3\xA9 break,,,T,,,\r\n";
    const QByteArray mark = "\xEF\xBB\xBF";
    const QString csv = writeCsv(QStringLiteral("good.csv"), mark + QByteArray(kHeader) + session);
    ASSERT_EQ(run({QStringLiteral("import"), folder(), csv}), 0) << err.toStdString();
    ASSERT_EQ(run({QStringLiteral("export"), folder()}), 0);
    EXPECT_EQ(out, QString::fromUtf8(QByteArray(kHeader) + session));

    // Only that one: any other mark is refused, in a timetable and in a calendar alike.
    const QString days = QStringLiteral("TheDate,TheDay,Note\r\n");
    const std::tuple<QByteArray, const char*, int> marks[] = {
        {mark + mark + kHeader + session, "import", 1},
        {kHeader + session + mark + session, "import", 3},
        {kHeader + session + "\"" + mark + "MON\",07:30:00,,x,,,T,,,\r\n", "import", 3},
        {kHeader + session + "MON,07:30:00,,\"two\r\nlines" + mark + "\",,,T,,,\r\n", "import", 4},
        {days.toUtf8() + "2027-01-05," + mark + "MON,\r\n", "calendar", 2},
    };
    for (const auto& [bytes, command, line] : marks) {
        const QString marked = writeCsv(QStringLiteral("marked.csv"), bytes);
        QStringList arguments{QString::fromLatin1(command), folder(), marked};
        if (arguments.first() == QLatin1String("calendar")) {
            arguments.insert(1, QStringLiteral("import"));
        }
        EXPECT_EQ(run(arguments), 1) << bytes.constData();
        EXPECT_EQ(err, QStringLiteral("vesmora-db: %1:%2: a byte-order mark (U+FEFF) that does not begin the "
                                      "file; nothing was imported\n")
                           .arg(marked)
                           .arg(line))
            << bytes.constData();
    }
    ASSERT_EQ(run({QStringLiteral("export"), folder()}), 0);
    EXPECT_EQ(out, QString::fromUtf8(QByteArray(kHeader) + session));
}

TEST_F(DbToolTest, TextEchoedFromTheInputKeepsEachMessageOnOneLine) {
    ASSERT_EQ(run({QStringLiteral("create"), folder()}), 0);
    const QString timetable =
        writeCsv(QStringLiteral("week.csv"), QByteArray(kHeader) + "MON,\"07:15:00\n\",,ok,,,T,,,\r\n");
    const QString warned =
        writeCsv(QStringLiteral("warned.csv"), QByteArray(kHeader) + "\"MO\rN\",07:15:00,,ok,,,T,,,\r\n");
    const QString calendar = writeCsv(QStringLiteral("days.csv"), "TheDate,TheDay,Note\r\n"
                                                                  "\"2027-01-05\r\n\",OFF,\r\n");
    const std::pair<QStringList, QStringList> cases[] = {
        {{QStringLiteral("import"), folder(), timetable},
         {QStringLiteral("%1:2: SesStart '07:15:00\\n' is not empty nor a time of the form HH:MM:SS; "
                         "nothing was imported")
              .arg(timetable)}},
        {{QStringLiteral("import"), folder(), warned},
         {QStringLiteral("%1:2: warning: TheDay 'MO\\rN' is not a weekday code; the session rings only on "
                         "a day given that code")
              .arg(warned)}},
        {{QStringLiteral("calendar"), QStringLiteral("import"), folder(), calendar},
         {QStringLiteral("%1:2: TheDate '2027-01-05\\r\\n' is not a date of the form YYYY-MM-DD; nothing "
                         "was imported")
              .arg(calendar)}},
        {{QStringLiteral("set"), folder(), QStringLiteral("HIDE"), QStringLiteral("Y\n")},
         {QStringLiteral("HIDE takes Y or N, not 'Y\\n'")}},
    };
    for (const auto& [arguments, messages] : cases) {
        run(arguments);
        QString lines;
        for (const QString& message : messages) {
            lines += QStringLiteral("vesmora-db: %1\n").arg(message);
        }
        EXPECT_EQ(err, lines) << arguments.join(QLatin1Char(' ')).toStdString();
    }
}

// A row whose fields are all empty is skipped before the field count matters, while a short row
// with content is refused, as the test of bad lines shows.
TEST_F(DbToolTest, EmptySpreadsheetRowsAreSkipped) {
    ASSERT_EQ(run({QStringLiteral("create"), folder()}), 0);
    const QByteArray sessions = "MON,07:15:00,,First,,,T,,,\r\n"
                                "MON,07:20:00,,Second,,,T,,,\r\n";
    // 28 is the length of the first session's line: 26 characters and the two of its line end.
    // Changing that text means changing both 28s. The blank rows stand before, between and after
    // the sessions and vary in form: plain commas, quoted empty fields, four fields with a bare
    // line feed, and a last row with no line end.
    const QString csv =
        writeCsv(QStringLiteral("week.csv"), QByteArray(kHeader) + ",,,,,,,,,\r\n" + sessions.left(28) +
                                                 "\"\",\"\",,,,,,,,\r\n,,,\n" + sessions.mid(28) +
                                                 ",,,,,,,,,\r\n,,,,,,,,,");
    ASSERT_EQ(run({QStringLiteral("import"), folder(), csv}), 0) << err.toStdString();
    EXPECT_EQ(out, QStringLiteral("imported 2 sessions\n"));
    ASSERT_EQ(run({QStringLiteral("export"), folder()}), 0);
    EXPECT_EQ(out, QString::fromLatin1(QByteArray(kHeader) + sessions));

    // The skipped rows still count as lines of the file.
    const QString bad =
        writeCsv(QStringLiteral("bad.csv"),
                 QByteArray(kHeader) + ",,,,,,,,,\r\n\"\",,,,,,,,,\r\nMON,7:75:00,,Late,,,T,,,\r\n");
    EXPECT_EQ(run({QStringLiteral("import"), folder(), bad}), 1);
    EXPECT_TRUE(err.contains(QStringLiteral("bad.csv:4: SesStart '7:75:00'"))) << err.toStdString();
}

TEST_F(DbToolTest, WrongUsageExitsTwoAndTouchesNothing) {
    const std::pair<QStringList, QString> cases[] = {
        {{QStringLiteral("create"), folder(), QStringLiteral("--password")},
         QStringLiteral("--password needs a value")},
        {{QStringLiteral("--colour"), QStringLiteral("create"), folder()},
         QStringLiteral("unknown option --colour")},
        {{QStringLiteral("create"), QStringLiteral("--replace"), folder()},
         QStringLiteral("--replace belongs to import")},
        {{QStringLiteral("export"), QStringLiteral("--replace"), folder()},
         QStringLiteral("--replace belongs to import")},
        {{QStringLiteral("import"), QStringLiteral("--force"), folder(), QStringLiteral("week.csv")},
         QStringLiteral("--force belongs to calendar set and calendar import")},
        {{QStringLiteral("--force"), QStringLiteral("calendar"), QStringLiteral("clear"), folder(),
          QStringLiteral("2027-01-05")},
         QStringLiteral("--force belongs to calendar set and calendar import")},
        {{QStringLiteral("history"), folder(), QStringLiteral("2027-01-05")},
         QStringLiteral("too many arguments: history [DIR]")},
        {{QStringLiteral("calendar"), QStringLiteral("list"), folder(), QStringLiteral("extra")},
         QStringLiteral("too many arguments: calendar list [DIR]")},
        {{QStringLiteral("create"), QStringLiteral("-colour"), folder()},
         QStringLiteral("unknown option -colour")},
        {{QStringLiteral("create"), QStringLiteral("--colour=red"), folder()},
         QStringLiteral("unknown option --colour")},
    };
    for (const auto& [arguments, reason] : cases) {
        EXPECT_EQ(run(arguments), 2) << arguments.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(err.contains(reason)) << err.toStdString();
        EXPECT_TRUE(err.contains(QStringLiteral("usage: vesmora-db"))) << err.toStdString();
        EXPECT_TRUE(out.isEmpty()) << out.toStdString();
        EXPECT_FALSE(QFile::exists(folder() + QLatin1Char('/') + StoreSchema::kFileName));
        EXPECT_FALSE(QFileInfo::exists(defaultFolder));
    }
}

TEST_F(DbToolTest, SetTakesOnlyTheValuesTheSettingHolds) {
    ASSERT_EQ(run({QStringLiteral("create"), folder()}), 0);
    // One set command with the refusal it must give. The cases run in order on one database, so a
    // refused value is tested against whatever the case before left behind.
    struct Case {
        QString code;
        QString value;
        QString refusal; // empty: the value is set
    };
    const QString hideValues = QStringLiteral("HIDE takes Y or N, not '%1'");
    const QString runOneValues = QStringLiteral("RunOne takes Y, N or nothing, not '%1'");
    const QString codes = QStringLiteral("there is no setting %1; the settings are HIDE and RunOne");
    // Refusals follow an accepted value on purpose: after HIDE=Y, the values y, nothing and Yes
    // must all leave Y in place. Nothing is a valid value for RunOne but not for HIDE, and a
    // single space does not count as nothing. Setting names are case-sensitive, so hide is
    // unknown.
    const Case cases[] = {
        {QStringLiteral("HIDE"), QStringLiteral("Y"), {}},
        {QStringLiteral("HIDE"), QStringLiteral("y"), hideValues.arg(QStringLiteral("y"))},
        {QStringLiteral("HIDE"), QString(), hideValues.arg(QString())},
        {QStringLiteral("HIDE"), QStringLiteral("Yes"), hideValues.arg(QStringLiteral("Yes"))},
        {QStringLiteral("HIDE"), QStringLiteral("N"), {}},
        {QStringLiteral("RunOne"), QStringLiteral("Y"), {}},
        {QStringLiteral("RunOne"), QStringLiteral(" "), runOneValues.arg(QStringLiteral(" "))},
        {QStringLiteral("RunOne"), QStringLiteral("1"), runOneValues.arg(QStringLiteral("1"))},
        {QStringLiteral("RunOne"), QString(), {}},
        {QStringLiteral("RunOne"), QStringLiteral("N"), {}},
        {QStringLiteral("hide"), QStringLiteral("Y"), codes.arg(QStringLiteral("hide"))},
        {QStringLiteral("Colour"), QStringLiteral("Y"), codes.arg(QStringLiteral("Colour"))},
    };
    // These two mirror what the database should hold and start from the values a new database has:
    // N for HIDE and nothing for RunOne.
    QString hide = QStringLiteral("N");
    QString runOne;
    for (const Case& c : cases) {
        const std::string what = QString(c.code + QLatin1Char('=') + c.value).toStdString();
        // An accepted value is copied into the mirror of its setting. Any code other than HIDE
        // goes to runOne, so a case for a third accepted setting would need a mirror of its own.
        if (c.refusal.isEmpty()) {
            EXPECT_EQ(run({QStringLiteral("set"), folder(), c.code, c.value}), 0)
                << what << err.toStdString();
            (c.code == QLatin1String("HIDE") ? hide : runOne) = c.value;
        } else {
            EXPECT_EQ(run({QStringLiteral("set"), folder(), c.code, c.value}), 1) << what;
            EXPECT_TRUE(err.contains(c.refusal)) << what << err.toStdString();
        }
        // Both settings are read after every case, so a set that changed the other one is caught
        // too.
        ASSERT_EQ(run({QStringLiteral("get"), folder(), QStringLiteral("HIDE")}), 0);
        EXPECT_EQ(out, QString(hide + QLatin1Char('\n'))) << what;
        ASSERT_EQ(run({QStringLiteral("get"), folder(), QStringLiteral("RunOne")}), 0);
        EXPECT_EQ(out, QString(runOne + QLatin1Char('\n'))) << what;
    }
}

TEST_F(DbToolTest, SettingsAreReadAndSet) {
    ASSERT_EQ(run({QStringLiteral("create"), folder()}), 0);
    ASSERT_EQ(run({QStringLiteral("get"), folder(), QStringLiteral("HIDE")}), 0);
    EXPECT_EQ(out, QStringLiteral("N\n"));
    ASSERT_EQ(run({QStringLiteral("get"), folder(), QStringLiteral("RunOne")}), 0);
    // An empty setting still prints its line end, so get always answers with one line in these
    // checks.
    EXPECT_EQ(out, QStringLiteral("\n"));
    ASSERT_EQ(run({QStringLiteral("set"), folder(), QStringLiteral("HIDE"), QStringLiteral("Y")}), 0);
    ASSERT_EQ(run({QStringLiteral("get"), folder(), QStringLiteral("HIDE")}), 0);
    EXPECT_EQ(out, QStringLiteral("Y\n"));
    EXPECT_EQ(run({QStringLiteral("get"), folder(), QStringLiteral("Colour")}), 1);
}

TEST_F(DbToolTest, PasswordComesFromTheSettingsFileOrTheOption) {
    ASSERT_EQ(
        run({QStringLiteral("--password"), QStringLiteral("s3cret"), QStringLiteral("create"), folder()}), 0);
    // Neither the option nor a settings file supplies the password yet, so opening the database
    // fails with 1. This has to run before vesmora.ini is written below.
    EXPECT_EQ(run({QStringLiteral("get"), folder(), QStringLiteral("HIDE")}), 1);
    EXPECT_TRUE(err.contains(QStringLiteral("incorrect password")));
    EXPECT_FALSE(err.contains(QStringLiteral("s3cret")));
    // A password of - makes the tool read it from its input, without the line end. This is the one
    // test run that supplies input text.
    EXPECT_EQ(run({QStringLiteral("--password"), QStringLiteral("-"), QStringLiteral("get"), folder(),
                   QStringLiteral("HIDE")},
                  QStringLiteral("s3cret\n")),
              0);

    // The settings file sits in the database's own folder, where the tool looks for it without
    // being told.
    QFile settings(folder() + QStringLiteral("/vesmora.ini"));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write("[General]\nDatabasePassword=s3cret\n");
    // The object stays in scope during the next run, so without this close the text could still be
    // in its buffer when the tool reads the file.
    settings.close();
    EXPECT_EQ(run({QStringLiteral("get"), folder(), QStringLiteral("HIDE")}), 0) << err.toStdString();
}

TEST_F(DbToolTest, AnEmptyPasswordIsRefusedPlainlyAndMakesNoFile) {
    const QString path = folder() + QLatin1Char('/') + StoreSchema::kFileName;
    EXPECT_EQ(run({QStringLiteral("--password"), QString(), QStringLiteral("create"), folder()}), 2);
    EXPECT_TRUE(
        err.startsWith(QStringLiteral("vesmora-db: --password needs a password, not an empty text\n")))
        << err.toStdString();
    EXPECT_EQ(run({QStringLiteral("--password"), QStringLiteral("-"), QStringLiteral("create"), folder()},
                  QStringLiteral("\n")),
              1);
    EXPECT_EQ(err, QStringLiteral("vesmora-db: --password -: the first line of standard input is empty\n"));
    EXPECT_FALSE(QFile::exists(path));

    // An empty DatabasePassword in the settings neither makes a file nor opens one.
    ASSERT_TRUE(QDir().mkpath(folder()));
    QFile settings(folder() + QStringLiteral("/vesmora.ini"));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write("[General]\nDatabasePassword=\n");
    settings.close();
    EXPECT_EQ(run({QStringLiteral("create"), folder()}), 1);
    EXPECT_EQ(err, QStringLiteral("vesmora-db: cannot create %1: a new file needs a password\n").arg(path));
    EXPECT_FALSE(QFile::exists(path));
    ASSERT_EQ(
        run({QStringLiteral("--password"), QStringLiteral("plumx42"), QStringLiteral("create"), folder()}),
        0);
    EXPECT_EQ(run({QStringLiteral("get"), folder(), QStringLiteral("HIDE")}), 1);
    EXPECT_EQ(err,
              QStringLiteral("vesmora-db: dbVesmora: Cannot open database because incorrect password\n"));
}

TEST_F(DbToolTest, AFileThatIsNotWholePagesIsRefusedAndLeftAsItWas) {
    ASSERT_EQ(run({QStringLiteral("create"), folder()}), 0);
    const QString path = folder() + QLatin1Char('/') + StoreSchema::kFileName;
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray whole = file.readAll();
    file.close();
    const QString csv =
        writeCsv(QStringLiteral("one.csv"), QByteArray(kHeader) + "FRI,14:00:00,,Home,,,T,,,\r\n");
    const QByteArray cuts[] = {whole.first(whole.size() - 1), whole + QByteArray(1, '\0'), whole.first(1)};
    const QStringList commands[] = {
        {QStringLiteral("get"), folder(), QStringLiteral("HIDE")},
        {QStringLiteral("set"), folder(), QStringLiteral("HIDE"), QStringLiteral("Y")},
        {QStringLiteral("import"), folder(), csv},
        {QStringLiteral("calendar"), QStringLiteral("set"), folder(), QStringLiteral("2027-01-05"),
         QStringLiteral("OFF")},
        {QStringLiteral("calendar"), QStringLiteral("list"), folder()},
        {QStringLiteral("history"), folder()},
    };
    for (const QByteArray& bytes : cuts) {
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        for (const QStringList& command : commands) {
            const std::string what = QString::number(bytes.size()).toStdString() +
                                     " bytes: " + command.join(QLatin1Char(' ')).toStdString();
            EXPECT_EQ(run(command), 1) << what;
            EXPECT_EQ(err,
                      QStringLiteral("vesmora-db: dbVesmora: Database open error: the file '%1' is damaged "
                                     "or is not a timetable database (%2 bytes, not a whole number of "
                                     "pages)\n")
                          .arg(path)
                          .arg(bytes.size()))
                << what;
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_TRUE(file.readAll() == bytes) << what;
            file.close();
            EXPECT_EQ(QDir(folder()).entryList(QDir::Files), QStringList{StoreSchema::kFileName}) << what;
        }
    }
}

// Guards the sample file shipped with the sources: it must import without a refusal, cover exactly
// Monday to Friday and use each of the three media.
TEST_F(DbToolTest, TheSampleWeekImportsWithAllThreeMedia) {
    ASSERT_EQ(run({QStringLiteral("create"), folder()}), 0);
    const QString sample =
        qEnvironmentVariable("VESMORA_SOURCE_DIR") + QStringLiteral("/assets/sample-timetable.csv");
    ASSERT_EQ(run({QStringLiteral("import"), folder(), sample}), 0) << err.toStdString();
    ASSERT_EQ(run({QStringLiteral("export"), folder()}), 0);
    CsvReader reader;
    ASSERT_TRUE(reader.parse(out));
    QSet<QString> days;
    QSet<QString> media;
    // Starts at 1 because record 0 is the header. Field 0 is TheDay and field 6 is Media.
    for (size_t i = 1; i < reader.records().size(); ++i) {
        days.insert(reader.records()[i].fields.at(0));
        media.insert(reader.records()[i].fields.at(6));
    }
    // Set equality also fails on an unexpected day, not just on an absent one. The extra
    // parentheses keep the commas inside the braces from being taken as separators of the macro's
    // arguments.
    EXPECT_EQ(days, (QSet<QString>{QStringLiteral("MON"), QStringLiteral("TUE"), QStringLiteral("WED"),
                                   QStringLiteral("THU"), QStringLiteral("FRI")}));
    EXPECT_EQ(media, (QSet<QString>{QStringLiteral("T"), QStringLiteral("W"), QStringLiteral("M")}));
}

// Covers what the in-process runs cannot: the real arguments, standard output and process exit
// code. It needs VESMORA_BIN_DIR to name the folder of the built tool; if it does not, the check
// for the file fails first.
TEST_F(DbToolTest, TheProgramRunsFromTheCommandLine) {
    const QString tool = qEnvironmentVariable("VESMORA_BIN_DIR") + QStringLiteral("/vesmora-db");
    ASSERT_TRUE(QFile::exists(tool)) << tool.toStdString();
    const QString csv =
        writeCsv(QStringLiteral("one.csv"), QByteArray(kHeader) + "FRI,14:00:00,,Home,,,T,,,\r\n");
    // The order matters, since the import needs the database that create makes. Each process is
    // waited for before the next one starts.
    for (const QStringList& arguments : {QStringList{QStringLiteral("create"), folder()},
                                         QStringList{QStringLiteral("import"), folder(), csv}}) {
        QProcess process;
        process.start(tool, arguments);
        ASSERT_TRUE(process.waitForFinished(30000));
        ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    }
    QProcess exporter;
    exporter.start(tool, {QStringLiteral("export"), folder()});
    ASSERT_TRUE(exporter.waitForFinished(30000));
    // Compared as raw bytes, so the line ends must reach standard output as CR LF, without
    // translation.
    EXPECT_EQ(exporter.readAllStandardOutput(), QByteArray(kHeader) + "FRI,14:00:00,,Home,,,T,,,\r\n");
    QProcess wrong;
    wrong.start(tool, {QStringLiteral("frobnicate"), folder()});
    ASSERT_TRUE(wrong.waitForFinished(30000));
    // An unknown command counts as wrong usage and gives 2, not the 1 of a command that failed.
    EXPECT_EQ(wrong.exitCode(), 2);
}

TEST_F(DbToolTest, ACommandWithoutDirActsOnTheDefaultFolder) {
    const QStringList password{QStringLiteral("--password"), TempStore::password()};
    ASSERT_EQ(run(password + QStringList{QStringLiteral("create")}), 0) << err.toStdString();
    EXPECT_EQ(out, QStringLiteral("created %1jadual.ab (mode 0600, its owner alone may read it)\n")
                       .arg(QDir::toNativeSeparators(defaultFolder + QLatin1Char('/'))));
    ASSERT_EQ(run(password + QStringList{QStringLiteral("create"), folder()}), 0) << err.toStdString();
    {
        TimetableStore store;
        store.open(defaultFolder + QLatin1Char('/') + StoreSchema::kFileName, TempStore::password());
        store.record({QDateTime(QDate(2027, 1, 4), QTime(7, 0)), QTime(7, 0), QStringLiteral("MON"),
                      QStringLiteral("Assembly"), RingOutcome::kRang, 40, QString()});
    }
    const QByteArray monday = "MON,07:00:00,,Assembly,,,T,,,\r\n";
    const QByteArray tuesday = "TUE,08:00:00,,Maths,,,T,,,\r\n";
    const QString mondays = writeCsv(QStringLiteral("monday.csv"), kHeader + monday);
    const QString tuesdays = writeCsv(QStringLiteral("tuesday.csv"), kHeader + tuesday);
    const QString days =
        writeCsv(QStringLiteral("days.csv"), "TheDate,TheDay,Note\r\n2027-01-11,MON,Mocks\r\n");
    const QString calendar = QStringLiteral("calendar");
    const QString set = QStringLiteral("set");
    // Each folder's timetable differs, so the listings below show which folder each step changed.
    const QStringList steps[] = {
        {QStringLiteral("import"), mondays},
        {QStringLiteral("import"), QStringLiteral("--replace"), folder(), tuesdays},
        // Three words either way: the first reads as a date, or it is DIR.
        {calendar, set, QStringLiteral("2027-01-04"), QStringLiteral("OFF"), QStringLiteral("Snow day")},
        {calendar, set, folder(), QStringLiteral("2027-01-05"), QStringLiteral("TUE")},
        {calendar, set, QStringLiteral("--force"), QStringLiteral("2027-01-06..2027-01-07"),
         QStringLiteral("TRIP")},
        {calendar, QStringLiteral("clear"), QStringLiteral("2027-01-07")},
        {calendar, QStringLiteral("import"), days},
        {set, QStringLiteral("HIDE"), QStringLiteral("Y")},
    };
    for (const QStringList& step : steps) {
        EXPECT_EQ(run(password + step), 0) << step.join(QLatin1Char(' ')).toStdString() << err.toStdString();
    }
    const QByteArray calendarHeader = "TheDate,TheDay,Note\r\n";
    const QByteArray historyHeader = "RangAt,SesStart,TheDay,Activity,Outcome,LateMs,Detail\r\n";
    const std::pair<QStringList, QByteArray> listings[] = {
        {{QStringLiteral("export")}, kHeader + monday},
        {{QStringLiteral("export"), folder()}, kHeader + tuesday},
        {{calendar, QStringLiteral("list")},
         calendarHeader + "2027-01-04,OFF,Snow day\r\n2027-01-06,TRIP,\r\n2027-01-11,MON,Mocks\r\n"},
        {{calendar, QStringLiteral("list"), folder()}, calendarHeader + "2027-01-05,TUE,\r\n"},
        {{QStringLiteral("get"), QStringLiteral("HIDE")}, "Y\n"},
        {{QStringLiteral("get"), folder(), QStringLiteral("HIDE")}, "N\n"},
        {{QStringLiteral("history")},
         historyHeader + "2027-01-04 07:00:00,07:00:00,MON,Assembly,rang,40,\r\n"},
        {{QStringLiteral("history"), QStringLiteral("--from"), QStringLiteral("2027-01-05")}, historyHeader},
        {{QStringLiteral("history"), folder()}, historyHeader},
    };
    for (const auto& [arguments, listed] : listings) {
        EXPECT_EQ(run(password + arguments), 0) << err.toStdString();
        EXPECT_EQ(out, QString::fromUtf8(listed)) << arguments.join(QLatin1Char(' ')).toStdString();
    }
}

// The calendar's and the history's commands on a file made before either table, as an older program
// made it, whose timetable has sessions of the codes the calendar is given.
class DbToolCalendarTest : public DbToolTest {
protected:
    void SetUp() override {
        for (const char* day : {"TUE", "FRI", "EXAM", "HALF"}) {
            file.addSession(QString::fromLatin1(day), QStringLiteral("08:00:00"));
        }
    }

    // Puts the password option in front of the command, because the store under test is encrypted
    // with TempStore's password.
    int runOnFile(const QStringList& arguments) {
        return run(QStringList{QStringLiteral("--password"), TempStore::password()} + arguments);
    }

    // Returns the calendar as CSV text. It is a run of its own and replaces out and err, so a test
    // must check the messages of the command under test before calling it.
    QString listed() {
        EXPECT_EQ(runOnFile({QStringLiteral("calendar"), QStringLiteral("list"), file.dir()}), 0)
            << err.toStdString();
        return out;
    }

    // Comparing the whole file finds any write to it, including one that leaves every row and
    // table looking the same.
    QByteArray fileBytes() const {
        QFile bytes(file.path());
        EXPECT_TRUE(bytes.open(QIODevice::ReadOnly));
        return bytes.readAll();
    }

    // Asks the database's own catalogue, so it tells a table that does not exist from one that is
    // merely empty; the list command prints the same header for both.
    bool tableInFile(const QString& table) {
        return file.scalar(
                       QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = ?"),
                       {table})
                   .toInt() == 1;
    }

    // Separate from the inherited folder(), which still holds the CSV files these tests write.
    TempStore file;
};

const char* const kCalendarHeader = "TheDate,TheDay,Note\r\n";
const char* const kHistoryHeader = "RangAt,SesStart,TheDay,Activity,Outcome,LateMs,Detail\r\n";

TEST_F(DbToolCalendarTest, AWrongDateCodeOrArgumentIsRefusedAndTheFileIsLeftAsItWas) {
    const QString dir = file.dir();
    const QString calendar = QStringLiteral("calendar");
    const QString set = QStringLiteral("set");
    const QString history = QStringLiteral("history");
    const QString notADate = QStringLiteral("'%1' is not a date of the form YYYY-MM-DD");
    const QString backwards = QStringLiteral("the range ends on %1, before it begins on %2");
    const std::pair<QStringList, QString> cases[] = {
        {{calendar, set, dir, QStringLiteral("2027-02-30"), QStringLiteral("OFF")},
         notADate.arg(QStringLiteral("2027-02-30"))},
        {{calendar, set, dir, QStringLiteral("2027-1-05"), QStringLiteral("OFF")},
         notADate.arg(QStringLiteral("2027-1-05"))},
        {{calendar, set, dir, QStringLiteral("2027-01-05..2027-13-01"), QStringLiteral("OFF")},
         notADate.arg(QStringLiteral("2027-13-01"))},
        {{calendar, set, dir, QStringLiteral("2027-01-05.."), QStringLiteral("OFF")},
         notADate.arg(QString())},
        // The whole text is the date, in ASCII digits; a line break is shown as one, not made.
        {{calendar, set, dir, QStringLiteral("2027-01-05\n"), QStringLiteral("OFF")},
         notADate.arg(QStringLiteral("2027-01-05\\n"))},
        {{calendar, set, dir, QStringLiteral("2027-01-05..2027-01-06\r\n"), QStringLiteral("OFF")},
         notADate.arg(QStringLiteral("2027-01-06\\r\\n"))},
        {{calendar, set, dir, QStringLiteral("\u0662\u0660\u0662\u0667-01-05"), QStringLiteral("OFF")},
         notADate.arg(QStringLiteral("\u0662\u0660\u0662\u0667-01-05"))},
        {{calendar, set, dir, QStringLiteral("2027-01-05..2027-01-04"), QStringLiteral("OFF")},
         backwards.arg(QStringLiteral("2027-01-04"), QStringLiteral("2027-01-05"))},
        {{calendar, set, dir, QStringLiteral("2027-01-01..2037-01-08"), QStringLiteral("OFF")},
         QStringLiteral("tblKALENDAR: A range marks at most 3660 days (ten years), not 3661")},
        {{calendar, set, dir, QStringLiteral("2027-01-05"), QStringLiteral("ELEVENCHARS")},
         QStringLiteral("tblKALENDAR: Field 'TheDay' holds at most 10 characters, not 11")},
        {{calendar, set, dir, QStringLiteral("2027-01-05"), QString()},
         QStringLiteral("tblKALENDAR: Field 'TheDay' must have a value")},
        {{calendar, set, dir, QStringLiteral("2027-01-05"), QStringLiteral("OFF"),
          QString(256, QLatin1Char('n'))},
         QStringLiteral("tblKALENDAR: Field 'Note' holds at most 255 characters, not 256")},
        {{calendar, set, dir, QStringLiteral("2027-01-05")},
         QStringLiteral("calendar set needs CODE: calendar set [DIR] FROM[..TO] CODE [NOTE]")},
        // A first word that reads as dates is never a folder, even when it is no date.
        {{calendar, set, QStringLiteral("2027-02-30"), QStringLiteral("OFF")},
         notADate.arg(QStringLiteral("2027-02-30"))},
        {{calendar, QStringLiteral("clear"), dir, QStringLiteral("2026-12-31..2026-12-30")},
         backwards.arg(QStringLiteral("2026-12-30"), QStringLiteral("2026-12-31"))},
        {{calendar, QStringLiteral("clear")},
         QStringLiteral("calendar clear needs FROM[..TO]: calendar clear [DIR] FROM[..TO]")},
        {{calendar, QStringLiteral("import")},
         QStringLiteral("calendar import needs FILE: calendar import [DIR] FILE")},
        {{calendar}, QStringLiteral("calendar needs set, clear, list or import")},
        {{history, dir, QStringLiteral("--from"), QStringLiteral("2027-02-29")},
         notADate.arg(QStringLiteral("2027-02-29"))},
        {{history, dir, QStringLiteral("--from"), QStringLiteral("2027-01-05"), QStringLiteral("--to"),
          QStringLiteral("2027-01-04")},
         backwards.arg(QStringLiteral("2027-01-04"), QStringLiteral("2027-01-05"))},
        {{history, dir, QStringLiteral("--to")}, QStringLiteral("--to needs a date")},
        {{history, dir, QStringLiteral("--to"), QStringLiteral("2027-01-05\n")},
         notADate.arg(QStringLiteral("2027-01-05\\n"))},
    };
    const QByteArray before = fileBytes();
    for (const auto& [arguments, message] : cases) {
        const std::string what = arguments.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(runOnFile(arguments), 1) << what;
        EXPECT_EQ(err, QStringLiteral("vesmora-db: %1\n").arg(message)) << what;
        EXPECT_TRUE(out.isEmpty()) << what;
        EXPECT_FALSE(tableInFile(StoreSchema::kCalendar)) << what;
        EXPECT_EQ(fileBytes(), before) << what;
    }
}

TEST_F(DbToolCalendarTest, ACodeThatNoSessionHasIsRefusedUnlessForced) {
    const QString dir = file.dir();
    const QString calendar = QStringLiteral("calendar");
    const QString set = QStringLiteral("set");
    const QString saturday = QStringLiteral("2027-01-16");
    const QString unused =
        QStringLiteral("tblKALENDAR: No session has the day code %1; the timetable has EXAM, "
                       "FRI, HALF, TUE");
    const QByteArray before = fileBytes();
    for (const char* code : {"EXMA", "mon", "off", "SAT", "TUE ", "TUESDAY"}) {
        EXPECT_EQ(runOnFile({calendar, set, dir, saturday, QString::fromLatin1(code)}), 1) << code;
        EXPECT_EQ(err, QStringLiteral("vesmora-db: %1. Use --force to mark it anyway.\n")
                           .arg(unused.arg(QString::fromLatin1(code))));
    }
    EXPECT_EQ(fileBytes(), before);

    // Codes compare as the day box compares them; OFF needs no session.
    for (const char* code : {"OFF", "TUE", "EX*", "HALF"}) {
        EXPECT_EQ(runOnFile({calendar, set, dir, saturday, QString::fromLatin1(code)}), 0)
            << code << err.toStdString();
    }
    EXPECT_EQ(runOnFile({QStringLiteral("--force"), calendar, set, dir, QStringLiteral("2027-01-17"),
                         QStringLiteral("EXMA"), QStringLiteral("Typed wrong")}),
              0)
        << err.toStdString();
    EXPECT_EQ(listed(), QString::fromLatin1(QByteArray(kCalendarHeader) +
                                            "2027-01-16,HALF,\r\n2027-01-17,EXMA,Typed wrong\r\n"));

    // An import checks each line's code the same way.
    const QString csv = writeCsv(QStringLiteral("days.csv"),
                                 QByteArray(kCalendarHeader) + "2027-01-18,OFF,\r\n2027-01-19,off,\r\n");
    const QString import = QStringLiteral("import");
    EXPECT_EQ(runOnFile({calendar, import, dir, csv}), 1);
    EXPECT_EQ(err,
              QStringLiteral("vesmora-db: %1:3: %2; nothing was imported. Use --force to import it anyway.\n")
                  .arg(csv, unused.arg(QStringLiteral("off"))));
    EXPECT_EQ(runOnFile({calendar, import, QStringLiteral("--force"), dir, csv}), 0) << err.toStdString();
    EXPECT_EQ(listed(), QString::fromLatin1(QByteArray(kCalendarHeader) +
                                            "2027-01-16,HALF,\r\n2027-01-17,EXMA,Typed wrong\r\n"
                                            "2027-01-18,OFF,\r\n2027-01-19,off,\r\n"));

    // A timetable of no sessions has no code to name.
    TempStore empty;
    EXPECT_EQ(run({QStringLiteral("--password"), TempStore::password(), calendar, set, empty.dir(), saturday,
                   QStringLiteral("MON")}),
              1);
    EXPECT_EQ(err,
              QStringLiteral("vesmora-db: tblKALENDAR: No session has the day code MON; the timetable has no "
                             "day code. Use --force to mark it anyway.\n"));
}

TEST_F(DbToolCalendarTest, DaysAreSetClearedAndListedOverAYearEnd) {
    // Listing a file made before the calendar shows no entries and does not add the table.
    EXPECT_EQ(listed(), QString::fromLatin1(kCalendarHeader));
    EXPECT_FALSE(tableInFile(StoreSchema::kCalendar));

    const QString calendar = QStringLiteral("calendar");
    const QString set = QStringLiteral("set");
    const QString clear = QStringLiteral("clear");
    const QString dir = file.dir();
    // Both ends of a range count: this stores four days, 30 and 31 December and 1 and 2 January.
    ASSERT_EQ(runOnFile({calendar, set, dir, QStringLiteral("2026-12-30..2027-01-02"), QStringLiteral("HALF"),
                         QStringLiteral("Term ends, \"early\"")}),
              0)
        << err.toStdString();
    // Setting a date that already has an entry replaces its code and note, so 1 January changes
    // from HALF to OFF and is still listed once.
    ASSERT_EQ(runOnFile({calendar, set, dir, QStringLiteral("2027-01-01"), QStringLiteral("OFF"),
                         QStringLiteral("New Year")}),
              0)
        << err.toStdString();
    // A range may begin and end on the same day. The note is optional and is listed as an empty
    // field.
    ASSERT_EQ(
        runOnFile({calendar, set, dir, QStringLiteral("2027-01-04..2027-01-04"), QStringLiteral("EXAM")}), 0)
        << err.toStdString();
    EXPECT_EQ(listed(), QString::fromLatin1(QByteArray(kCalendarHeader) +
                                            "2026-12-30,HALF,\"Term ends, \"\"early\"\"\"\r\n"
                                            "2026-12-31,HALF,\"Term ends, \"\"early\"\"\"\r\n"
                                            "2027-01-01,OFF,New Year\r\n"
                                            "2027-01-02,HALF,\"Term ends, \"\"early\"\"\"\r\n"
                                            "2027-01-04,EXAM,\r\n"));

    // Clears the two middle days and must leave their neighbours, 30 December and 2 January,
    // untouched.
    ASSERT_EQ(runOnFile({calendar, clear, dir, QStringLiteral("2026-12-31..2027-01-01")}), 0)
        << err.toStdString();
    ASSERT_EQ(runOnFile({calendar, clear, dir, QStringLiteral("2027-01-04")}), 0) << err.toStdString();
    EXPECT_EQ(listed(), QString::fromLatin1(QByteArray(kCalendarHeader) +
                                            "2026-12-30,HALF,\"Term ends, \"\"early\"\"\"\r\n"
                                            "2027-01-02,HALF,\"Term ends, \"\"early\"\"\"\r\n"));
}

TEST_F(DbToolCalendarTest, AnImportIsCheckedWholeAndWrittenOverTheDatesItLists) {
    const QString dir = file.dir();
    const QString import = QStringLiteral("import");
    const std::pair<QByteArray, QString> bad[] = {
        {"2027-01-05,EXAM,\r\n2027-02-30,OFF,\r\n",
         QStringLiteral("3: TheDate '2027-02-30' is not a date of the form YYYY-MM-DD")},
        {"2027-01-05,EXAM,\r\n2027-01-06,,Nothing\r\n",
         QStringLiteral("3: tblKALENDAR: Field 'TheDay' must have a value")},
        {"2027-01-05,EXAM,\r\n2027-01-06,ELEVENCHARS,\r\n",
         QStringLiteral("3: tblKALENDAR: Field 'TheDay' holds at most 10 characters, not 11")},
        {"2027-01-05,EXAM," + QByteArray(256, 'n') + "\r\n",
         QStringLiteral("2: tblKALENDAR: Field 'Note' holds at most 255 characters, not 256")},
        {"2027-01-05,EXAM,\r\n2027-01-06,OFF\r\n", QStringLiteral("3: 2 fields instead of 3")},
        {"2027-01-05,EXAM,\r\n2027-01-06,OFF,\r\n2027-01-05,HALF,\r\n",
         QStringLiteral("4: TheDate 2027-01-05 is on line 2 already")},
    };
    // Run twice, first on the file without a calendar table and again when it has entries. The
    // checks are therefore made against the state at the time of the call, not against an empty
    // calendar.
    const auto refuseEach = [&] {
        const QString before = listed();
        const QByteArray bytes = fileBytes();
        for (const auto& [lines, where] : bad) {
            const QString csv = writeCsv(QStringLiteral("bad.csv"), QByteArray(kCalendarHeader) + lines);
            EXPECT_EQ(runOnFile({QStringLiteral("calendar"), import, dir, csv}), 1) << lines.constData();
            EXPECT_EQ(err, QStringLiteral("vesmora-db: %1:%2; nothing was imported\n").arg(csv, where));
            EXPECT_EQ(listed(), before) << lines.constData();
            EXPECT_EQ(fileBytes(), bytes) << lines.constData();
        }
        const QString headless = writeCsv(QStringLiteral("headless.csv"), "2027-01-05,EXAM,\r\n");
        EXPECT_EQ(runOnFile({QStringLiteral("calendar"), import, dir, headless}), 1);
        EXPECT_TRUE(
            err.contains(QStringLiteral("headless.csv:1: the first line must be TheDate,TheDay,Note")))
            << err.toStdString();
    };
    // Refused first on the file without the table, checked against the table a write would make.
    refuseEach();
    EXPECT_FALSE(tableInFile(StoreSchema::kCalendar));

    ASSERT_EQ(runOnFile({QStringLiteral("calendar"), QStringLiteral("set"), dir,
                         QStringLiteral("2027-01-04..2027-01-05"), QStringLiteral("HALF")}),
              0);
    // The import touches the dates it lists and no others: 5 January changes from HALF to EXAM, 6
    // and 8 January are added, and 4 January keeps its HALF. The rows are out of date order, but
    // the list comes back sorted.
    const QString good = writeCsv(QStringLiteral("term.csv"), QByteArray(kCalendarHeader) +
                                                                  "2027-01-06,OFF,\"Snow, no buses\"\r\n"
                                                                  "2027-01-05,EXAM,Mocks\r\n"
                                                                  "2027-01-08,FRI,\r\n");
    ASSERT_EQ(runOnFile({QStringLiteral("calendar"), import, dir, good}), 0) << err.toStdString();
    EXPECT_EQ(out, QStringLiteral("imported 3 calendar entries\n"));
    const QString imported = listed();
    EXPECT_EQ(imported,
              QString::fromLatin1(QByteArray(kCalendarHeader) + "2027-01-04,HALF,\r\n"
                                                                "2027-01-05,EXAM,Mocks\r\n"
                                                                "2027-01-06,OFF,\"Snow, no buses\"\r\n"
                                                                "2027-01-08,FRI,\r\n"));

    // The list is itself an import file.
    ASSERT_EQ(runOnFile({QStringLiteral("calendar"), import, dir,
                         writeCsv(QStringLiteral("listed.csv"), imported.toUtf8())}),
              0)
        << err.toStdString();
    // Importing the list over itself must change nothing, which also proves that the quoted note
    // survives the trip.
    EXPECT_EQ(listed(), imported);

    // 5 January now carries the note Mocks. The valid first rows of the bad files would replace it
    // with an empty or different one, so a partial import would show up in the list.
    refuseEach();
}

TEST_F(DbToolCalendarTest, TheHistoryIsListedNewestFirstWithinTheDaysAsked) {
    const QString dir = file.dir();
    const QString history = QStringLiteral("history");
    // A file without the history table is not an error: the command prints the header alone and
    // leaves the file without the table.
    ASSERT_EQ(runOnFile({history, dir}), 0) << err.toStdString();
    EXPECT_EQ(out, QString::fromLatin1(kHistoryHeader));
    EXPECT_FALSE(tableInFile(StoreSchema::kHistory));

    {
        // The inner block ends the store's lifetime before the tool opens the same file.
        TimetableStore store;
        store.open(file.path(), TempStore::password());
        // The text carries no zone, so it is read as local time.
        const auto at = [](const char* iso) {
            return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate);
        };
        // Written out of order: the list is in the order of the bell's clock, not of writing.
        store.record({at("2027-01-05T08:00:00"), QTime(8, 0), QStringLiteral("TUE"),
                      QStringLiteral("Maths, room 2"), RingOutcome::kTooLate, 95000,
                      QStringLiteral("the clock jumped")});
        store.record({at("2027-01-03T23:59:59"), QTime(23, 59, 59), QStringLiteral("SUN"),
                      QStringLiteral("Late"), RingOutcome::kDayOff, 0, QString()});
        store.record({at("2027-01-04T07:30:01"), QTime(7, 30), QStringLiteral("MON"),
                      QStringLiteral("Assembly"), RingOutcome::kRang, 1200,
                      QStringLiteral("HandBell1, \"welcome\"")});
        // An invalid QTime stands for a session without a start and must be listed as an empty
        // SesStart.
        store.record({at("2027-01-06T00:00:00"), QTime(), QStringLiteral("WED"), QStringLiteral("No start"),
                      RingOutcome::kPassedAtStart, 0, QString()});
    }
    // The expected rows are kept apart so that each case can join the ones it should list, newest
    // first. RangAt is printed with a space between date and time, and each outcome as a
    // hyphenated word.
    const QByteArray wed = "2027-01-06 00:00:00,,WED,No start,passed-at-start,0,\r\n";
    const QByteArray tue =
        "2027-01-05 08:00:00,08:00:00,TUE,\"Maths, room 2\",too-late,95000,the clock jumped\r\n";
    const QByteArray mon =
        "2027-01-04 07:30:01,07:30:00,MON,Assembly,rang,1200,\"HandBell1, \"\"welcome\"\"\"\r\n";
    const QByteArray sun = "2027-01-03 23:59:59,23:59:59,SUN,Late,day-off,0,\r\n";
    const QString from = QStringLiteral("--from");
    const QString to = QStringLiteral("--to");
    // Both bounds take in the whole day: --to 2027-01-05 includes 08:00 on the 5th but not
    // midnight at the start of the 6th, and --to 2027-01-04 includes 07:30:01. Either bound may
    // stand alone, and options may come before the command, as in the third case. A range with no
    // entries still exits with 0 and prints the header.
    const std::pair<QStringList, QByteArray> cases[] = {
        {{history, dir}, wed + tue + mon + sun},
        {{history, dir, from, QStringLiteral("2027-01-04"), to, QStringLiteral("2027-01-05")}, tue + mon},
        {{from, QStringLiteral("2027-01-05"), history, dir}, wed + tue},
        {{history, dir, to, QStringLiteral("2027-01-04")}, mon + sun},
        {{history, dir, from, QStringLiteral("2027-01-07")}, QByteArray()},
    };
    for (const auto& [arguments, rows] : cases) {
        EXPECT_EQ(runOnFile(arguments), 0) << err.toStdString();
        EXPECT_EQ(out, QString::fromLatin1(QByteArray(kHistoryHeader) + rows))
            << arguments.join(QLatin1Char(' ')).toStdString();
    }
}

// Stations made shared with a real PostgreSQL of the test's own: the first gives the server its
// timetable, the others take it; the history of every station comes from the server.
TEST_F(DbToolTest, ShareGivesAFreshServerTheTimetableAndTheNextStationsTakeIt) {
    PostgresServer server;
    ASSERT_TRUE(server.problem().isEmpty()) << server.problem().toStdString();
    const QString conninfo = server.conninfo();
    const QString share = QStringLiteral("share");
    const auto sharedSetting = [](const QString& folder) {
        return QSettings(folder + QStringLiteral("/vesmora.ini"), QSettings::IniFormat)
            .value(QStringLiteral("SharedTimetable"));
    };
    const auto sessionsOf = [](const QString& folder) {
        TimetableStore store;
        store.open(folder + QStringLiteral("/jadual.ab"), TempStore::password());
        return store.sessions();
    };

    TempStore hall;
    hall.addSession(QStringLiteral("MON"), QStringLiteral("07:15:00"), QStringLiteral("Assembly"));
    hall.addSession(QStringLiteral("TUE"), QString(), QStringLiteral("No start"));
    hall.exec(QStringLiteral("DELETE FROM jadual WHERE rowid = 1"));
    hall.addSession(QStringLiteral("MON"), QStringLiteral("08:00:00"), QStringLiteral("Maths"));
    ASSERT_EQ(run({QStringLiteral("calendar"), QStringLiteral("set"), hall.dir(),
                   QStringLiteral("2027-03-02"), QStringLiteral("OFF"), QStringLiteral("Sports day")}),
              0)
        << err.toStdString();
    ASSERT_EQ(run({share, hall.dir(), conninfo}), 0) << err.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("gave the server on %1 its 2 sessions and 1 calendar entries")
                                 .arg(server.socketFolder())))
        << out.toStdString();
    EXPECT_EQ(sharedSetting(hall.dir()), conninfo);
    EXPECT_EQ(server.psql(QStringLiteral(
                  "SELECT string_agg(ID || ' ' || Activity || ' ' || coalesce(SesStart::text, '-'), "
                  "',' ORDER BY ID) FROM jadual")),
              QStringLiteral("1 Maths 08:00:00,2 No start -"));
    const std::vector<Session> hallSessions = sessionsOf(hall.dir());
    ASSERT_EQ(hallSessions.size(), 2U);
    EXPECT_EQ(hallSessions.at(0).id, 1) << "the file's row ids are the server's IDs";
    EXPECT_EQ(hallSessions.at(1).id, 2);

    // The second station's own timetable gives way to the server's, also without DIR.
    TempStore gym;
    gym.addSession(QStringLiteral("FRI"), QStringLiteral("12:00:00"), QStringLiteral("Gym's own"));
    QDir().mkpath(defaultFolder);
    ASSERT_TRUE(QFile::copy(gym.path(), defaultFolder + QStringLiteral("/jadual.ab")));
    for (const QStringList& arguments :
         {QStringList{share, gym.dir(), conninfo}, QStringList{share, conninfo}}) {
        ASSERT_EQ(run(arguments), 0) << err.toStdString();
        EXPECT_TRUE(out.contains(QStringLiteral("took the 2 sessions and 1 calendar entries of the server")))
            << out.toStdString();
    }
    for (const QString& folder : {gym.dir(), defaultFolder}) {
        EXPECT_EQ(sessionsOf(folder), hallSessions);
        EXPECT_EQ(sharedSetting(folder), conninfo);
    }

    server.psql(
        QStringLiteral("INSERT INTO riwayat (Station, LocalID, RangAt, SesStart, TheDay, Activity, Outcome) "
                       "VALUES ('hall', 1, '2027-03-01 07:15:00', '07:15', 'MON', 'Assembly', 'rang'), "
                       "('gym', 1, '2027-03-01 07:15:01', '07:15', 'MON', 'Assembly', 'rang'), "
                       "('gym', 2, '2027-03-03 08:00:00', NULL, 'WED', 'Maths, room 2', 'too-late')"));
    ASSERT_TRUE(server.problem().isEmpty()) << server.problem().toStdString();
    const QString header =
        QStringLiteral("Station,RangAt,SesStart,TheDay,Activity,Outcome,LateMs,Detail\r\n");
    const QString gymLate = QStringLiteral("gym,2027-03-03 08:00:00,,WED,\"Maths, room 2\",too-late,0,\r\n");
    const QString gymRang = QStringLiteral("gym,2027-03-01 07:15:01,07:15:00,MON,Assembly,rang,0,\r\n");
    const QString hallRang = QStringLiteral("hall,2027-03-01 07:15:00,07:15:00,MON,Assembly,rang,0,\r\n");
    ASSERT_EQ(run({QStringLiteral("history"), hall.dir(), QStringLiteral("--shared")}), 0)
        << err.toStdString();
    EXPECT_EQ(out, header + gymLate + gymRang + hallRang);
    ASSERT_EQ(run({QStringLiteral("history"), QStringLiteral("--shared"), QStringLiteral("--to"),
                   QStringLiteral("2027-03-02")}),
              0)
        << err.toStdString();
    EXPECT_EQ(out, header + gymRang + hallRang);

    // Unshared, the file stays as it was and the history is its own again.
    ASSERT_EQ(run({QStringLiteral("unshare"), gym.dir()}), 0) << err.toStdString();
    EXPECT_FALSE(sharedSetting(gym.dir()).isValid());
    EXPECT_EQ(sessionsOf(gym.dir()), hallSessions);
    EXPECT_EQ(run({QStringLiteral("history"), gym.dir(), QStringLiteral("--shared")}), 1);
    EXPECT_TRUE(err.contains(QStringLiteral("is not shared"))) << err.toStdString();
    EXPECT_EQ(run({QStringLiteral("unshare"), gym.dir()}), 0);
    EXPECT_TRUE(out.contains(QStringLiteral("nothing was changed"))) << out.toStdString();

    struct Refused {
        QStringList arguments;
        int code;
        QString told;
    };
    const Refused refused[] = {
        {{share, hall.dir(), QStringLiteral("host='unclosed password=s3cret")},
         2,
         QStringLiteral("CONNINFO is no libpq connection string or URI")},
        {{share, hall.dir(), QStringLiteral("host=%1 password=s3cret").arg(dir.path())},
         1,
         QStringLiteral("the shared timetable on %1 cannot be reached: ").arg(dir.path())},
        {{share}, 1, QStringLiteral("share needs CONNINFO")},
        {{QStringLiteral("export"), QStringLiteral("--shared"), hall.dir()},
         2,
         QStringLiteral("--shared belongs to history")},
    };
    for (const Refused& r : refused) {
        const QString what = r.arguments.join(QLatin1Char(' '));
        EXPECT_EQ(run(r.arguments), r.code) << what.toStdString();
        const QString firstLine = err.section(QLatin1Char('\n'), 0, 0);
        EXPECT_TRUE(firstLine.startsWith(QStringLiteral("vesmora-db: ") + r.told)) << err.toStdString();
        EXPECT_FALSE(err.contains(QStringLiteral("s3cret"))) << err.toStdString();
    }
    EXPECT_EQ(sharedSetting(hall.dir()), conninfo) << "a refused share changes nothing";
}

} // namespace

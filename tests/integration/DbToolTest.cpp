#include "DbTool.h"
#include "CsvReader.h"
#include "StoreSchema.h"
#include "support/TempStore.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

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
        DbTool tool(outStream, errStream, inStream);
        const int code = tool.run(arguments);
        outStream.flush();
        errStream.flush();
        return code;
    }

    QString writeCsv(const QString& name, const QByteArray& body) {
        const QString path = dir.path() + QLatin1Char('/') + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(body);
        return path;
    }

    QString folder() const { return dir.path() + QStringLiteral("/school"); }

    QTemporaryDir dir;
    QString out;
    QString err;
};

TEST_F(DbToolTest, CreateImportExportRoundTrip) {
    ASSERT_EQ(run({QStringLiteral("create"), folder()}), 0) << err.toStdString();
    EXPECT_EQ(run({QStringLiteral("create"), folder()}), 1);
    EXPECT_TRUE(err.contains(QStringLiteral("exists")));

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
    const QString first = out;
    ASSERT_EQ(run({QStringLiteral("import"), QStringLiteral("--replace"), folder(), exported}), 0);
    ASSERT_EQ(run({QStringLiteral("export"), folder()}), 0);
    EXPECT_EQ(out, first);
    ASSERT_EQ(run({QStringLiteral("import"), folder(), exported}), 0);
    ASSERT_EQ(run({QStringLiteral("export"), folder()}), 0);
    EXPECT_EQ(out.count(QStringLiteral("\r\n")), 7);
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
    const char* const insert =
        "INSERT INTO jadual (TheDay, SesStart, SesStop, Activity, Tone1, Tone2, Media, TXT, "
        "WAV, MP3) VALUES (?, ?, ?, ?, 'DoorBell1', 'notify', ?, '', '', '')";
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
    const QStringList password{QStringLiteral("--password"), TempStore::password()};
    ASSERT_EQ(run(password + QStringList{QStringLiteral("export"), store.dir()}), 0) << err.toStdString();
    const QString exported = out;
    EXPECT_EQ(exported,
              QString::fromUtf8(QByteArray(kHeader) +
                                "MON,,,no start,DoorBell1,notify,T,,,\r\n"
                                "MON,07:15:00,,bell only,DoorBell1,notify,,,,\r\n"
                                "TUE,08:00:00,08:40:00,lower,DoorBell1,notify,t,,,\r\n"
                                "WED,09:00:00,,other,DoorBell1,notify,x,,,\r\n"
                                "EXAM,10:00:00,,\"Caf\xC3\xA9, \"\"exam\"\"\",DoorBell1,notify,W,,,\r\n"));

    const QString csv = writeCsv(QStringLiteral("week.csv"), exported.toUtf8());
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
        EXPECT_EQ(out, QString::fromLatin1(QByteArray(kHeader) + (c.exported ? c.exported : c.line) + "\r\n"))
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
    const QString csv =
        writeCsv(QStringLiteral("good.csv"), QByteArray("\xEF\xBB\xBF") + QByteArray(kHeader) + session);
    ASSERT_EQ(run({QStringLiteral("import"), folder(), csv}), 0) << err.toStdString();
    ASSERT_EQ(run({QStringLiteral("export"), folder()}), 0);
    EXPECT_EQ(out, QString::fromUtf8(QByteArray(kHeader) + session));
}

TEST_F(DbToolTest, EmptySpreadsheetRowsAreSkipped) {
    ASSERT_EQ(run({QStringLiteral("create"), folder()}), 0);
    const QByteArray sessions = "MON,07:15:00,,First,,,T,,,\r\n"
                                "MON,07:20:00,,Second,,,T,,,\r\n";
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
    };
    for (const auto& [arguments, reason] : cases) {
        EXPECT_EQ(run(arguments), 2) << arguments.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(err.contains(reason)) << err.toStdString();
        EXPECT_TRUE(err.contains(QStringLiteral("usage: vesmora-db"))) << err.toStdString();
        EXPECT_TRUE(out.isEmpty()) << out.toStdString();
        EXPECT_FALSE(QFile::exists(folder() + QLatin1Char('/') + StoreSchema::kFileName));
    }
}

TEST_F(DbToolTest, SetTakesOnlyTheValuesTheSettingHolds) {
    ASSERT_EQ(run({QStringLiteral("create"), folder()}), 0);
    struct Case {
        QString code;
        QString value;
        QString refusal; // empty: the value is set
    };
    const QString hideValues = QStringLiteral("HIDE takes Y or N, not '%1'");
    const QString runOneValues = QStringLiteral("RunOne takes Y, N or nothing, not '%1'");
    const QString codes = QStringLiteral("there is no setting %1; the settings are HIDE and RunOne");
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
    QString hide = QStringLiteral("N");
    QString runOne;
    for (const Case& c : cases) {
        const std::string what = QString(c.code + QLatin1Char('=') + c.value).toStdString();
        if (c.refusal.isEmpty()) {
            EXPECT_EQ(run({QStringLiteral("set"), folder(), c.code, c.value}), 0)
                << what << err.toStdString();
            (c.code == QLatin1String("HIDE") ? hide : runOne) = c.value;
        } else {
            EXPECT_EQ(run({QStringLiteral("set"), folder(), c.code, c.value}), 1) << what;
            EXPECT_TRUE(err.contains(c.refusal)) << what << err.toStdString();
        }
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
    EXPECT_EQ(out, QStringLiteral("\n"));
    ASSERT_EQ(run({QStringLiteral("set"), folder(), QStringLiteral("HIDE"), QStringLiteral("Y")}), 0);
    ASSERT_EQ(run({QStringLiteral("get"), folder(), QStringLiteral("HIDE")}), 0);
    EXPECT_EQ(out, QStringLiteral("Y\n"));
    EXPECT_EQ(run({QStringLiteral("get"), folder(), QStringLiteral("Colour")}), 1);
}

TEST_F(DbToolTest, PasswordComesFromTheSettingsFileOrTheOption) {
    ASSERT_EQ(
        run({QStringLiteral("--password"), QStringLiteral("s3cret"), QStringLiteral("create"), folder()}), 0);
    EXPECT_EQ(run({QStringLiteral("get"), folder(), QStringLiteral("HIDE")}), 1);
    EXPECT_TRUE(err.contains(QStringLiteral("incorrect password")));
    EXPECT_FALSE(err.contains(QStringLiteral("s3cret")));
    EXPECT_EQ(run({QStringLiteral("--password"), QStringLiteral("-"), QStringLiteral("get"), folder(),
                   QStringLiteral("HIDE")},
                  QStringLiteral("s3cret\n")),
              0);

    QFile settings(folder() + QStringLiteral("/vesmora.ini"));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write("[General]\nDatabasePassword=s3cret\n");
    settings.close();
    EXPECT_EQ(run({QStringLiteral("get"), folder(), QStringLiteral("HIDE")}), 0) << err.toStdString();
}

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
    for (size_t i = 1; i < reader.records().size(); ++i) {
        days.insert(reader.records()[i].fields.at(0));
        media.insert(reader.records()[i].fields.at(6));
    }
    EXPECT_EQ(days, (QSet<QString>{QStringLiteral("MON"), QStringLiteral("TUE"), QStringLiteral("WED"),
                                   QStringLiteral("THU"), QStringLiteral("FRI")}));
    EXPECT_EQ(media, (QSet<QString>{QStringLiteral("T"), QStringLiteral("W"), QStringLiteral("M")}));
}

TEST_F(DbToolTest, TheProgramRunsFromTheCommandLine) {
    const QString tool = qEnvironmentVariable("VESMORA_BIN_DIR") + QStringLiteral("/vesmora-db");
    ASSERT_TRUE(QFile::exists(tool)) << tool.toStdString();
    const QString csv =
        writeCsv(QStringLiteral("one.csv"), QByteArray(kHeader) + "FRI,14:00:00,,Home,,,T,,,\r\n");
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
    EXPECT_EQ(exporter.readAllStandardOutput(), QByteArray(kHeader) + "FRI,14:00:00,,Home,,,T,,,\r\n");
    QProcess wrong;
    wrong.start(tool, {QStringLiteral("frobnicate"), folder()});
    ASSERT_TRUE(wrong.waitForFinished(30000));
    EXPECT_EQ(wrong.exitCode(), 2);
}

} // namespace

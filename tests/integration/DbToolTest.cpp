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
        {"MON,07:15:00,,ok,,,T,,,\r\nMonday,07:20:00,,day,,,T,,,\r\n", 3},
        {"MON,07:15:00,,ok,,,X,,,\r\n", 2},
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

#include "Database.h"
#include "Table.h"
#include "support/TempStore.h"

#include <QProcess>

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

TEST(Crash, APostedRowSurvivesTheProcessBeingKilled) {
    TempStore store;
    QProcess writer;
    writer.start(qEnvironmentVariable("VESMORA_TEST_DIR") + QStringLiteral("/store-writer"),
                 {store.path(), TempStore::password(), QStringLiteral("survivor")});
    ASSERT_TRUE(writer.waitForStarted());
    ASSERT_TRUE(writer.waitForReadyRead(30000)) << writer.readAllStandardError().toStdString();
    ASSERT_EQ(writer.readLine().trimmed(), QByteArray("posted"));
    writer.kill(); // SIGKILL: no destructor, no close of the file
    ASSERT_TRUE(writer.waitForFinished());
    ASSERT_EQ(writer.exitStatus(), QProcess::CrashExit);

    FormatSettings formats;
    Database db(QStringLiteral("dbVesmora"), formats, nullptr);
    Table table(db, QStringLiteral("tblJADUAL"), QStringLiteral("jadual"));
    db.SetDatabaseFileName(store.path());
    db.SetPassword(TempStore::password());
    table.Open();
    ASSERT_EQ(table.RecordCount(), 1);
    EXPECT_EQ(table.FieldByName(QStringLiteral("Activity")).AsString(), QStringLiteral("survivor"));
    EXPECT_EQ(table.FieldByName(QStringLiteral("SesStart")).AsDateTime().time(), QTime(10, 0));
}

} // namespace

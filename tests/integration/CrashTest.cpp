#include "TimetableStore.h"
#include "support/TempStore.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QThread>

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

    TimetableStore timetable;
    timetable.open(store.path(), TempStore::password());
    const std::vector<Session> sessions = timetable.sessions();
    ASSERT_EQ(sessions.size(), 1u);
    EXPECT_EQ(sessions.front().day, QStringLiteral("WED"));
    EXPECT_EQ(sessions.front().activity, QStringLiteral("survivor"));
    EXPECT_EQ(sessions.front().start, QTime(10, 0));
}

// A writer posting rows one after another is killed at random moments, also in the middle of a
// post, several times over the same file: each time the file opens with its password and is whole,
// every row told as posted is there, and of the one in flight either all or nothing.
TEST(Crash, KilledAtRandomMomentsWhilePostingTheFileKeepsEveryPostedRow) {
    TempStore store;
    QSet<QString> posted;
    for (int round = 0; round < 8; ++round) {
        const QString name = QStringLiteral("round %1").arg(round);
        QProcess writer;
        writer.start(qEnvironmentVariable("VESMORA_TEST_DIR") + QStringLiteral("/store-writer"),
                     {store.path(), TempStore::password(), name, QStringLiteral("--loop")});
        ASSERT_TRUE(writer.waitForStarted());
        const int postsBeforeKill = QRandomGenerator::global()->bounded(1, 12);
        int told = 0;
        while (told < postsBeforeKill) {
            if (!writer.canReadLine()) {
                ASSERT_TRUE(writer.waitForReadyRead(30000)) << writer.readAllStandardError().toStdString();
                continue;
            }
            const QByteArray line = writer.readLine().trimmed();
            ASSERT_EQ(line, QByteArray("posted ") + QByteArray::number(told));
            posted.insert(QStringLiteral("%1 %2").arg(name).arg(told));
            ++told;
        }
        // Somewhere in the next posts, or inside one of them.
        QThread::usleep(QRandomGenerator::global()->bounded(20000));
        writer.kill();
        ASSERT_TRUE(writer.waitForFinished());
        ASSERT_EQ(writer.exitStatus(), QProcess::CrashExit);
        // Rows it told of after the last one read are posted as well.
        for (const QByteArray& line : writer.readAllStandardOutput().split('\n')) {
            if (line.startsWith("posted ")) {
                posted.insert(QStringLiteral("%1 %2").arg(name, QString::fromLatin1(line.sliced(7))));
                ++told;
            }
        }

        EXPECT_EQ(store.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"))
            << "round " << round;
        TimetableStore timetable;
        ASSERT_NO_THROW(timetable.open(store.path(), TempStore::password())) << "round " << round;
        QSet<QString> inFile;
        for (const Session& session : timetable.sessions()) {
            inFile.insert(session.activity);
        }
        // The post in flight, if it was whole.
        const QString inFlight = QStringLiteral("%1 %2").arg(name).arg(told);
        QSet<QString> extra = inFile - posted;
        extra.remove(inFlight);
        EXPECT_TRUE(extra.isEmpty()) << "rows nobody posted, round " << round;
        const QSet<QString> lost = posted - inFile;
        EXPECT_TRUE(lost.isEmpty()) << lost.size() << " posted rows lost, round " << round;
        if (inFile.contains(inFlight)) {
            posted.insert(inFlight);
        }
    }
}

} // namespace

#include "SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using Role = SingleInstance::Role;

const QString kApplication = QStringLiteral("singleinstancetest");

// Program folders of the test's own: their keys are unlike any real program folder's.
class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    QString folder(const QString& name) const {
        const QString path = m_dir.filePath(name);
        QDir().mkpath(path);
        return path;
    }

    // Another process holding or asking for the folder; its first line is its role.
    void startHolder(QProcess& holder, const QString& folder, const char* role) {
        holder.start(qEnvironmentVariable("VESMORA_TEST_DIR") + QStringLiteral("/instance-holder"),
                     {kApplication, folder});
        ASSERT_TRUE(holder.waitForStarted());
        ASSERT_TRUE(nextLine(holder)) << holder.readAllStandardError().toStdString();
        ASSERT_EQ(holder.readLine().trimmed(), QByteArray(role));
    }

    static bool nextLine(QProcess& process) {
        while (!process.canReadLine()) {
            if (!process.waitForReadyRead(10000)) {
                return false;
            }
        }
        return true;
    }

    QTemporaryDir m_dir;
};

TEST_F(SingleInstanceTest, ALaterStartInTheFolderAsksTheFirstToComeToTheFront) {
    const QString bell = folder(QStringLiteral("bell"));
    QDir().mkpath(bell + QStringLiteral("/sub"));
    SingleInstance first(kApplication, bell);
    ASSERT_EQ(first.role(), Role::First);
    int requests = 0;
    first.setFrontRequestHandler([&] { ++requests; });

    // Every spelling of the folder is the same folder.
    QStringList spellings{bell, bell + QStringLiteral("/"), bell + QStringLiteral("/sub/.."),
                          QDir::toNativeSeparators(bell)};
#ifdef Q_OS_UNIX
    ASSERT_TRUE(QFile::link(bell, m_dir.filePath(QStringLiteral("link"))));
    spellings << m_dir.filePath(QStringLiteral("link"));
#endif
    for (const QString& spelling : spellings) {
        SingleInstance later(kApplication, spelling);
        EXPECT_EQ(later.role(), Role::AskedTheFirst) << spelling.toStdString();
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return requests == spellings.size(); }, 5000)) << requests;

    // The same from another process.
    QProcess later;
    ASSERT_NO_FATAL_FAILURE(startHolder(later, bell, "asked"));
    EXPECT_TRUE(later.waitForFinished());
    EXPECT_EQ(later.exitCode(), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return requests == spellings.size() + 1; }, 5000)) << requests;
}

TEST_F(SingleInstanceTest, ARequestBeforeTheHandlerIsSetIsHandedOverThen) {
    SingleInstance first(kApplication, folder(QStringLiteral("bell")));
    ASSERT_EQ(first.role(), Role::First);
    {
        SingleInstance later(kApplication, folder(QStringLiteral("bell")));
        ASSERT_EQ(later.role(), Role::AskedTheFirst);
    }
    // The holder's event loop takes the request while it has no handler yet, as in a start-up's message box.
    QTest::qWait(500);
    int requests = 0;
    first.setFrontRequestHandler([&] { ++requests; });
    EXPECT_EQ(requests, 1);
}

TEST_F(SingleInstanceTest, EachFolderHasItsOwnAndAnEndedHolderFreesIt) {
    auto first = std::make_unique<SingleInstance>(kApplication, folder(QStringLiteral("one")));
    ASSERT_EQ(first->role(), Role::First);
    SingleInstance other(kApplication, folder(QStringLiteral("two")));
    EXPECT_EQ(other.role(), Role::First);
    // Another application in the same folder is no later start of this one.
    SingleInstance otherApplication(kApplication + QStringLiteral("2"), folder(QStringLiteral("one")));
    EXPECT_EQ(otherApplication.role(), Role::First);

    first.reset();
    SingleInstance next(kApplication, folder(QStringLiteral("one")));
    EXPECT_EQ(next.role(), Role::First);
}

TEST_F(SingleInstanceTest, AKilledHolderDoesNotBlockTheNextStart) {
    const QString bell = folder(QStringLiteral("bell"));
    QProcess holder;
    ASSERT_NO_FATAL_FAILURE(startHolder(holder, bell, "first"));
    {
        SingleInstance later(kApplication, bell);
        ASSERT_EQ(later.role(), Role::AskedTheFirst);
    }
    ASSERT_TRUE(nextLine(holder));
    EXPECT_EQ(holder.readLine().trimmed(), QByteArray("front"));

    holder.kill(); // no destructor: the lock file stays, and on Unix the socket file too
    ASSERT_TRUE(holder.waitForFinished());
    const QString key = SingleInstance::keyOf(kApplication, bell);
    ASSERT_TRUE(QFileInfo::exists(QDir(QDir::tempPath()).filePath(key + QStringLiteral(".lock"))));
#ifdef Q_OS_UNIX
    ASSERT_TRUE(QFileInfo::exists(QDir(QDir::tempPath()).filePath(key)));
#endif

    SingleInstance next(kApplication, bell);
    ASSERT_EQ(next.role(), Role::First);
    int requests = 0;
    next.setFrontRequestHandler([&] { ++requests; });
    // It listens in place of the killed one.
    QProcess later;
    ASSERT_NO_FATAL_FAILURE(startHolder(later, bell, "asked"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return requests == 1; }, 5000));
}

} // namespace

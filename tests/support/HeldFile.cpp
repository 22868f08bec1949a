#include "support/HeldFile.h"

#include "support/TempStore.h"

#include <QProcess>

#include <gtest/gtest.h>

void holdFile(QProcess& holder, const TempStore& file, const char* lock, int holdMs) {
    holder.start(qEnvironmentVariable("VESMORA_TEST_DIR") + QStringLiteral("/file-holder"),
                 {file.path(), TempStore::password(), QString::fromLatin1(lock), QString::number(holdMs)});
    ASSERT_TRUE(holder.waitForStarted());
    while (!holder.canReadLine()) {
        ASSERT_TRUE(holder.waitForReadyRead(30000)) << holder.readAllStandardError().toStdString();
    }
    ASSERT_EQ(holder.readLine().trimmed(), QByteArray("held"));
}

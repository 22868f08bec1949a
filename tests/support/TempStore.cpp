/*
 * Builds a throwaway timetable file and reaches it by SQL. The constructor creates the file with
 * its schema under the key, and exec and scalar then open it with that same key, each through an
 * engine that lives for one call. Problems become test failures rather than exceptions, so a test
 * may run on after one.
 */
#include "TempStore.h"

#include "StoreSchema.h"

#include <gtest/gtest.h>

TempStore::TempStore(const QString& key) : m_key(key) {
    if (!m_dir.isValid()) {
        ADD_FAILURE() << "no temporary folder";
        return;
    }
    const QString problem = StoreSchema::createFile(path(), key);
    EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
}

QString TempStore::dir() const {
    return m_dir.path() + QLatin1Char('/');
}

QString TempStore::path() const {
    return dir() + StoreSchema::kFileName;
}

void TempStore::addSession(const QString& day, const QString& start, const QString& activity,
                           const QString& media) {
    // An empty start is bound as NULL, not as empty text.
    exec(QStringLiteral("INSERT INTO jadual (TheDay, SesStart, Activity, Media, Tone1, Tone2) "
                        "VALUES (?, ?, ?, ?, 'DoorBell1', 'notify')"),
         {day, start.isEmpty() ? QVariant() : QVariant(start), activity, media});
}

void TempStore::exec(const QString& sql, const QVariantList& params) {
    SqlCipherDatabase engine;
    // ASSERT returns from the function at once, which GoogleTest allows only where the return type
    // is void; scalar uses ADD_FAILURE instead.
    ASSERT_EQ(engine.open(path(), m_key), SqlCipherDatabase::OpenResult::Opened)
        << engine.lastError().toStdString();
    ASSERT_TRUE(engine.exec(sql, params)) << engine.lastError().toStdString();
}

QVariant TempStore::scalar(const QString& sql, const QVariantList& params) {
    SqlCipherDatabase engine;
    QVariant result;
    if (engine.open(path(), m_key) != SqlCipherDatabase::OpenResult::Opened) {
        ADD_FAILURE() << engine.lastError().toStdString();
        return result;
    }
    // Later rows overwrite earlier ones, so the last row wins; no row leaves an invalid QVariant.
    if (!engine.query(sql, params, [&](const QVariantList& row) { result = row.value(0); })) {
        ADD_FAILURE() << engine.lastError().toStdString();
    }
    return result;
}

/*
 * Holds the SQL that makes the timetable file and its later tables, and creates a new keyed file
 * with it. The order of days is set once in weekdayRank, and the index expression in
 * creationStatements is generated from it, so the two cannot drift apart. The calendar and history
 * statements can be run again on a file that has their tables already.
 */
#include "StoreSchema.h"

#include "SqlCipherDatabase.h"

#include <QFile>

namespace StoreSchema {

int weekdayRank(const QString& code) {
    const qsizetype i = kDayCodes.indexOf(code);
    // The list starts with Sunday, so adding 6 modulo 7 shifts it to Monday: MON at 1 gives 7 % 7
    // = 0 and SUN at 0 gives 6. Any other code, lower-case mon included, gets 7.
    return i < 0 ? 7 : static_cast<int>((i + 6) % 7);
}

QStringList creationStatements() {
    QString weekdayCase = QStringLiteral("CASE TheDay");
    for (const QString& code : kDayCodes) {
        weekdayCase += QStringLiteral(" WHEN '%1' THEN %2").arg(code).arg(weekdayRank(code));
    }
    // This 7 must match what weekdayRank returns for other codes. As they all share it, iWeek has
    // TheDay after the rank to keep rows of one code together.
    weekdayCase += QStringLiteral(" ELSE 7 END");
    return {
        QStringLiteral("CREATE TABLE jadual ("
                       "TheDay VARCHAR(10) NOT NULL DEFAULT '', "
                       "SesStart TIME, "
                       "SesStop TIME, "
                       "Activity VARCHAR(255) NOT NULL DEFAULT '', "
                       "Tone1 VARCHAR(50) NOT NULL DEFAULT '', "
                       "Tone2 VARCHAR(50) NOT NULL DEFAULT '', "
                       "Media VARCHAR(1) NOT NULL DEFAULT '', "
                       "TXT VARCHAR(255) NOT NULL DEFAULT '', "
                       "WAV VARCHAR(255) NOT NULL DEFAULT '', "
                       "MP3 VARCHAR(255) NOT NULL DEFAULT '')"),
        QStringLiteral("CREATE INDEX iWeek ON jadual (%1, TheDay, SesStart)").arg(weekdayCase),
        QStringLiteral(
            "CREATE TABLE setingan (KODE VARCHAR(10) NOT NULL, HASIL VARCHAR(10) NOT NULL DEFAULT '')"),
        QStringLiteral("CREATE UNIQUE INDEX iKODE ON setingan (KODE)"),
        QStringLiteral("INSERT INTO setingan (KODE, HASIL) VALUES ('HIDE', 'N'), ('RunOne', '')"),
        QStringLiteral("PRAGMA user_version = 1"),
    };
}

QStringList calendarStatements() {
    return {QStringLiteral("CREATE TABLE IF NOT EXISTS kalendar ("
                           "TheDate DATE PRIMARY KEY, "
                           "TheDay VARCHAR(%1) NOT NULL, "
                           "Note VARCHAR(%2) NOT NULL DEFAULT '')")
                .arg(kCalendarDayLength)
                .arg(kCalendarNoteLength)};
}

QStringList historyStatements() {
    return {QStringLiteral("CREATE TABLE IF NOT EXISTS riwayat ("
                           "RangAt DATETIME NOT NULL, "
                           "SesStart TIME, "
                           "TheDay VARCHAR(10) NOT NULL DEFAULT '', "
                           "Activity VARCHAR(255) NOT NULL DEFAULT '', "
                           "Outcome VARCHAR(20) NOT NULL, "
                           "LateMs INTEGER NOT NULL DEFAULT 0, "
                           "Detail VARCHAR(1000) NOT NULL DEFAULT '')"),
            QStringLiteral("CREATE INDEX IF NOT EXISTS iRangAt ON riwayat (RangAt)")};
}

QString createFile(const QString& path, const QString& password) {
    // Checked first, because the failure path below deletes whatever is at this path.
    if (QFile::exists(path)) {
        return QStringLiteral("the file exists already");
    }
    SqlCipherDatabase engine;
    if (!engine.create(path, password)) {
        return engine.lastError();
    }
    bool ok = engine.exec(QStringLiteral("BEGIN"));
    for (const QString& statement : creationStatements()) {
        // After the first failure ok stays false and nothing more is run, so lastError still tells
        // of that failure.
        ok = ok && engine.exec(statement);
    }
    ok = ok && engine.exec(QStringLiteral("COMMIT"));
    if (!ok) {
        const QString reason = engine.lastError();
        // The file is closed before it is removed, since an open file cannot be deleted on every
        // platform.
        engine.close();
        QFile::remove(path);
        return reason;
    }
    return QString();
}

} // namespace StoreSchema

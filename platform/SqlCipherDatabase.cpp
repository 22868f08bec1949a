#include "SqlCipherDatabase.h"

#include <QFileInfo>

#ifndef SQLITE_HAS_CODEC
// The header declares sqlite3_key() only with this defined, so it must come before the include.
#define SQLITE_HAS_CODEC 1
#endif
#include <sqlcipher/sqlite3.h>

namespace {

// The smallest page SQLite writes; a database file is always a whole number of pages.
constexpr qint64 kSmallestPage = 512;

// Takes primary result codes, so callers mask extended ones with 0xff: 267 (SQLITE_CORRUPT_VTAB)
// becomes 11, SQLITE_CORRUPT. SQLITE_NOTADB is also what a wrong key gives.
bool isDamage(int code) {
    return code == SQLITE_CORRUPT || code == SQLITE_NOTADB;
}

// Finalizes on every way out of the scope, also when a row callback throws.
struct StatementGuard {
    sqlite3_stmt* stmt;
    ~StatementGuard() { sqlite3_finalize(stmt); }
};

} // namespace

SqlCipherDatabase::~SqlCipherDatabase() {
    close();
}

void SqlCipherDatabase::setErrorFromDb() {
    if (!m_db) {
        m_lastError = QStringLiteral("no database open");
        return;
    }
    m_lastError = QString::fromUtf8(sqlite3_errmsg(m_db));
    m_lastErrorIsBusy = (sqlite3_extended_errcode(m_db) & 0xff) == SQLITE_BUSY;
    if (isDamage(sqlite3_extended_errcode(m_db) & 0xff)) {
        m_lastError = damagedFileText(m_lastError);
    }
}

QString SqlCipherDatabase::damagedFileText(const QString& reason) const {
    // Both values go into one arg() call, so a "%2" inside the path is not taken for a
    // placeholder.
    return QStringLiteral("the file '%1' is damaged or is not a timetable database (%2)").arg(m_path, reason);
}

// Must come before any other read of the database, since SQLCipher needs the key to decrypt the
// first page.
bool SqlCipherDatabase::keyAndCheck(const QString& key) {
    const QByteArray keyBytes = key.toUtf8();
    if (sqlite3_key(m_db, keyBytes.constData(), static_cast<int>(keyBytes.size())) != SQLITE_OK) {
        setErrorFromDb();
        return false;
    }
    // The key is only checked when the first page is read.
    return exec(QStringLiteral("SELECT count(*) FROM sqlite_master"));
}

SqlCipherDatabase::OpenResult SqlCipherDatabase::open(const QString& path, const QString& key) {
    close();
    m_path = path;
    m_lastErrorIsBusy = false;
    const QFileInfo info(path);
    if (!info.exists()) {
        m_lastError = QStringLiteral("file does not exist");
        return OpenResult::FileMissing;
    }
    if (!info.isFile()) {
        m_lastError = QStringLiteral("'%1' is not a regular file").arg(path);
        return OpenResult::Failed;
    }
    // SQLite would take an empty file, or one too short for its first page, for a new database, and reads
    // past a cut page as zeros: only whole pages are a database, with any key.
    if (info.size() == 0) {
        m_lastError = damagedFileText(QStringLiteral("the file is empty"));
        return OpenResult::Failed;
    }
    if (info.size() % kSmallestPage != 0) {
        m_lastError =
            damagedFileText(QStringLiteral("%1 bytes, not a whole number of pages").arg(info.size()));
        return OpenResult::Failed;
    }
    // SQLCipher takes no empty key, and says nothing that would tell why.
    if (key.isEmpty()) {
        m_lastError = QStringLiteral("no password");
        return OpenResult::WrongKey;
    }
    const int rc =
        sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc != SQLITE_OK) {
        setErrorFromDb();
        close();
        m_lastError = QStringLiteral("'%1': %2").arg(path, m_lastError);
        return OpenResult::Failed;
    }
    // Before the key is checked: that check reads the file, which another program may hold.
    sqlite3_busy_timeout(m_db, m_busyTimeoutMs);
    if (!keyAndCheck(key)) {
        const int code = sqlite3_extended_errcode(m_db) & 0xff;
        const QString reason = m_lastError;
        close();
        m_lastError = isDamage(code) ? reason : QStringLiteral("'%1': %2").arg(path, reason);
        // Without the right key an encrypted file of whole pages reads as no database at all.
        return code == SQLITE_NOTADB ? OpenResult::WrongKey : OpenResult::Failed;
    }
    // Damage anywhere in the file is found now, before the first write could touch it.
    QString verdict;
    if (!query(QStringLiteral("PRAGMA quick_check(1)"), {},
               [&](const QVariantList& row) { verdict = row.value(0).toString(); })) {
        const QString reason = m_lastError;
        close();
        m_lastError = reason.contains(path) ? reason : QStringLiteral("'%1': %2").arg(path, reason);
        return OpenResult::Failed;
    }
    if (verdict != QLatin1String("ok")) {
        close();
        m_lastError = damagedFileText(verdict);
        return OpenResult::Failed;
    }
    // A posted row must survive a crash of the process or the machine.
    if (!exec(QStringLiteral("PRAGMA synchronous = FULL"))) {
        const QString reason = m_lastError;
        close();
        m_lastError = reason;
        return OpenResult::Failed;
    }
    return OpenResult::Opened;
}

bool SqlCipherDatabase::create(const QString& path, const QString& key) {
    close();
    m_path = path;
    m_lastErrorIsBusy = false;
    if (QFileInfo::exists(path)) {
        m_lastError = QStringLiteral("file exists");
        return false;
    }
    // Checked before the file is made: SQLCipher refuses an empty key only once the file is there.
    if (key.isEmpty()) {
        m_lastError = QStringLiteral("a new file needs a password");
        return false;
    }
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(m_db, m_busyTimeoutMs);
    }
    if (rc != SQLITE_OK || !keyAndCheck(key) || !exec(QStringLiteral("PRAGMA synchronous = FULL"))) {
        setErrorFromDb();
        const QString reason = m_lastError;
        close();
        m_lastError = reason;
        return false;
    }
    return true;
}

void SqlCipherDatabase::setBusyTimeout(int ms) {
    m_busyTimeoutMs = ms;
    if (m_db) {
        sqlite3_busy_timeout(m_db, ms);
    }
}

void SqlCipherDatabase::close() {
    if (m_db) {
        // If a statement is still unfinalized, this variant puts off the real closing until it is
        // gone, where sqlite3_close() would refuse.
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
}

sqlite3_stmt* SqlCipherDatabase::prepare(const QString& sql, const QVariantList& params) {
    m_lastErrorIsBusy = false;
    if (!m_db) {
        m_lastError = QStringLiteral("no database open");
        return nullptr;
    }
    sqlite3_stmt* stmt = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(m_db, text.constData(), static_cast<int>(text.size()), &stmt, nullptr) !=
        SQLITE_OK) {
        setErrorFromDb();
        sqlite3_finalize(stmt);
        return nullptr;
    }
    for (int i = 0; i < params.size(); ++i) {
        const QVariant& value = params.at(i);
        int rc = SQLITE_OK;
        if (!value.isValid()) {
            rc = sqlite3_bind_null(stmt, i + 1);
        } else if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int) {
            rc = sqlite3_bind_int64(stmt, i + 1, value.toLongLong());
        } else {
            const QByteArray bytes = value.toString().toUtf8();
            rc = sqlite3_bind_text(stmt, i + 1, bytes.constData(), static_cast<int>(bytes.size()),
                                   SQLITE_TRANSIENT);
        }
        if (rc != SQLITE_OK) {
            setErrorFromDb();
            sqlite3_finalize(stmt);
            return nullptr;
        }
    }
    return stmt;
}

bool SqlCipherDatabase::exec(const QString& sql, const QVariantList& params) {
    return query(sql, params, {});
}

// Rows are handed over as they are read, so onRow may have seen some of them before an error
// returns false.
bool SqlCipherDatabase::query(const QString& sql, const QVariantList& params, const RowCallback& onRow) {
    sqlite3_stmt* stmt = prepare(sql, params);
    if (!stmt) {
        return false;
    }
    StatementGuard guard{stmt};
    const int columnCount = sqlite3_column_count(stmt);
    for (;;) {
        const int rc = sqlite3_step(stmt);
        if (rc == SQLITE_DONE) {
            return true;
        }
        if (rc != SQLITE_ROW) {
            setErrorFromDb();
            return false;
        }
        // Without a callback the rows are still stepped through, so the statement runs to its end.
        if (!onRow) {
            continue;
        }
        QVariantList row;
        row.reserve(columnCount);
        for (int c = 0; c < columnCount; ++c) {
            switch (sqlite3_column_type(stmt, c)) {
            case SQLITE_NULL:
                row.append(QVariant());
                break;
            case SQLITE_INTEGER:
                row.append(QVariant(static_cast<qlonglong>(sqlite3_column_int64(stmt, c))));
                break;
            default:
                // Reals and blobs arrive here too and are handed over as text.
                row.append(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, c)),
                                             sqlite3_column_bytes(stmt, c)));
                break;
            }
        }
        onRow(row);
    }
}

qint64 SqlCipherDatabase::dataVersion() {
    qint64 version = -1;
    if (!query(QStringLiteral("PRAGMA data_version"), {},
               [&](const QVariantList& row) { version = row.value(0).toLongLong(); })) {
        return -1;
    }
    return version;
}

qint64 SqlCipherDatabase::lastInsertRowId() const {
    // Also 0 while this connection has not inserted a row.
    return m_db ? sqlite3_last_insert_rowid(m_db) : 0;
}

// The name must match in case, although SQL statements ignore case in table names. A failed query
// also gives false.
bool SqlCipherDatabase::tableExists(const QString& table) {
    bool found = false;
    query(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?"), {table},
          [&](const QVariantList&) { found = true; });
    return found;
}

bool SqlCipherDatabase::indexExists(const QString& table, const QString& index) {
    bool found = false;
    query(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'index' AND tbl_name = ? AND name = ?"),
          {table, index}, [&](const QVariantList&) { found = true; });
    return found;
}

std::vector<SqlCipherDatabase::Column> SqlCipherDatabase::columns(const QString& table) {
    std::vector<Column> result;
    // A pragma takes no bound values; the name goes in as a quoted identifier.
    const QString name = QLatin1Char('"') + QString(table).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
                         QLatin1Char('"');
    // Quotes inside the name are doubled, so a"b becomes "a""b". An unknown table gives no rows
    // and so an empty list.
    query(QStringLiteral("PRAGMA table_info(%1)").arg(name), {}, [&](const QVariantList& row) {
        // Field 0 is the column's number, 1 its name and 2 its declared type.
        result.push_back({row.at(1).toString(), row.at(2).toString()});
    });
    return result;
}

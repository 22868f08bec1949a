#pragma once

#include <QString>
#include <QVariant>

#include <functional>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// An encrypted SQLite file. Every statement takes its values as bound parameters.
class SqlCipherDatabase {
public:
    enum class OpenResult { Opened, FileMissing, WrongKey, Failed };

    // Other programs write the same file; a statement waits this long for their lock before it fails.
    static constexpr int kDefaultBusyTimeoutMs = 3000;

    struct Column {
        QString name;
        QString declaredType;
    };

    SqlCipherDatabase() = default;
    ~SqlCipherDatabase();
    SqlCipherDatabase(const SqlCipherDatabase&) = delete;
    SqlCipherDatabase& operator=(const SqlCipherDatabase&) = delete;

    // Opens an existing file; never creates one, and touches none that is not whole pages. An empty key is
    // WrongKey. On Failed, lastError() holds the reason, naming the file.
    OpenResult open(const QString& path, const QString& key);
    // Creates a new file keyed with key; fails, making none, if the file exists or the key is empty.
    bool create(const QString& path, const QString& key);
    void close();
    bool isOpen() const { return m_db != nullptr; }
    // How long each statement, also the checks of open(), waits for a lock another connection holds;
    // kept for the files opened later.
    void setBusyTimeout(int ms);
    int busyTimeout() const { return m_busyTimeoutMs; }

    // Runs one statement; false with lastError() set on failure.
    bool exec(const QString& sql, const QVariantList& params = {});
    using RowCallback = std::function<void(const QVariantList& row)>;
    bool query(const QString& sql, const QVariantList& params, const RowCallback& onRow);
    qint64 lastInsertRowId() const;

    bool tableExists(const QString& table);
    bool indexExists(const QString& table, const QString& index);
    std::vector<Column> columns(const QString& table);

    // Changes each time another connection commits a change to the file, never for this one's own
    // writes; -1, with lastError() set, when it cannot be read.
    qint64 dataVersion();

    // A damaged file is named in the text.
    QString lastError() const { return m_lastError; }
    // Whether the last failure was a lock another connection held: the same call may succeed later.
    bool lastErrorIsBusy() const { return m_lastErrorIsBusy; }

private:
    bool keyAndCheck(const QString& key);
    sqlite3_stmt* prepare(const QString& sql, const QVariantList& params);
    void setErrorFromDb();
    QString damagedFileText(const QString& reason) const;

    sqlite3* m_db = nullptr;
    QString m_path;
    QString m_lastError;
    bool m_lastErrorIsBusy = false;
    int m_busyTimeoutMs = kDefaultBusyTimeoutMs;
};

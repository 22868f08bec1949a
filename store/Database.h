#pragma once

#include "FormatSettings.h"

#include <QString>

#include <memory>
#include <vector>

class Dialogs;
class SqlCipherDatabase;
class Table;

// The database component: one encrypted file, opened with a password, holding the tables.
class Database {
public:
    // dialogs may be null: a wrong password then fails at once instead of asking again.
    Database(QString name, const FormatSettings& formats, Dialogs* dialogs);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    const QString& Name() const { return m_name; }
    const QString& DatabaseFileName() const { return m_fileName; }
    void SetDatabaseFileName(const QString& fileName) { m_fileName = fileName; }
    void SetPassword(const QString& password) { m_password = password; }

    bool Connected() const;
    void Open();
    // Closes every table of the database, then the file.
    void Close();

    void StartTransaction();
    void Commit();
    void Rollback();

    const FormatSettings& formats() const { return m_formats; }
    SqlCipherDatabase& engine() const { return *m_engine; }

private:
    friend class Table;
    void attach(Table* table);
    void detach(Table* table);
    void run(const QString& sql);

    QString m_name;
    const FormatSettings& m_formats;
    Dialogs* m_dialogs;
    QString m_fileName;
    QString m_password;
    std::unique_ptr<SqlCipherDatabase> m_engine;
    std::vector<Table*> m_tables;
};

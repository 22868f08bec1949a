/*
 * Opens and closes one encrypted file through the engine and turns the engine's failures into
 * DatabaseError under the component's name. Tables enter themselves when made and are closed
 * before the file, because closing a table may still write a changed row.
 */
#include "Database.h"

#include "Dialogs.h"
#include "Errors.h"
#include "SqlCipherDatabase.h"
#include "Table.h"

#include <algorithm>

Database::Database(QString name, const FormatSettings& formats, Dialogs* dialogs)
    : m_name(std::move(name)), m_formats(formats), m_dialogs(dialogs),
      m_engine(std::make_unique<SqlCipherDatabase>()) {}

Database::~Database() {
    for (Table* table : std::vector<Table*>(m_tables)) {
        // An exception leaving a destructor ends the program, so one table's failed post must not
        // get out or keep the rest from closing.
        try {
            table->Close();
        } catch (const Error&) {
            // Nothing can be reported while the program ends.
        }
    }
    m_engine->close();
}

void Database::attach(Table* table) {
    m_tables.push_back(table);
}

void Database::detach(Table* table) {
    m_tables.erase(std::remove(m_tables.begin(), m_tables.end(), table), m_tables.end());
}

bool Database::Connected() const {
    return m_engine->isOpen();
}

void Database::Open() {
    if (Connected()) {
        return;
    }
    // Only a wrong key goes round again; the other results return or throw.
    for (;;) {
        switch (m_engine->open(m_fileName, m_password)) {
        case SqlCipherDatabase::OpenResult::Opened:
            return;
        case SqlCipherDatabase::OpenResult::FileMissing:
            throw DatabaseError(m_name, QStringLiteral("Database file '%1' does not exist").arg(m_fileName));
        case SqlCipherDatabase::OpenResult::WrongKey: {
            const auto typed = m_dialogs ? m_dialogs->askPassword(QStringLiteral("Database authentication"),
                                                                  QStringLiteral("Password:"))
                                         : std::nullopt;
            if (!typed) {
                throw DatabaseError(m_name,
                                    QStringLiteral("Cannot open database because incorrect password"));
            }
            // The typed password is kept, so an Open after a later Close tries it before asking.
            m_password = *typed;
            break;
        }
        case SqlCipherDatabase::OpenResult::Failed:
            throw DatabaseError(m_name, QStringLiteral("Database open error: ") + m_engine->lastError());
        }
    }
}

void Database::Close() {
    // Unlike in the destructor, a failed post reaches the caller and the file stays open.
    for (Table* table : std::vector<Table*>(m_tables)) {
        table->Close();
    }
    m_engine->close();
}

void Database::run(const QString& sql) {
    if (!Connected()) {
        throw DatabaseError(m_name, QStringLiteral("Database is not open"));
    }
    if (!m_engine->exec(sql)) {
        throw DatabaseError(m_name, m_engine->lastError());
    }
}

void Database::StartTransaction() {
    // IMMEDIATE takes the write lock now, so a busy file is reported here and not at the first
    // write.
    run(QStringLiteral("BEGIN IMMEDIATE"));
}

void Database::Commit() {
    run(QStringLiteral("COMMIT"));
}

void Database::Rollback() {
    run(QStringLiteral("ROLLBACK"));
}

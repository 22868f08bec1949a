#pragma once

#include "SqlCipherDatabase.h"

#include <QString>
#include <QTemporaryDir>
#include <QVariantList>

// A new encrypted timetable file in a temporary folder, with rows put in by plain SQL.
class TempStore {
public:
    static QString password() { return QStringLiteral("plumx42"); }

    explicit TempStore(const QString& key = password());

    // The folder, with a trailing separator, as AppDir has it.
    QString dir() const;
    QString path() const;

    // One timetable row; start and stop as "HH:MM:SS" or empty.
    void addSession(const QString& day, const QString& start, const QString& activity = QString(),
                    const QString& media = QStringLiteral("T"));
    // Any statement on the file, with bound values.
    void exec(const QString& sql, const QVariantList& params = {});
    // A single value read back by plain SQL.
    QVariant scalar(const QString& sql, const QVariantList& params = {});

private:
    QTemporaryDir m_dir;
    QString m_key;
};

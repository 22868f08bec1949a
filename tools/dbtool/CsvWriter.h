#pragma once

#include <QString>
#include <QStringList>

// Writes records as RFC 4180 comma-separated values, with CRLF line ends.
class CsvWriter {
public:
    static QString field(const QString& value);
    static QString record(const QStringList& fields);
};

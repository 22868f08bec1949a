#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// Reads comma-separated values as RFC 4180 has them: fields in double quotes may hold commas,
// line breaks and doubled quotes; lines end in CRLF or LF. Blank lines and records of empty fields
// only are skipped. A byte-order mark at the very start is dropped; one anywhere else is refused.
class CsvReader {
public:
    struct Record {
        int line = 0; // the line on which the record begins, from 1
        QStringList fields;
    };

    // False, with error() and errorLine() set, when the text is not well-formed.
    bool parse(const QString& text);

    const std::vector<Record>& records() const { return m_records; }
    const QString& error() const { return m_error; }
    int errorLine() const { return m_errorLine; }

private:
    std::vector<Record> m_records;
    QString m_error;
    int m_errorLine = 0;
};

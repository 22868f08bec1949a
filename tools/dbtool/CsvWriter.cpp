/*
 * Quotes the fields whose text would break a CSV line and joins them into one record.
 */
#include "CsvWriter.h"

QString CsvWriter::field(const QString& value) {
    const bool needsQuotes = value.contains(QLatin1Char(',')) || value.contains(QLatin1Char('"')) ||
                             value.contains(QLatin1Char('\r')) || value.contains(QLatin1Char('\n')) ||
                             value.startsWith(QLatin1Char(' ')) || value.endsWith(QLatin1Char(' '));
    if (!needsQuotes) {
        return value;
    }
    // replace changes a string in place, hence the copy. The value say "hi" comes out as "say
    // ""hi""".
    return QLatin1Char('"') + QString(value).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
           QLatin1Char('"');
}

QString CsvWriter::record(const QStringList& fields) {
    QStringList out;
    for (const QString& value : fields) {
        out << field(value);
    }
    return out.join(QLatin1Char(',')) + QStringLiteral("\r\n");
}

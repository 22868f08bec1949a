#include "CsvReader.h"

#include <algorithm>

bool CsvReader::parse(const QString& input) {
    m_records.clear();
    m_error.clear();
    m_errorLine = 0;
    QStringView text(input);
    // A byte-order mark first is the file's mark of its encoding, read once. One anywhere else is no
    // text: invisible, and ignored by some comparisons and not by others, it would give the same field two
    // meanings.
    const QChar mark(0xFEFF);
    if (text.startsWith(mark)) {
        text = text.mid(1);
    }
    if (const qsizetype other = text.indexOf(mark); other >= 0) {
        m_error = QStringLiteral("a byte-order mark (U+FEFF) that does not begin the file");
        m_errorLine = static_cast<int>(text.first(other).count(QLatin1Char('\n'))) + 1;
        return false;
    }

    int line = 1;
    qsizetype pos = 0;
    const qsizetype size = text.size();
    auto atLineEnd = [&](qsizetype p) {
        return p >= size || text[p] == QLatin1Char('\n') ||
               (text[p] == QLatin1Char('\r') && (p + 1 >= size || text[p + 1] == QLatin1Char('\n')));
    };
    auto skipLineEnd = [&]() {
        if (pos < size && text[pos] == QLatin1Char('\r')) {
            ++pos;
        }
        if (pos < size && text[pos] == QLatin1Char('\n')) {
            ++pos;
        }
        ++line;
    };

    while (pos < size) {
        if (atLineEnd(pos)) {
            // A blank line holds no record.
            skipLineEnd();
            continue;
        }
        Record record;
        record.line = line;
        for (;;) {
            QString field;
            if (pos < size && text[pos] == QLatin1Char('"')) {
                ++pos;
                bool closed = false;
                while (pos < size) {
                    const QChar c = text[pos++];
                    if (c == QLatin1Char('"')) {
                        if (pos < size && text[pos] == QLatin1Char('"')) {
                            field += c;
                            ++pos;
                            continue;
                        }
                        closed = true;
                        break;
                    }
                    if (c == QLatin1Char('\n')) {
                        ++line;
                    }
                    field += c;
                }
                if (!closed) {
                    m_error = QStringLiteral("a quoted field is not closed");
                    m_errorLine = record.line;
                    return false;
                }
                if (pos < size && text[pos] != QLatin1Char(',') && !atLineEnd(pos)) {
                    m_error = QStringLiteral("text follows a closing quote");
                    m_errorLine = line;
                    return false;
                }
            } else {
                while (pos < size && text[pos] != QLatin1Char(',') && !atLineEnd(pos)) {
                    if (text[pos] == QLatin1Char('"')) {
                        m_error = QStringLiteral("a quote inside a field that is not quoted");
                        m_errorLine = line;
                        return false;
                    }
                    field += text[pos++];
                }
            }
            record.fields << field;
            if (pos < size && text[pos] == QLatin1Char(',')) {
                ++pos;
                continue;
            }
            skipLineEnd();
            break;
        }
        // A spreadsheet writes an empty row as a record of empty fields; like a blank line it holds no
        // record.
        if (std::all_of(record.fields.cbegin(), record.fields.cend(),
                        [](const QString& f) { return f.isEmpty(); })) {
            continue;
        }
        m_records.push_back(std::move(record));
    }
    return true;
}

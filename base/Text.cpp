#include "Text.h"

QString trimmed(const QString& text) {
    qsizetype start = 0;
    qsizetype end = text.size();
    // Every character up to the blank counts: blanks and all control characters.
    while (start < end && text.at(start).unicode() <= u' ') {
        ++start;
    }
    while (end > start && text.at(end - 1).unicode() <= u' ') {
        --end;
    }
    return text.mid(start, end - start);
}

QString withClosingPeriod(const QString& message) {
    if (!message.isEmpty() && message.back() > QLatin1Char('.')) {
        return message + QLatin1Char('.');
    }
    return message;
}

QString oneLine(const QString& text) {
    QString line = text;
    line.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    for (const QChar lineBreak :
         {QChar(u'\r'), QChar(u'\n'), QChar(QChar::LineSeparator), QChar(QChar::ParagraphSeparator)}) {
        line.replace(lineBreak, QLatin1Char(' '));
    }
    return line;
}

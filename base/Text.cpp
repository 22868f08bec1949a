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

QString withBreaksAsBlanks(const QString& text) {
    QString line = text;
    line.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    for (const QChar lineBreak :
         {QChar(u'\r'), QChar(u'\n'), QChar(QChar::LineSeparator), QChar(QChar::ParagraphSeparator)}) {
        line.replace(lineBreak, QLatin1Char(' '));
    }
    return line;
}

QString oneLine(const QString& text) {
    QString line;
    line.reserve(text.size());
    for (const QChar c : text) {
        const QChar::Category category = c.category();
        if (category != QChar::Other_Control && category != QChar::Separator_Line &&
            category != QChar::Separator_Paragraph) {
            line += c;
        } else if (c == QLatin1Char('\r')) {
            line += QLatin1String("\\r");
        } else if (c == QLatin1Char('\n')) {
            line += QLatin1String("\\n");
        } else if (c == QLatin1Char('\t')) {
            line += QLatin1String("\\t");
        } else if (c.unicode() < 0x100) {
            line += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        } else {
            line += QStringLiteral("\\u{%1}").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        }
    }
    return line;
}

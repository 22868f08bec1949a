/*
 * Parses a filter of one condition into a field name and a constant, and tests row values against
 * them. parse walks the text once, through name, equals sign and quoted constant, and throws at
 * the first thing that does not fit. It does not know the table's fields, so Table looks the name
 * up itself and then calls admits for the rows while it rebuilds its view.
 */
#include "FilterExpression.h"

#include "Errors.h"
#include "Text.h"

namespace {

bool isNameStart(QChar c) {
    return c.isLetter() || c == QLatin1Char('_');
}

bool isNamePart(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

void skipBlanks(const QString& text, qsizetype& pos) {
    while (pos < text.size() && text.at(pos).isSpace()) {
        ++pos;
    }
}

} // namespace

FilterExpression FilterExpression::parse(const QString& text, const QString& componentName) {
    FilterExpression result;
    // Blank text leaves the field name empty, which is what admitsAll tests.
    if (trimmed(text).isEmpty()) {
        return result;
    }
    auto malformed = [&]() {
        return DatabaseError(componentName,
                             QStringLiteral("Filter '%1' is not a field compared with a quoted text, "
                                            "such as TheDay=\"MON\"")
                                 .arg(text));
    };

    qsizetype pos = 0;
    skipBlanks(text, pos);
    const qsizetype nameStart = pos;
    if (pos >= text.size() || !isNameStart(text.at(pos))) {
        throw malformed();
    }
    while (pos < text.size() && isNamePart(text.at(pos))) {
        ++pos;
    }
    result.m_fieldName = text.mid(nameStart, pos - nameStart);
    skipBlanks(text, pos);
    if (pos >= text.size() || text.at(pos) != QLatin1Char('=')) {
        throw malformed();
    }
    ++pos;
    skipBlanks(text, pos);
    if (pos >= text.size() || (text.at(pos) != QLatin1Char('"') && text.at(pos) != QLatin1Char('\''))) {
        throw malformed();
    }
    const QChar quote = text.at(pos++);
    bool closed = false;
    QString constant;
    while (pos < text.size()) {
        const QChar c = text.at(pos++);
        if (c == quote) {
            // A doubled quote stands for one quote character inside the constant.
            if (pos < text.size() && text.at(pos) == quote) {
                constant += quote;
                ++pos;
                continue;
            }
            closed = true;
            break;
        }
        constant += c;
    }
    skipBlanks(text, pos);
    // Only blanks may follow the closing quote, so two conditions joined by AND are refused.
    if (!closed || pos != text.size()) {
        throw malformed();
    }
    // Only a star at the very end counts: MO* becomes MO with a partial comparison, while M*N
    // keeps its star as a plain character.
    if (constant.endsWith(QLatin1Char('*'))) {
        constant.chop(1);
        result.m_partial = true;
    }
    result.m_constant = constant;
    return result;
}

bool FilterExpression::admits(const QString& value, const QCollator& collator) const {
    if (admitsAll()) {
        return true;
    }
    if (!m_partial) {
        return collator.compare(value, m_constant) == 0;
    }
    // Cutting both texts to the shorter length works both ways: MON* admits MONDAY and also MO,
    // and an empty value passes any partial filter.
    const qsizetype length = std::min(value.size(), m_constant.size());
    return collator.compare(QStringView(value).left(length), QStringView(m_constant).left(length)) == 0;
}

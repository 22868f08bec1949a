/*
 * Turns times into text and typed text back into times. A Qt time pattern is first reduced to a
 * few regional values; longTimeText builds its output from these, and parseTime accepts the same
 * designator texts and the same timeSeparator, along with plain AM/PM. clockText uses none of this
 * state, so its form stays fixed.
 */
#include "FormatSettings.h"

#include "Text.h"

#include <QStringList>

namespace {

// Position of the first pattern letter outside quoted text, or -1.
qsizetype findPatternLetter(const QString& pattern, const QString& letters) {
    bool quoted = false;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        // A doubled quote flips the flag twice and so leaves the state as it was.
        if (c == QLatin1Char('\'')) {
            quoted = !quoted;
        } else if (!quoted && letters.contains(c)) {
            return i;
        }
    }
    return -1;
}

// Takes at most two digits and moves pos past them. With no digit it returns false and leaves pos
// and value untouched. A third digit stays unread, so in "123:00" the caller finds "3" where it
// needs the separator and rejects the text.
bool readNumber(const QString& text, qsizetype& pos, int& value) {
    const qsizetype start = pos;
    // Only the digits 0 to 9: the number is read as they are, and other scripts' digits would read as 0.
    while (pos < text.size() && text.at(pos) >= u'0' && text.at(pos) <= u'9' && pos - start < 2) {
        ++pos;
    }
    if (pos == start) {
        return false;
    }
    value = text.mid(start, pos - start).toInt();
    return true;
}

} // namespace

QString FormatSettings::clockText(QTime time) {
    // Hours 0 and 12 both show as 12, so 00:05:00 reads "12:05:00 AM".
    const int hour = time.hour() % 12 == 0 ? 12 : time.hour() % 12;
    return QStringLiteral("%1:%2:%3 %4")
        .arg(hour)
        .arg(time.minute(), 2, 10, QLatin1Char('0'))
        .arg(time.second(), 2, 10, QLatin1Char('0'))
        .arg(time.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
}

RegionalTime RegionalTime::fromPattern(const QString& pattern, const QString& amText, const QString& pmText) {
    RegionalTime result;
    const qsizetype hour = findPatternLetter(pattern, QStringLiteral("hH"));
    const qsizetype designator = findPatternLetter(pattern, QStringLiteral("aA"));
    // Without a designator a 12-hour time would be ambiguous, so even "h:mm:ss" counts as 24-hour
    // here; a capital H does so even beside a designator.
    result.twentyFourHour = designator < 0 || (hour >= 0 && pattern.at(hour) == QLatin1Char('H'));
    // A doubled hour letter asks for two digits: "hh" gives 07, "h" gives 7.
    result.leadingZero = hour >= 0 && hour + 1 < pattern.size() && pattern.at(hour + 1) == pattern.at(hour);
    // In "AP h:mm:ss" the designator is at 0 and the hour at 3, so it goes in front.
    result.designatorBefore = !result.twentyFourHour && designator < hour;
    result.amText = amText;
    result.pmText = pmText;
    return result;
}

RegionalTime RegionalTime::fromLocale(const QLocale& locale) {
    return fromPattern(locale.timeFormat(QLocale::LongFormat), locale.amText(), locale.pmText());
}

// With the default regional values 15:05:09 becomes "3:05:09 PM"; minutes and seconds have two
// digits whatever leadingZero says.
QString FormatSettings::longTimeText(QTime time) const {
    const int hour24 = time.hour();
    int hour = hour24;
    if (!m_regional.twentyFourHour) {
        hour = hour24 % 12 == 0 ? 12 : hour24 % 12;
    }
    const QString designator = hour24 < 12 ? m_regional.amText : m_regional.pmText;
    QString text;
    if (!m_regional.twentyFourHour && m_regional.designatorBefore) {
        text += designator + QLatin1Char(' ');
    }
    text += m_regional.leadingZero ? QStringLiteral("%1").arg(hour, 2, 10, QLatin1Char('0'))
                                   : QString::number(hour);
    text += timeSeparator + QStringLiteral("%1").arg(time.minute(), 2, 10, QLatin1Char('0'));
    text += timeSeparator + QStringLiteral("%1").arg(time.second(), 2, 10, QLatin1Char('0'));
    if (!m_regional.twentyFourHour && !m_regional.designatorBefore) {
        text += QLatin1Char(' ') + designator;
    }
    return text;
}

std::optional<QTime> FormatSettings::parseTime(const QString& input) const {
    QString text = trimmed(input);
    // The designator may stand before or after the time; the regional texts and plain AM/PM are accepted.
    enum class Half { None, Am, Pm } half = Half::None;
    // Longer words come before the single letter: at the start of "AM 7:30", trying "A" first
    // would leave "M 7:30", which has no leading number.
    const QStringList amWords{m_regional.amText, QStringLiteral("AM"), QStringLiteral("A")};
    const QStringList pmWords{m_regional.pmText, QStringLiteral("PM"), QStringLiteral("P")};
    auto takeDesignator = [&](bool atStart) {
        for (const auto& [words, value] : {std::pair{amWords, Half::Am}, std::pair{pmWords, Half::Pm}}) {
            for (const QString& word : words) {
                // The text must be longer than the word, so a designator alone is not taken off
                // and then fails as a number.
                if (word.isEmpty() || text.size() <= word.size()) {
                    continue;
                }
                const QString part = atStart ? text.left(word.size()) : text.right(word.size());
                if (part.compare(word, Qt::CaseInsensitive) == 0) {
                    text = atStart ? text.mid(word.size()) : text.chopped(word.size());
                    text = trimmed(text);
                    half = value;
                    return;
                }
            }
        }
    };
    // The end is tried first, and the start only if nothing was found there, so at most one
    // designator is removed.
    takeDesignator(false);
    if (half == Half::None) {
        takeDesignator(true);
    }

    qsizetype pos = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    // The hour must be followed by a separator: "7" is refused, "7:30" is accepted with seconds
    // left at 0.
    if (!readNumber(text, pos, hour) || pos >= text.size() || text.at(pos) != timeSeparator) {
        return std::nullopt;
    }
    ++pos;
    if (!readNumber(text, pos, minute)) {
        return std::nullopt;
    }
    if (pos < text.size()) {
        if (text.at(pos) != timeSeparator) {
            return std::nullopt;
        }
        ++pos;
        // A second separator promises seconds, so "7:30:" fails, as does anything left after them.
        if (!readNumber(text, pos, second) || pos != text.size()) {
            return std::nullopt;
        }
    }
    if (half != Half::None) {
        if (hour > 12) {
            return std::nullopt;
        }
        // 12:15 AM becomes 0:15 and 1:05 PM becomes 13:05, while 12 PM stays 12.
        if (half == Half::Am && hour == 12) {
            hour = 0;
        } else if (half == Half::Pm && hour < 12) {
            hour += 12;
        }
    }
    // Two digits can reach 99, so the ranges are checked before the QTime is built.
    if (hour > 23 || minute > 59 || second > 59) {
        return std::nullopt;
    }
    return QTime(hour, minute, second);
}

/*
 * Cleans up text and decides whether a name can serve as a single directory entry. isPlainFileName
 * makes the decision and plainFileNameRule words the same conditions for the user; both share
 * kLongestEntry and branch by platform, so a changed condition has to be changed in both.
 */
#include "Text.h"

#include <QStringList>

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
    // Compares character codes: a letter or digit at the end gets a period, while a final ".", "!"
    // or ")" is not above "." and leaves the message unchanged.
    if (!message.isEmpty() && message.back() > QLatin1Char('.')) {
        return message + QLatin1Char('.');
    }
    return message;
}

namespace {

// The longest name a directory entry holds: bytes on Unix, UTF-16 units on Windows.
constexpr qsizetype kLongestEntry = 255;

#ifdef Q_OS_WIN
bool isDeviceName(const QString& name) {
    // Windows opens a device for these names whatever extension follows.
    const QString base = name.section(QLatin1Char('.'), 0, 0).trimmed().toUpper();
    static const QStringList devices{QStringLiteral("CON"), QStringLiteral("PRN"), QStringLiteral("AUX"),
                                     QStringLiteral("NUL")};
    if (devices.contains(base)) {
        return true;
    }
    // The length test comes first and keeps at(3) in range. COM1 to COM9 and LPT1 to LPT9 match;
    // COM0 and COM10 do not.
    return base.size() == 4 &&
           (base.startsWith(QLatin1String("COM")) || base.startsWith(QLatin1String("LPT"))) &&
           base.at(3) >= QLatin1Char('1') && base.at(3) <= QLatin1Char('9');
}
#endif

} // namespace

bool isPlainFileName(const QString& name, const QString& extension) {
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) {
        return false;
    }
    for (const QChar c : name) {
        // Both separators, everywhere: a timetable and its sounds move between systems.
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control) {
            return false;
        }
#ifdef Q_OS_WIN
        if (QStringLiteral(":*?\"<>|").contains(c)) {
            return false;
        }
#endif
    }
#ifdef Q_OS_WIN
    return !isDeviceName(name) && (name + extension).size() <= kLongestEntry;
#else
    // The limit is on encoded bytes: 128 letters "é" take 256 bytes and are refused, though they
    // are only 128 characters.
    return (name + extension).toUtf8().size() <= kLongestEntry;
#endif
}

QString plainFileNameRule(const QString& extension) {
    // The extension uses up part of the entry: ".wav" leaves 251 for the name.
    const qsizetype longest = kLongestEntry - extension.size();
#ifdef Q_OS_WIN
    return QStringLiteral(
               "The file name must be a plain name: no \"/\" or \"\\\", none of : * ? \" < > |, not "
               "\".\" or \"..\", no control characters, not a device name such as CON or LPT1, and "
               "at most %1 characters.")
        .arg(longest);
#else
    return QStringLiteral(
               "The file name must be a plain name: no \"/\" or \"\\\", not \".\" or \"..\", no control "
               "characters, and at most %1 bytes.")
        .arg(longest);
#endif
}

#include "FileNameRules.h"

#include <QCoreApplication>
#include <QStringList>

namespace {

// The longest name a directory entry holds, in UTF-16 units.
constexpr qsizetype kLongestEntry = 255;

// Looks at the part before the first dot, without outer blanks or case, so "con.txt" is caught as
// CON.
bool isDeviceName(const QString& name) {
    // Windows opens a device for these names whatever extension follows.
    const QString base = name.section(QLatin1Char('.'), 0, 0).trimmed().toUpper();
    static const QStringList devices{QStringLiteral("CON"), QStringLiteral("PRN"), QStringLiteral("AUX"),
                                     QStringLiteral("NUL")};
    if (devices.contains(base)) {
        return true;
    }
    // Exactly one digit from 1 to 9 must follow: COM1 matches, COM0 and COM10 do not.
    return base.size() == 4 &&
           (base.startsWith(QLatin1String("COM")) || base.startsWith(QLatin1String("LPT"))) &&
           base.at(3) >= QLatin1Char('1') && base.at(3) <= QLatin1Char('9');
}

} // namespace

bool isPlainFileName(const QString& name, const QString& extension) {
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) {
        return false;
    }
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control ||
            QStringLiteral(":*?\"<>|").contains(c)) {
            return false;
        }
    }
    // The extension counts towards the limit: with ".wav" the name itself may have 251 units, the
    // number plainFileNameRule shows.
    return !isDeviceName(name) && (name + extension).size() <= kLongestEntry;
}

QString plainFileNameRule(const QString& extension) {
    return QCoreApplication::translate(
               "FileNameRules",
               "The file name must be a plain name: no \"/\" or \"\\\", none of : * ? \" < > |, not "
               "\".\" or \"..\", no control characters, not a device name such as CON or LPT1, and "
               "at most %1 characters.")
        .arg(kLongestEntry - extension.size());
}

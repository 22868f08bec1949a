#include "FileNameRules.h"

#include <QCoreApplication>

namespace {

// The longest name a directory entry holds, in bytes.
constexpr qsizetype kLongestEntry = 255;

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
    }
    return (name + extension).toUtf8().size() <= kLongestEntry;
}

QString plainFileNameRule(const QString& extension) {
    return QCoreApplication::translate(
               "FileNameRules",
               "The file name must be a plain name: no \"/\" or \"\\\", not \".\" or \"..\", no control "
               "characters, and at most %1 bytes.")
        .arg(kLongestEntry - extension.size());
}

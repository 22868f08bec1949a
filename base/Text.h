#pragma once

#include <QString>

// Leading and trailing blanks and control characters removed.
QString trimmed(const QString& text);

// The message with "." appended when its last character sorts after ".".
QString withClosingPeriod(const QString& message);

// The text on one line: each line break (CR LF, CR, LF, a line or paragraph separator) a blank.
QString withBreaksAsBlanks(const QString& text);

// The text on one line: each control character and line or paragraph separator written as an escape
// ("\r", "\n", "\t", "\x1b", "\u{2028}"), every other character as it is.
QString oneLine(const QString& text);

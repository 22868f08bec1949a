#pragma once

#include <QString>

// Leading and trailing blanks and control characters removed.
QString trimmed(const QString& text);

// The message with "." appended when its last character sorts after ".".
QString withClosingPeriod(const QString& message);

// The text on one line: each line break (CR LF, CR, LF, a line or paragraph separator) a blank.
QString oneLine(const QString& text);

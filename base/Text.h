#pragma once

#include <QString>

// Leading and trailing blanks and control characters removed.
QString trimmed(const QString& text);

// The message with "." appended when its last character sorts after ".".
QString withClosingPeriod(const QString& message);

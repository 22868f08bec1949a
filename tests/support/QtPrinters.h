#pragma once

#include "Calendar.h"

#include <QString>
#include <QStringList>
#include <QTime>

#include <ostream>

// Readable Qt values in test failure messages.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QStringList& list, std::ostream* os) {
    *os << '{';
    // Quotes tell {""}, one empty string, from {}, an empty list.
    for (qsizetype i = 0; i < list.size(); ++i) {
        *os << (i ? ", \"" : "\"") << list.at(i).toStdString() << '"';
    }
    *os << '}';
}

inline void PrintTo(RingOutcome outcome, std::ostream* os) {
    *os << outcomeText(outcome).toStdString();
}

// An invalid time prints as nothing.
inline void PrintTo(const QTime& time, std::ostream* os) {
    *os << time.toString(QStringLiteral("HH:mm:ss.zzz")).toStdString();
}

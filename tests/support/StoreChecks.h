#pragma once

#include "Calendar.h"
#include "Errors.h"

#include <QDate>
#include <QString>

#include <functional>
#include <ostream>

// Readable calendar entries in failure messages.
inline void PrintTo(const CalendarEntry& e, std::ostream* os) {
    *os << '{' << e.date.toString(Qt::ISODate).toStdString() << ' ' << e.day.toStdString() << " \""
        << e.note.toStdString() << "\"}";
}

// The message of the error the call raises; empty when it raises none.
inline QString errorOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const Error& error) {
        return error.message();
    }
    return QString();
}

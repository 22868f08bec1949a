#pragma once

#include <QCollator>
#include <QString>

// Which sessions' days a day code selects, for the day box, the bell's day and the calendar alike: the
// days that compare equal with the code in the user's regional comparison, case-sensitively, over their
// whole length ("MON" selects "MON", not "Mon" nor "MONDAY"). A code ending in "*" compares only as far
// as the shorter of the two goes, without the "*" ("MO*" selects "MON" and "MONDAY").
class DayCodeFilter {
public:
    explicit DayCodeFilter(const QString& code = QString());

    // Another code, compared by the same collator, which is slow to make.
    void setCode(const QString& code);

    // The code compared, without a trailing "*".
    const QString& code() const { return m_code; }
    bool partial() const { return m_partial; }
    bool admits(const QString& day) const;

private:
    QCollator m_collator;
    QString m_code;
    bool m_partial = false;
};

#include "DayCodeFilter.h"

#include <algorithm>

DayCodeFilter::DayCodeFilter(const QString& code) {
    m_collator.setCaseSensitivity(Qt::CaseSensitive);
    setCode(code);
}

void DayCodeFilter::setCode(const QString& code) {
    m_code = code;
    m_partial = m_code.endsWith(QLatin1Char('*'));
    if (m_partial) {
        m_code.chop(1);
    }
}

bool DayCodeFilter::admits(const QString& day) const {
    if (!m_partial) {
        return m_collator.compare(day, m_code) == 0;
    }
    const qsizetype length = std::min(day.size(), m_code.size());
    return m_collator.compare(QStringView(day).left(length), QStringView(m_code).left(length)) == 0;
}

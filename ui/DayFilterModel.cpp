#include "DayFilterModel.h"

#include "Text.h"
#include "TimetableModel.h"

DayFilterModel::DayFilterModel(QObject* parent) : QSortFilterProxyModel(parent) {
    m_collator.setCaseSensitivity(Qt::CaseSensitive);
    // A row is shown or hidden when the filter or the timetable's rows change, never while it is edited.
    setDynamicSortFilter(false);
}

void DayFilterModel::setDayText(const QString& text) {
    if (text == QLatin1String("all")) {
        setFilter(false, QString(), false);
        return;
    }
    QString code = trimmed(text);
    const bool partial = code.endsWith(QLatin1Char('*'));
    if (partial) {
        code.chop(1);
    }
    setFilter(true, code, partial);
}

void DayFilterModel::setDay(const QString& code) {
    setFilter(true, code, false);
}

void DayFilterModel::setFilter(bool filtering, QString code, bool partial) {
    m_filtering = filtering;
    m_code = std::move(code);
    m_partial = partial;
    invalidateFilter();
}

bool DayFilterModel::admits(const QString& day) const {
    if (!m_filtering) {
        return true;
    }
    if (!m_partial) {
        return m_collator.compare(day, m_code) == 0;
    }
    const qsizetype length = std::min(day.size(), m_code.size());
    return m_collator.compare(QStringView(day).left(length), QStringView(m_code).left(length)) == 0;
}

bool DayFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const {
    const QVariant day = sourceModel()->index(sourceRow, 0, sourceParent).data(TimetableModel::FilterDayRole);
    // The row being inserted has no day yet and stands where it was inserted.
    return !day.isValid() || admits(day.toString());
}

#include "DayFilterModel.h"

#include "Text.h"
#include "TimetableModel.h"

DayFilterModel::DayFilterModel(QObject* parent) : QSortFilterProxyModel(parent) {
    // A row is shown or hidden when the filter or the timetable's rows change, never while it is edited.
    setDynamicSortFilter(false);
}

void DayFilterModel::setSourceModel(QAbstractItemModel* model) {
    m_timetable = qobject_cast<const TimetableModel*>(model);
    QSortFilterProxyModel::setSourceModel(model);
}

void DayFilterModel::setDayText(const QString& text) {
    if (text == QLatin1String("all")) {
        setFilter(false, QString());
        return;
    }
    setFilter(true, trimmed(text));
}

void DayFilterModel::setDay(const QString& code) {
    setFilter(true, code);
}

void DayFilterModel::setFilter(bool filtering, const QString& code) {
    m_filtering = filtering;
    m_filter.setCode(code);
    refilter();
}

bool DayFilterModel::admits(const QString& day) const {
    return !m_filtering || m_filter.admits(day);
}

void DayFilterModel::refilter() {
    // The rows are mapped afresh, as a new set, rather than compared with those shown before one by one:
    // a day switch on thousands of rows costs the views no more than a new timetable would.
    beginResetModel();
    m_lastDay = nullptr;
    m_admitted.clear();
    endResetModel();
}

bool DayFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const {
    if (!m_filtering) {
        return true;
    }
    const QString* day = nullptr;
    QString other;
    if (m_timetable) {
        day = m_timetable->filterDay(sourceRow);
    } else if (const QVariant value =
                   sourceModel()->index(sourceRow, 0, sourceParent).data(TimetableModel::FilterDayRole);
               value.isValid()) {
        other = value.toString();
        day = &other;
    }
    // The row being inserted has no day yet and stands where it was inserted.
    if (!day) {
        return true;
    }
    // The rows stand in the week order, so a day's rows follow each other.
    if (m_lastDay && *m_lastDay == *day) {
        return m_lastAdmitted;
    }
    auto known = m_admitted.constFind(*day);
    if (known == m_admitted.constEnd()) {
        known = m_admitted.insert(*day, admits(*day));
    }
    m_lastDay = &known.key();
    m_lastAdmitted = *known;
    return *known;
}

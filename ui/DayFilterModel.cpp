#include "DayFilterModel.h"

#include "Text.h"
#include "TimetableModel.h"

DayFilterModel::DayFilterModel(QObject* parent) : QSortFilterProxyModel(parent) {
    m_collator.setCaseSensitivity(Qt::CaseSensitive);
    // A row is shown or hidden when the filter or the timetable's rows change, never while it is edited.
    setDynamicSortFilter(false);
}

void DayFilterModel::setSourceModel(QAbstractItemModel* model) {
    m_timetable = qobject_cast<const TimetableModel*>(model);
    QSortFilterProxyModel::setSourceModel(model);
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
    refilter();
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

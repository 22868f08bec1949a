#pragma once

#include "DayCodeFilter.h"

#include <QHash>
#include <QSortFilterProxyModel>

class TimetableModel;

// The timetable's rows of one day code, or of every day, in the timetable's own order. A row is
// filtered by its stored day, so that a row being changed stays where it is until it is posted.
class DayFilterModel : public QSortFilterProxyModel {
    Q_OBJECT

public:
    explicit DayFilterModel(QObject* parent = nullptr);

    void setSourceModel(QAbstractItemModel* model) override;

    // The day box's text: "all" shows every row; any other text, trimmed, is the day code, quotes and
    // every other sign included, compared as DayCodeFilter compares.
    void setDayText(const QString& text);
    // The rows of that code, as the bell rings them on a day of that code.
    void setDay(const QString& code);

    bool filtering() const { return m_filtering; }
    // The code compared, without a trailing "*".
    const QString& dayCode() const { return m_filter.code(); }
    bool partial() const { return m_filter.partial(); }
    // The timetable's row shown at that place, or -1.
    int sourceRow(int row) const { return mapToSource(index(row, 0)).row(); }
    // Whether a row of that day is shown.
    bool admits(const QString& day) const;

    // The rows shown again after the timetable changed.
    void refilter();

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    void setFilter(bool filtering, const QString& code);

    bool m_filtering = false;
    DayCodeFilter m_filter;
    // Whether each day met so far is shown: a timetable has few codes, and the comparison is slow.
    mutable QHash<QString, bool> m_admitted;
    // The day of the row filtered last, a key of m_admitted, and whether it is shown.
    mutable const QString* m_lastDay = nullptr;
    mutable bool m_lastAdmitted = false;
    const TimetableModel* m_timetable = nullptr;
};

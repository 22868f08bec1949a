#pragma once

#include "Calendar.h"

#include <QAbstractTableModel>

#include <vector>

// Dates of the calendar as a table, in the order they are given: each with its weekday, code and note.
class MarkedDaysModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { Date, Weekday, Code, Note, ColumnCount };

    using QAbstractTableModel::QAbstractTableModel;

    void setEntries(std::vector<CalendarEntry> entries);
    const CalendarEntry& entry(int row) const { return m_entries.at(static_cast<size_t>(row)); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::vector<CalendarEntry> m_entries;
};

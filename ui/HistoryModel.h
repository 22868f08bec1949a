#pragma once

#include "Calendar.h"

#include <QAbstractTableModel>

#include <vector>

// The ring history as a table, in the order it is given (the store's is newest first).
class HistoryModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { At, Start, Day, Activity, Outcome, LateMs, Detail, ColumnCount };

    using QAbstractTableModel::QAbstractTableModel;

    void setRecords(std::vector<RingRecord> records);
    const std::vector<RingRecord>& records() const { return m_records; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::vector<RingRecord> m_records;
};

/*
 * Presents a table's records to Qt views as read-only cells. The row and column counts are cached
 * by reload(), and the views see those counts rather than the table's own, so reload() must follow
 * any change in the table's shape. Cell texts are not cached; data() fetches them from the table
 * at each request.
 */
#include "DataSetTableModel.h"

#include "Table.h"

void DataSetTableModel::setTable(Table* table) {
    m_table = table;
    reload();
}

void DataSetTableModel::reload() {
    const bool active = m_table && m_table->Active();
    const int rows = active ? m_table->RecordCount() : 0;
    const int columns = active ? static_cast<int>(m_table->Fields().size()) : 0;
    if (rows == m_rows && columns == m_columns) {
        // Same shape, as after a move of the cursor: repaint the cells, keep the view's scroll place.
        if (rows > 0 && columns > 0) {
            Q_EMIT dataChanged(index(0, 0), index(rows - 1, columns - 1));
        }
        return;
    }
    // The counts change only between the begin and end calls, as Qt requires, so views drop their
    // old indexes first.
    beginResetModel();
    m_rows = rows;
    m_columns = columns;
    endResetModel();
}

void DataSetTableModel::reloadRow(int row) {
    if (row >= 0 && row < m_rows && m_columns > 0) {
        Q_EMIT dataChanged(index(row, 0), index(row, m_columns - 1));
    }
}

int DataSetTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_rows;
}

int DataSetTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_columns;
}

QVariant DataSetTableModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= m_rows || index.column() >= m_columns) {
        return {};
    }
    // The bounds test above also covers a missing table, since both counts are then 0.
    return m_table->DisplayText(index.row(), index.column());
}

QVariant DataSetTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 || section >= m_columns) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    return m_table->Fields().at(static_cast<size_t>(section))->FieldName();
}

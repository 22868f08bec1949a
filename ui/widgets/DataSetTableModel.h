#pragma once

#include <QAbstractTableModel>

class Table;

// The rows that a table admits, as a grid shows them: one column per field in the table's field
// order, titled with the field's name, each cell its display text.
class DataSetTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit DataSetTableModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

    Table* table() const { return m_table; }
    void setTable(Table* table);

    // Rereads everything: the table opened or closed, or its rows changed.
    void reload();
    // Rereads one row: a field of it was set.
    void reloadRow(int row);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    Table* m_table = nullptr;
    int m_rows = 0;
    int m_columns = 0;
};

/*
 * Turns a data link's notifications into updates of a table view: a change of the active state and
 * a change of the data set both run the same reload().
 */
#pragma once

#include "DataLink.h"
#include "DataSetTableModel.h"

#include <QTableView>

class DataSource;

// A grid of every field of its data source's table, with the current row highlighted.
class DBGrid : public QTableView {
    Q_OBJECT

public:
    explicit DBGrid(QWidget* parent = nullptr);

    void setDataSource(DataSource* dataSource);
    DataSource* dataSource() const { return m_link.dataSource(); }

protected:
    void changeEvent(QEvent* event) override;

private:
    class Link : public DataLink {
    public:
        explicit Link(DBGrid& grid) : m_grid(grid) {}
        void activeChanged() override { m_grid.reload(); }
        void dataSetChanged() override { m_grid.reload(); }
        void recordChanged(Field* field) override;

    private:
        DBGrid& m_grid;
    };

    void reload();
    void selectCurrentRow();
    void fitRowsToFont();

    DataSetTableModel m_model;
    // Declared after the model, so it is destroyed first, while the model still exists.
    Link m_link;
};

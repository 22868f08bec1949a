#pragma once

#include "DataLink.h"
#include "DataSetTableModel.h"

#include <QTableView>

class DataSource;
class HandlerGuard;

// A grid of every field of its data source's table, with the current row highlighted.
class DBGrid : public QTableView {
    Q_OBJECT

public:
    explicit DBGrid(QWidget* parent = nullptr);

    void setDataSource(DataSource* dataSource);
    DataSource* dataSource() const { return m_link.dataSource(); }
    void setGuard(const HandlerGuard& guard) { m_guard = &guard; }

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
    // A row the user chose becomes the table's current row.
    void rowChosen(int row);
    void fitRowsToFont();

    DataSetTableModel m_model;
    Link m_link;
    const HandlerGuard* m_guard = nullptr;
    bool m_following = false; // the view is following the table, not the user
};

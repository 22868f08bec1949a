/*
 * Shows a table's rows and keeps the highlighted row and the table's current row the same in both
 * directions. A row chosen in the view goes through rowChosen to SetRecNo, while changes in the
 * table arrive through the link and end in selectCurrentRow. m_following is set while the view
 * follows the table, so that its own selection changes are not taken for the user's.
 */
#include "DBGrid.h"

#include "DataSource.h"
#include "HandlerGuard.h"
#include "Table.h"

#include <QEvent>
#include <QHeaderView>
#include <QScopedValueRollback>

DBGrid::DBGrid(QWidget* parent) : QTableView(parent), m_link(*this) {
    setModel(&m_model);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(true);
    verticalHeader()->hide();
    setWordWrap(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    fitRowsToFont();
    horizontalHeader()->setHighlightSections(false);
    // The current row stays highlighted while another control has the focus, and the grid, disabled
    // while it must take no input, is drawn as readable as an enabled one.
    QPalette colours = palette();
    for (const QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText}) {
        colours.setBrush(QPalette::Inactive, role, colours.brush(QPalette::Active, role));
    }
    for (const QPalette::ColorRole role :
         {QPalette::Text, QPalette::Base, QPalette::Highlight, QPalette::HighlightedText,
          QPalette::ButtonText, QPalette::Button, QPalette::WindowText, QPalette::Window}) {
        colours.setBrush(QPalette::Disabled, role, colours.brush(QPalette::Active, role));
    }
    setPalette(colours);
    // setModel creates a new selection model, so the connection has to come after it and would be
    // lost with another setModel.
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { rowChosen(current.row()); });
}

// View rows and RecNo use the same zero-based numbers. A row equal to RecNo needs no move and
// stops here.
void DBGrid::rowChosen(int row) {
    Table* table = m_model.table();
    if (m_following || !table || !table->Active() || row < 0 || row == table->RecNo()) {
        return;
    }
    runGuarded(m_guard, [table, row] { table->SetRecNo(row); });
    // A row that could not be left stays the selected one.
    selectCurrentRow();
}

void DBGrid::fitRowsToFont() {
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
}

void DBGrid::changeEvent(QEvent* event) {
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        fitRowsToFont();
    }
}

void DBGrid::setDataSource(DataSource* dataSource) {
    m_link.setDataSource(dataSource);
    m_model.setTable(dataSource ? dataSource->DataSet() : nullptr);
    selectCurrentRow();
}

// Only the current row is read again, whichever field changed.
void DBGrid::Link::recordChanged(Field* /*field*/) {
    if (const Table* table = m_grid.m_model.table()) {
        m_grid.m_model.reloadRow(table->RecNo());
    }
}

void DBGrid::reload() {
    // Held over the model's reload too, as that can change the view's current index. The rollback
    // restores the former value, so the nested one in selectCurrentRow leaves the flag true until
    // this method ends.
    const QScopedValueRollback following(m_following, true);
    m_model.reload();
    selectCurrentRow();
}

void DBGrid::selectCurrentRow() {
    const QScopedValueRollback following(m_following, true);
    const Table* table = m_model.table();
    const int row = table && table->Active() ? table->RecNo() : -1;
    // An empty table has no row to select: even a RecNo of 0 is not below a row count of 0.
    if (row < 0 || row >= m_model.rowCount()) {
        clearSelection();
        return;
    }
    const QModelIndex current = m_model.index(row, 0);
    selectionModel()->setCurrentIndex(current,
                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(current);
}

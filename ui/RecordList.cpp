/*
 * Gives record tables their shared column and row sizing through the headers of the view.
 */
#include "RecordList.h"

#include <QHeaderView>
#include <QTableView>

void fitRowsToText(QTableView& view) {
    // Fixed rows keep the default size set next, and the user cannot drag them.
    view.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view.verticalHeader()->setDefaultSectionSize(view.fontMetrics().height() + 6);
}

void setUpRecordList(QTableView& view) {
    view.horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    view.horizontalHeader()->setStretchLastSection(true);
    fitRowsToText(view);
}

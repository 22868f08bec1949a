#pragma once

class QTableView;

// Rows as high as the text, as every table of the program has them.
void fitRowsToText(QTableView& view);

// A table listing records: columns as wide as their contents, the last taking the rest, rows fitted to
// the text.
void setUpRecordList(QTableView& view);

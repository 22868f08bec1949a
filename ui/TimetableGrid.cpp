#include "TimetableGrid.h"

#include "EnabledLook.h"
#include "RecordList.h"

#include <QEvent>
#include <QHeaderView>

TimetableGrid::TimetableGrid(QWidget* parent) : QTableView(parent) {
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(true);
    verticalHeader()->hide();
    setWordWrap(false);
    fitRowsToText(*this);
    horizontalHeader()->setHighlightSections(false);
    QPalette colours = palette();
    for (const QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText}) {
        colours.setBrush(QPalette::Inactive, role, colours.brush(QPalette::Active, role));
    }
    setPalette(colours);
    drawAsEnabled(*this, {QPalette::Text, QPalette::Base, QPalette::Highlight, QPalette::HighlightedText,
                          QPalette::ButtonText, QPalette::Button, QPalette::WindowText, QPalette::Window});
}

void TimetableGrid::changeEvent(QEvent* event) {
    QTableView::changeEvent(event);
    // Row heights follow from the font, so they are fitted again once the base class has handled
    // the change.
    if (event->type() == QEvent::FontChange) {
        fitRowsToText(*this);
    }
}

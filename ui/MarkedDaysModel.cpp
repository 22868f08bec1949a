#include "MarkedDaysModel.h"

#include "PlainText.h"

#include <QLocale>
#include <QStringList>

void MarkedDaysModel::setEntries(std::vector<CalendarEntry> entries) {
    beginResetModel();
    m_entries = std::move(entries);
    endResetModel();
}

// A valid parent is a cell, and cells of a flat table have no children, hence 0.
int MarkedDaysModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_entries.size());
}

int MarkedDaysModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant MarkedDaysModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    const CalendarEntry& e = entry(index.row());
    if (role == Qt::DisplayRole) {
        switch (index.column()) {
        case Date:
            return e.date.toString(Qt::ISODate);
        case Weekday:
            return QLocale().dayName(e.date.dayOfWeek(), QLocale::ShortFormat);
        case Code:
            return e.day;
        case Note:
            return e.note;
        default:
            return {};
        }
    }
    if (role == Qt::ToolTipRole && index.column() == Note && !e.note.isEmpty()) {
        return plainToolTip(e.note);
    }
    return {};
}

QVariant MarkedDaysModel::headerData(int section, Qt::Orientation orientation, int role) const {
    const QStringList captions = {tr("Date"), tr("Weekday"), tr("Code"), tr("Note")};
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= captions.size()) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    return captions.at(section);
}

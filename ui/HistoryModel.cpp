#include "HistoryModel.h"

#include "PlainText.h"

#include <QStringList>

void HistoryModel::setRecords(std::vector<RingRecord> records) {
    // The swap must lie between these two calls, as attached views drop their old indexes and read
    // the rows again.
    beginResetModel();
    m_records = std::move(records);
    endResetModel();
}

int HistoryModel::rowCount(const QModelIndex& parent) const {
    // The table is flat: a valid parent is a cell, which has no rows below it.
    return parent.isValid() ? 0 : static_cast<int>(m_records.size());
}

int HistoryModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant HistoryModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    const RingRecord& r = m_records.at(static_cast<size_t>(index.row()));
    if (role == Qt::TextAlignmentRole && index.column() == LateMs) {
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    }
    // A detail may hold a whole error message, longer than its column is wide.
    if (role == Qt::ToolTipRole && index.column() == Detail && !r.detail.isEmpty()) {
        return plainToolTip(r.detail);
    }
    if (role != Qt::DisplayRole) {
        return {};
    }
    switch (index.column()) {
    case At:
        return r.at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case Start:
        return r.start.isValid() ? r.start.toString(QStringLiteral("HH:mm:ss")) : QString();
    case Day:
        return r.day;
    case Activity:
        return r.activity;
    case Outcome:
        return outcomeText(r.outcome);
    case LateMs:
        return r.lateMs;
    case Detail:
        return plainToolTip(r.detail);
    default:
        return {};
    }
}

QVariant HistoryModel::headerData(int section, Qt::Orientation orientation, int role) const {
    const QStringList captions = {tr("Rang at"), tr("Start"),     tr("Day"),   tr("Activity"),
                                  tr("Outcome"), tr("Late (ms)"), tr("Detail")};
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= captions.size()) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    return captions.at(section);
}

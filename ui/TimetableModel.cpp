#include "TimetableModel.h"

#include "Errors.h"
#include "FormatSettings.h"
#include "StoreSchema.h"
#include "TimetableStore.h"

#include <algorithm>

namespace {

const QString kTimetableName = QStringLiteral("tblJADUAL");

bool isTimeColumn(int column) {
    return column == TimetableModel::Start || column == TimetableModel::Stop;
}

// The pointer leads into the session passed in. The two time columns give nullptr, as they hold no
// text, so callers deal with them first.
QString* textField(Session& session, int column) {
    switch (column) {
    case TimetableModel::Day:
        return &session.day;
    case TimetableModel::Activity:
        return &session.activity;
    case TimetableModel::Tone1:
        return &session.tone1;
    case TimetableModel::Tone2:
        return &session.tone2;
    case TimetableModel::Media:
        return &session.media;
    case TimetableModel::Text:
        return &session.text;
    case TimetableModel::Wav:
        return &session.wav;
    case TimetableModel::Mp3:
        return &session.mp3;
    default:
        return nullptr;
    }
}

} // namespace

TimetableModel::TimetableModel(TimetableStore& store, const FormatSettings& formats, QObject* parent)
    : QAbstractTableModel(parent), m_store(store), m_formats(formats) {}

QString TimetableModel::columnName(int column) {
    return StoreSchema::kTimetableFields.value(column);
}

void TimetableModel::load() {
    // Read before the reset begins: if the store throws, the rows and any pending change are still
    // intact.
    std::vector<Session> sessions = m_store.sessions();
    const bool wasChanging = changing();
    beginResetModel();
    m_sessions = std::move(sessions);
    m_loaded = true;
    m_state = State::Browse;
    m_changed = -1;
    m_modified = false;
    endResetModel();
    // Sent after the reset, so listeners find the new rows and the Browse state.
    if (wasChanging) {
        Q_EMIT stateChanged();
    }
}

void TimetableModel::clear() {
    const bool wasChanging = changing();
    beginResetModel();
    m_sessions.clear();
    m_loaded = false;
    m_state = State::Browse;
    m_changed = -1;
    m_modified = false;
    endResetModel();
    if (wasChanging) {
        Q_EMIT stateChanged();
    }
}

// In Browse state changedRow is -1 and matches no real row. The reference points into the model's
// own data and does not outlast a change to the rows.
const Session& TimetableModel::session(int row) const {
    return row == changedRow() ? m_pending : m_sessions.at(static_cast<size_t>(row));
}

int TimetableModel::rowOf(qint64 id) const {
    for (size_t row = 0; row < m_sessions.size(); ++row) {
        // An id of 0 finds nothing, even where a row carries it.
        if (m_sessions[row].id == id && id != 0) {
            return static_cast<int>(row);
        }
    }
    return -1;
}

const QString* TimetableModel::filterDay(int row) const {
    if (m_state == State::Insert && row == m_changed) {
        return nullptr;
    }
    return &m_sessions.at(static_cast<size_t>(row)).day;
}

QString TimetableModel::fieldText(int row, int column) const {
    const Session& shown = session(row);
    if (isTimeColumn(column)) {
        const QTime time = column == Start ? shown.start : shown.stop;
        return time.isValid() ? m_formats.longTimeText(time) : QString();
    }
    // The cast only lets textField serve reading as well; nothing is written through the pointer
    // here.
    QString* field = textField(const_cast<Session&>(shown), column);
    return field ? *field : QString();
}

bool TimetableModel::edit(int row) {
    // A change already under way is kept, even when another row is asked for; setFieldText then
    // refuses text for that other row.
    if (changing()) {
        return true;
    }
    if (row < 0 || row >= rowCount()) {
        return false;
    }
    m_pending = m_sessions[static_cast<size_t>(row)];
    m_changed = row;
    m_modified = false;
    m_state = State::Edit;
    Q_EMIT stateChanged();
    return true;
}

int TimetableModel::insert(int row) {
    completeChange();
    // Clamped only now, because completing the earlier change can remove a row and shorten the
    // table.
    row = std::clamp(row, 0, rowCount());
    beginInsertRows(QModelIndex(), row, row);
    // The empty session holds the row's place, so rowCount agrees with what the views are told,
    // while the typed values gather in m_pending.
    m_sessions.insert(m_sessions.begin() + row, Session{});
    m_pending = Session{};
    m_changed = row;
    m_modified = false;
    m_state = State::Insert;
    endInsertRows();
    Q_EMIT stateChanged();
    return row;
}

int TimetableModel::post() {
    checkChanging(m_changed);
    const int row = m_changed;
    Session saved = m_pending;
    if (m_state == State::Insert) {
        // The row takes over the session that add returns, not the pending copy. If the store
        // throws, the state and m_pending stay, so the change can be posted again or cancelled.
        saved = m_store.add(saved);
    } else {
        m_store.update(saved);
    }
    m_sessions[static_cast<size_t>(row)] = saved;
    // Ended before dataChanged, so that views reading the row get the stored session.
    endChange();
    Q_EMIT dataChanged(index(row, 0), index(row, ColumnCount - 1));
    return moveIntoOrder(row);
}

void TimetableModel::cancel() {
    if (!changing()) {
        return;
    }
    // Both are noted first because endChange resets them.
    const int row = m_changed;
    const bool inserted = m_state == State::Insert;
    endChange();
    if (inserted) {
        beginRemoveRows(QModelIndex(), row, row);
        m_sessions.erase(m_sessions.begin() + row);
        endRemoveRows();
    } else {
        Q_EMIT dataChanged(index(row, 0), index(row, ColumnCount - 1));
    }
}

int TimetableModel::completeChange() {
    if (!changing()) {
        return -1;
    }
    if (m_modified) {
        return post();
    }
    // An unmodified inserted row vanishes in cancel, so it has no place to return.
    const int row = m_state == State::Insert ? -1 : m_changed;
    cancel();
    return row;
}

void TimetableModel::remove(int row) {
    // While a row is being inserted the argument is ignored: the inserted row is what goes, and
    // the store is not touched.
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    m_store.remove(m_sessions.at(static_cast<size_t>(row)).id);
    // An edit is dropped whichever row it is on, as the removal could shift the row that m_changed
    // points to.
    if (changing()) {
        endChange();
    }
    beginRemoveRows(QModelIndex(), row, row);
    m_sessions.erase(m_sessions.begin() + row);
    endRemoveRows();
}

void TimetableModel::setFieldText(int row, int column, const QString& text) {
    checkChanging(row);
    if (isTimeColumn(column)) {
        QTime time;
        if (!text.isEmpty()) {
            const auto parsed = m_formats.parseTime(text);
            if (!parsed) {
                throw ConvertError(tr("'%1' is not a valid time").arg(text));
            }
            time = *parsed;
        }
        (column == Start ? m_pending.start : m_pending.stop) = time;
    } else if (QString* field = textField(m_pending, column)) {
        m_store.checkLength(columnName(column), text);
        *field = text;
    } else {
        return;
    }
    m_modified = true;
    Q_EMIT dataChanged(index(row, column), index(row, column));
}

void TimetableModel::checkChanging(int row) const {
    if (!changing() || row != m_changed) {
        throw DatabaseError(kTimetableName, tr("Dataset not in edit or insert mode"));
    }
}

void TimetableModel::endChange() {
    m_state = State::Browse;
    m_changed = -1;
    m_modified = false;
    Q_EMIT stateChanged();
}

int TimetableModel::moveIntoOrder(int row) {
    const Session moving = m_sessions[static_cast<size_t>(row)];
    int target = 0;
    for (int other = 0; other < rowCount(); ++other) {
        // Counts the other rows that the moved one does not precede; that count is its final
        // index. With two such rows, it ends at row 2.
        if (other != row && !inWeekOrder(moving, m_sessions[static_cast<size_t>(other)])) {
            ++target;
        }
    }
    if (target == row) {
        return row;
    }
    // Qt counts the destination with the row still in its old place, while target is counted
    // without it. Moving row 1 down to 3 passes 4; moving row 3 up to 1 passes 1. A move onto
    // itself is not allowed, hence the return above.
    beginMoveRows(QModelIndex(), row, row, QModelIndex(), target > row ? target + 1 : target);
    m_sessions.erase(m_sessions.begin() + row);
    m_sessions.insert(m_sessions.begin() + target, moving);
    endMoveRows();
    return target;
}

int TimetableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_sessions.size());
}

int TimetableModel::columnCount(const QModelIndex& parent) const {
    // No columns until load has succeeded, so an unloaded model differs from a loaded one without
    // rows.
    return parent.isValid() || !m_loaded ? 0 : ColumnCount;
}

QVariant TimetableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= ColumnCount) {
        return {};
    }
    if (role == FilterDayRole) {
        if (m_state == State::Insert && index.row() == m_changed) {
            return {};
        }
        return m_sessions[static_cast<size_t>(index.row())].day;
    }
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        return fieldText(index.row(), index.column());
    }
    if (role == Qt::AccessibleTextRole) {
        // A screen reader says the day's name, not its three-letter code; a code of one's own stays.
        const QString text = fieldText(index.row(), index.column());
        if (index.column() == Day) {
            const qsizetype day = StoreSchema::kDayCodes.indexOf(text.trimmed().toUpper());
            const QString names[] = {tr("Sunday"),   tr("Monday"), tr("Tuesday"), tr("Wednesday"),
                                     tr("Thursday"), tr("Friday"), tr("Saturday")};
            return day < 0 ? text : names[day];
        }
        return text;
    }
    return {};
}

QVariant TimetableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role == Qt::AccessibleTextRole && orientation == Qt::Horizontal && section >= 0 &&
        section < ColumnCount) {
        // The columns are shown by their stored names; a screen reader says what they hold.
        const QString names[ColumnCount] = {
            tr("Day"),          tr("Session start"), tr("Session stop"),  tr("Activity"), tr("Opening tone"),
            tr("Closing tone"), tr("Media type"),    tr("Text to speak"), tr("WAV file"), tr("MP3 file")};
        return names[section];
    }
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 || section >= ColumnCount) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    return columnName(section);
}

bool TimetableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole) {
        return false;
    }
    try {
        setFieldText(index.row(), index.column(), value.toString());
        m_refusal = nullptr;
        return true;
    } catch (const Error&) {
        // Views and delegates expect a plain false, so the exception is kept for lastRefusal
        // instead of passing through them. The next success clears it.
        m_refusal = std::current_exception();
        return false;
    }
}

Qt::ItemFlags TimetableModel::flags(const QModelIndex& index) const {
    // Every valid cell counts as editable whatever the state; the check for a change under way
    // comes in setFieldText.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable : Qt::NoItemFlags;
}

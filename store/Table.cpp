/*
 * Keeps a whole database table in memory and gives it a cursor, an index order, a filter and one
 * edit buffer. m_rows holds the rows in index order, m_view the positions in m_rows that pass the
 * filter, and m_pos the cursor's place in m_view, -1 when there is no row. Code that changes
 * m_rows or the filter must rebuild the view and place the cursor before it notifies controls.
 * Moving, refiltering, reindexing and rereading first complete a pending edit through
 * CheckBrowseMode. Posts and deletes go to the file before memory changes, so a failed statement
 * leaves the rows as they were.
 */
#include "Table.h"

#include "DataSource.h"
#include "Database.h"
#include "Errors.h"
#include "SqlCipherDatabase.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

// Doubling inner quotes keeps the name one identifier: a"b becomes "a""b".
QString quoted(const QString& identifier) {
    return QLatin1Char('"') + QString(identifier).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
           QLatin1Char('"');
}

} // namespace

Table::Table(Database& database, QString name, QString tableName)
    : m_database(database), m_name(std::move(name)), m_tableName(std::move(tableName)) {
    m_collator.setCaseSensitivity(Qt::CaseSensitive);
    m_database.attach(this);
}

Table::~Table() {
    if (Active()) {
        try {
            // A changed row still goes to the file when the table is destroyed.
            close();
        } catch (const Error&) {
            // The exception must not leave the destructor, so a change that cannot be posted is
            // given up.
            m_state = DataSetState::Inactive;
        }
    }
    m_database.detach(this);
}

void Table::attach(DataSource* dataSource) {
    m_dataSources.push_back(dataSource);
}

void Table::detach(DataSource* dataSource) {
    m_dataSources.erase(std::remove(m_dataSources.begin(), m_dataSources.end(), dataSource),
                        m_dataSources.end());
}

void Table::notify(DataEvent event, Field* field) {
    // Handlers may attach or detach sources, which would upset a loop over the list itself.
    for (DataSource* dataSource : std::vector<DataSource*>(m_dataSources)) {
        dataSource->notify(event, field);
    }
}

void Table::checkActive() const {
    if (!Active()) {
        throw DatabaseError(m_name, QStringLiteral("Cannot perform this operation on a closed dataset"));
    }
}

void Table::SetActive(bool active) {
    if (active == Active()) {
        return;
    }
    if (active) {
        open();
    } else {
        close();
    }
}

void Table::open() {
    if (!m_database.Connected()) {
        m_database.Open();
    }
    if (!m_database.engine().tableExists(m_tableName)) {
        throw DatabaseError(m_name, QStringLiteral("Table '%1' does not exist").arg(m_tableName));
    }
    // Fields come first: checkIndex looks up its key fields in them, and readRows builds its
    // column list from them.
    m_fields = readFields();
    try {
        m_index = checkIndex(m_indexName);
        if (m_filtered) {
            checkFilter(m_filterText);
        }
        m_rows = readRows();
    } catch (...) {
        // The state is still Inactive here, so fields and index are dropped too and the table
        // stays wholly closed.
        m_fields.clear();
        m_index = nullptr;
        throw;
    }
    m_state = DataSetState::Browse;
    sortRows();
    rebuildView();
    m_pos = m_view.empty() ? -1 : 0;
    m_eof = m_view.empty();
    m_bof = true;
    notify(DataEvent::ActiveChanged);
}

void Table::close() {
    // This needs the fields and the buffer, so it runs before anything is cleared. If the post
    // fails, the exception leaves the table open with the row still being edited.
    CheckBrowseMode();
    m_state = DataSetState::Inactive;
    m_rows.clear();
    m_view.clear();
    m_pos = -1;
    m_eof = true;
    m_bof = true;
    m_index = nullptr;
    m_indexFields.clear();
    m_filterField = -1;
    notify(DataEvent::ActiveChanged);
    // Bound controls let go of their fields on the notification above.
    m_fields.clear();
}

// The declared type decides the kind and the limit: VARCHAR(10) gives text of at most 10
// characters, TIME a time of day, and INTEGER text without a limit. DATETIME does not begin with
// TIME and is text as well.
std::vector<std::unique_ptr<Field>> Table::readFields() {
    static const QRegularExpression width(QStringLiteral("\\(\\s*(\\d+)\\s*\\)"));
    std::vector<std::unique_ptr<Field>> fields;
    const auto columns = m_database.engine().columns(m_tableName);
    for (const auto& column : columns) {
        const QString type = column.declaredType.toUpper();
        const FieldKind kind =
            type.startsWith(QLatin1String("TIME")) ? FieldKind::TimeOfDay : FieldKind::Text;
        int size = 0;
        if (kind == FieldKind::Text && type.contains(QLatin1String("CHAR"))) {
            const auto match = width.match(type);
            size = match.hasMatch() ? match.captured(1).toInt() : 0;
        }
        // The index is the field's place in Row::values and in m_buffer, so fields, columnList and
        // the values read must keep the same order.
        fields.push_back(
            std::make_unique<Field>(*this, static_cast<int>(fields.size()), column.name, kind, size));
    }
    return fields;
}

QString Table::columnList() const {
    QStringList names;
    for (const auto& field : m_fields) {
        names << quoted(field->FieldName());
    }
    return names.join(QStringLiteral(", "));
}

std::vector<Table::Row> Table::readRows() const {
    std::vector<Row> rows;
    // The row id comes first, so column i of the result lands in values[i - 1]. It identifies the
    // row in UPDATE and DELETE and settles ties in the sort order.
    const QString sql = QStringLiteral("SELECT rowid, %1 FROM %2").arg(columnList(), quoted(m_tableName));
    const bool ok = m_database.engine().query(sql, {}, [&](const QVariantList& values) {
        Row row;
        row.rowId = values.at(0).toLongLong();
        row.values.reserve(values.size() - 1);
        for (qsizetype i = 1; i < values.size(); ++i) {
            row.values.push_back(values.at(i).isValid() ? values.at(i).toString() : QString());
        }
        rows.push_back(std::move(row));
    });
    if (!ok) {
        throw DatabaseError(m_name, m_database.engine().lastError());
    }
    return rows;
}

QVariantList Table::boundValues(const std::vector<QString>& values) const {
    QVariantList bound;
    for (const auto& field : m_fields) {
        const QString& value = values.at(field->Index());
        // An empty time is written as NULL. In text fields a null string, which Insert fills the
        // buffer with, becomes an empty one, so that it cannot pass for NULL in columns declared
        // NOT NULL.
        if (field->Kind() == FieldKind::TimeOfDay && value.isEmpty()) {
            bound << QVariant();
        } else {
            bound << QVariant(value.isNull() ? QStringLiteral("") : value);
        }
    }
    return bound;
}

// The index must have a definition, whose key the rows are sorted by, and must also exist in the
// file. An empty name gives null, which means row id order. The key fields are looked up so that a
// missing one throws here, before any sorting.
const StoreSchema::IndexDefinition* Table::checkIndex(const QString& name) const {
    if (name.isEmpty()) {
        return nullptr;
    }
    const StoreSchema::IndexDefinition* definition = StoreSchema::findIndex(m_tableName, name);
    if (!definition || !m_database.engine().indexExists(m_tableName, name)) {
        throw DatabaseError(m_name, QStringLiteral("Index '%1' not found").arg(name));
    }
    for (const auto& part : definition->key) {
        FieldByName(part.field);
    }
    return definition;
}

FilterExpression Table::checkFilter(const QString& text) const {
    FilterExpression expression = FilterExpression::parse(text, m_name);
    // A closed table has no fields to look in, so only the form of the text is checked.
    if (Active() && !expression.admitsAll()) {
        FieldByName(expression.fieldName());
    }
    return expression;
}

bool Table::lessInIndex(const Row& a, const Row& b) const {
    if (m_index) {
        for (size_t i = 0; i < m_index->key.size(); ++i) {
            const auto& part = m_index->key[i];
            const QString& left = a.values[m_indexFields[i]];
            const QString& right = b.values[m_indexFields[i]];
            // A ranked part compares ranks alone. With a rank such as weekdayRank, MON (0) comes
            // before SUN (6), while two codes outside the week both give 7 and leave the decision
            // to the next part.
            if (part.rank) {
                const int leftRank = part.rank(left);
                const int rightRank = part.rank(right);
                if (leftRank != rightRank) {
                    return leftRank < rightRank;
                }
                continue;
            }
            // This goes by character code, not by the collator that filters use. Stored times
            // still fall in order, as 08:15:00 sorts before 13:00:00.
            const int order = left.compare(right);
            if (order != 0) {
                return order < 0;
            }
        }
    }
    // Row ids are unique, so no two rows tie and the result does not depend on std::sort, which
    // may reorder equal elements.
    return a.rowId < b.rowId;
}

void Table::sortRows() {
    // The positions are looked up once per sort, because lessInIndex needs them at each
    // comparison. They stay in step with the key, one for each part, and Post and FindKey use them
    // later.
    m_indexFields.clear();
    if (m_index) {
        for (const auto& part : m_index->key) {
            m_indexFields.push_back(FieldByName(part.field).Index());
        }
    }
    std::sort(m_rows.begin(), m_rows.end(), [this](const Row& a, const Row& b) { return lessInIndex(a, b); });
}

// The view holds positions, not rows: a filter on MON over MON, TUE, MON gives 0 and 2. Any
// insert, erase or sort in m_rows makes it stale, so this has to run again before the cursor is
// used.
void Table::rebuildView() {
    m_view.clear();
    m_filterField = -1;
    const bool filtering = m_filtered && !m_filter.admitsAll();
    if (filtering) {
        m_filterField = FieldByName(m_filter.fieldName()).Index();
    }
    m_view.reserve(m_rows.size());
    for (size_t i = 0; i < m_rows.size(); ++i) {
        if (!filtering || m_filter.admits(m_rows[i].values[m_filterField], m_collator)) {
            m_view.push_back(static_cast<int>(i));
        }
    }
}

const Table::Row* Table::currentRow() const {
    if (m_pos < 0 || m_pos >= static_cast<int>(m_view.size())) {
        return nullptr;
    }
    return &m_rows[m_view[m_pos]];
}

qint64 Table::currentRowId() const {
    const Row* row = currentRow();
    return row ? row->rowId : -1;
}

// Looks for the row by its id, since its position may have changed. If it is gone or filtered out,
// the fallback is clamped to the view: with 5 rows, a fallback of 7 ends at 4.
void Table::placeCursor(std::optional<qint64> rowId, int fallback) {
    const int count = static_cast<int>(m_view.size());
    // The empty case is split off because std::clamp needs a lower bound no greater than the upper
    // one.
    m_pos = count == 0 ? -1 : std::clamp(fallback, 0, count - 1);
    if (rowId) {
        for (int i = 0; i < count; ++i) {
            if (m_rows[m_view[i]].rowId == *rowId) {
                m_pos = i;
                break;
            }
        }
    }
    m_eof = count == 0;
    m_bof = count == 0;
}

QString Table::currentValue(int fieldIndex) const {
    // While a row is edited or inserted, fields read the buffer and so see changes that are not
    // posted yet.
    if (m_state == DataSetState::Edit || m_state == DataSetState::Insert) {
        return m_buffer.at(fieldIndex);
    }
    const Row* row = currentRow();
    return row ? row->values.at(fieldIndex) : QString();
}

void Table::setCurrentValue(Field& field, const QString& value) {
    checkActive();
    if (m_state != DataSetState::Edit && m_state != DataSetState::Insert) {
        throw DatabaseError(m_name, QStringLiteral("Dataset not in edit or insert mode"));
    }
    m_buffer.at(field.Index()) = value;
    // Setting the same value again also counts as a change, so CheckBrowseMode will post the row
    // instead of cancelling it.
    m_modified = true;
    notify(DataEvent::RecordChanged, &field);
}

Field* Table::FindField(const QString& name) const {
    for (const auto& field : m_fields) {
        if (field->FieldName().compare(name, Qt::CaseInsensitive) == 0) {
            return field.get();
        }
    }
    return nullptr;
}

Field& Table::FieldByName(const QString& name) const {
    Field* field = FindField(name);
    if (!field) {
        throw DatabaseError(m_name, QStringLiteral("Field '%1' not found").arg(name));
    }
    return *field;
}

void Table::SetIndexName(const QString& name) {
    if (!Active()) {
        m_indexName = name;
        return;
    }
    // Checked before the pending edit is completed, so an unknown name throws with nothing
    // changed.
    const StoreSchema::IndexDefinition* definition = checkIndex(name);
    CheckBrowseMode();
    // Read after CheckBrowseMode, since a post can make another row current. The same row then
    // stays current in the new order.
    const qint64 rowId = currentRowId();
    m_indexName = name;
    m_index = definition;
    sortRows();
    rebuildView();
    placeCursor(rowId, 0);
    notify(DataEvent::DataSetChanged);
}

void Table::SetFilter(const QString& text) {
    FilterExpression expression = checkFilter(text);
    if (Active()) {
        CheckBrowseMode();
    }
    m_filterText = text;
    m_filter = std::move(expression);
    // With filtering off, the filter is only kept; SetFiltered(true) applies it later.
    if (Active() && m_filtered) {
        rebuildView();
        placeCursor(std::nullopt, 0);
        notify(DataEvent::DataSetChanged);
    }
}

void Table::SetFiltered(bool filtered) {
    if (Active()) {
        if (filtered) {
            // The text may have been set while the table was closed, when its field name could not
            // be checked.
            checkFilter(m_filterText);
        }
        CheckBrowseMode();
    }
    m_filtered = filtered;
    if (Active()) {
        rebuildView();
        placeCursor(std::nullopt, 0);
        notify(DataEvent::DataSetChanged);
    }
}

void Table::First() {
    checkActive();
    CheckBrowseMode();
    m_pos = m_view.empty() ? -1 : 0;
    m_eof = m_view.empty();
    m_bof = true;
    notify(DataEvent::DataSetChanged);
}

void Table::Last() {
    checkActive();
    CheckBrowseMode();
    // An empty view gives -1, the same position that First sets.
    m_pos = static_cast<int>(m_view.size()) - 1;
    m_eof = m_view.empty();
    m_bof = m_view.empty();
    notify(DataEvent::DataSetChanged);
}

void Table::Next() {
    checkActive();
    // A post here may move the edited row within the index order; the step then starts from its
    // new place.
    CheckBrowseMode();
    if (m_pos + 1 < static_cast<int>(m_view.size())) {
        ++m_pos;
        m_eof = false;
        m_bof = false;
        notify(DataEvent::DataSetChanged);
    } else {
        // The cursor stays on the last row and only the flag changes, so controls are not
        // notified. Merely reaching the last row does not set it: that takes one more Next.
        m_eof = true;
    }
}

void Table::Prior() {
    checkActive();
    CheckBrowseMode();
    if (m_pos > 0) {
        --m_pos;
        m_eof = false;
        m_bof = false;
        notify(DataEvent::DataSetChanged);
    } else {
        m_bof = true;
    }
}

int Table::RecordCount() const {
    // A row being inserted is not in m_view yet, but it is shown at m_pos and counted.
    return static_cast<int>(m_view.size()) + (m_state == DataSetState::Insert ? 1 : 0);
}

int Table::RecNo() const {
    return m_pos;
}

void Table::SetRecNo(int recNo) {
    checkActive();
    // The row is found before the pending change is completed, which may reorder the rows.
    int viewPos = recNo;
    if (m_state == DataSetState::Insert) {
        if (recNo == m_pos) {
            return;
        }
        // The new row takes up m_pos and moves the rows from there down by one: with it at 2,
        // record 3 is position 2 of the view.
        viewPos = recNo > m_pos ? recNo - 1 : recNo;
    }
    if (viewPos < 0 || viewPos >= static_cast<int>(m_view.size())) {
        return;
    }
    const qint64 rowId = m_rows[m_view[viewPos]].rowId;
    CheckBrowseMode();
    // Taken after CheckBrowseMode, which has sent its own notification if it posted or cancelled.
    // Another one follows only if the cursor then moves.
    const int before = m_pos;
    placeCursor(rowId, m_pos);
    m_eof = false;
    m_bof = false;
    if (m_pos != before) {
        notify(DataEvent::DataSetChanged);
    }
}

QString Table::DisplayText(int recNo, int fieldIndex) const {
    return m_fields.at(fieldIndex)->textOf(storedValue(recNo, fieldIndex));
}

// Reads any shown row without moving the cursor. The row being edited or inserted comes from the
// buffer, rows below an insert are shifted as in SetRecNo, and a number out of range gives an
// empty text.
QString Table::storedValue(int recNo, int fieldIndex) const {
    const std::vector<QString>* values = nullptr;
    int viewPos = recNo;
    if (m_state == DataSetState::Insert) {
        if (recNo == m_pos) {
            values = &m_buffer;
        } else if (recNo > m_pos) {
            viewPos = recNo - 1;
        }
    } else if (m_state == DataSetState::Edit && recNo == m_pos) {
        values = &m_buffer;
    }
    if (!values) {
        if (viewPos < 0 || viewPos >= static_cast<int>(m_view.size())) {
            return QString();
        }
        values = &m_rows[m_view[viewPos]].values;
    }
    return values->at(fieldIndex);
}

bool Table::FindKey(const QString& value) {
    checkActive();
    CheckBrowseMode();
    if (!m_index) {
        throw DatabaseError(m_name, QStringLiteral("No index currently active"));
    }
    // Only the first field of the index key is compared, exactly and with case. The walk follows
    // the view, so it stops at the first match in index order and cannot find rows the filter
    // hides. Without a match the cursor stays where it is.
    const int keyField = m_indexFields.front();
    for (int i = 0; i < static_cast<int>(m_view.size()); ++i) {
        if (m_rows[m_view[i]].values[keyField] == value) {
            m_pos = i;
            m_eof = false;
            m_bof = false;
            notify(DataEvent::DataSetChanged);
            return true;
        }
    }
    return false;
}

void Table::CheckBrowseMode() {
    if (m_state != DataSetState::Edit && m_state != DataSetState::Insert) {
        return;
    }
    // Controls may still hold typed text, and handing it over is what sets m_modified, so this has
    // to come before the test. A row left unchanged is cancelled without a write, and an untouched
    // insert disappears.
    UpdateRecord();
    if (m_modified) {
        Post();
    } else {
        Cancel();
    }
}

void Table::UpdateRecord() {
    if (m_state != DataSetState::Edit && m_state != DataSetState::Insert) {
        throw DatabaseError(m_name, QStringLiteral("Dataset not in edit or insert mode"));
    }
    notify(DataEvent::UpdateRecord);
}

void Table::Edit() {
    checkActive();
    if (m_state == DataSetState::Edit || m_state == DataSetState::Insert) {
        return;
    }
    // With no row to edit, editing starts a new one.
    if (m_view.empty()) {
        Insert();
        return;
    }
    // Changes go into a copy, so Cancel only has to drop the buffer.
    m_buffer = currentRow()->values;
    m_modified = false;
    m_state = DataSetState::Edit;
    notify(DataEvent::StateChanged);
    // The controls show the row afresh: text they held but had not handed over is dropped.
    notify(DataEvent::RecordChanged);
}

void Table::Insert() {
    checkActive();
    CheckBrowseMode();
    m_buffer.assign(m_fields.size(), QString());
    m_modified = false;
    m_state = DataSetState::Insert;
    // The new row takes the current row's position and pushes that row down by one; in an empty
    // view it gets 0.
    if (m_pos < 0) {
        m_pos = 0;
    }
    m_eof = false;
    m_bof = false;
    notify(DataEvent::StateChanged);
    notify(DataEvent::DataSetChanged);
}

void Table::Cancel() {
    if (m_state != DataSetState::Edit && m_state != DataSetState::Insert) {
        return;
    }
    m_state = DataSetState::Browse;
    m_buffer.clear();
    m_modified = false;
    // An insert into an empty view had put the cursor at 0, where there is no row once the insert
    // is dropped.
    if (m_view.empty()) {
        m_pos = -1;
        m_eof = true;
        m_bof = true;
    }
    notify(DataEvent::StateChanged);
    notify(DataEvent::DataSetChanged);
}

void Table::Post() {
    checkActive();
    if (m_state != DataSetState::Edit && m_state != DataSetState::Insert) {
        throw DatabaseError(m_name, QStringLiteral("Dataset not in edit or insert mode"));
    }
    // Controls hand over their text before the values are bound. If a handler throws, state and
    // buffer are untouched and the user can go on editing.
    UpdateRecord();
    SqlCipherDatabase& engine = m_database.engine();
    // The values follow the order of m_fields, as do the assignments and columnList, so each mark
    // gets its own column. For an update the row id is added last, for the WHERE clause.
    QVariantList values = boundValues(m_buffer);
    qint64 rowId = 0;
    if (m_state == DataSetState::Edit) {
        // Has to be read before the erase below, after which the view no longer matches m_rows.
        rowId = currentRowId();
        QStringList assignments;
        for (const auto& field : m_fields) {
            assignments << quoted(field->FieldName()) + QStringLiteral(" = ?");
        }
        values << QVariant(rowId);
        const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?")
                                .arg(quoted(m_tableName), assignments.join(QStringLiteral(", ")));
        if (!engine.exec(sql, values)) {
            throw DatabaseError(m_name, engine.lastError());
        }
        // The row is taken out and put back further down, because a changed key field may give it
        // another place.
        m_rows.erase(
            std::find_if(m_rows.begin(), m_rows.end(), [&](const Row& r) { return r.rowId == rowId; }));
    } else {
        QStringList marks;
        for (size_t i = 0; i < m_fields.size(); ++i) {
            marks << QStringLiteral("?");
        }
        const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                .arg(quoted(m_tableName), columnList(), marks.join(QStringLiteral(", ")));
        if (!engine.exec(sql, values)) {
            throw DatabaseError(m_name, engine.lastError());
        }
        rowId = engine.lastInsertRowId();
    }
    Row posted{rowId, std::move(m_buffer)};
    // The other rows are in order already, so a binary search finds the place without sorting
    // again.
    const auto place = std::upper_bound(m_rows.begin(), m_rows.end(), posted,
                                        [this](const Row& a, const Row& b) { return lessInIndex(a, b); });
    m_rows.insert(place, std::move(posted));
    m_state = DataSetState::Browse;
    m_buffer.clear();
    m_modified = false;
    rebuildView();
    // If the filter does not admit the posted row, it leaves the view and the cursor keeps its
    // position, now on the following row or on the last one.
    placeCursor(rowId, m_pos);
    notify(DataEvent::StateChanged);
    notify(DataEvent::DataSetChanged);
}

void Table::Delete() {
    checkActive();
    if (m_state == DataSetState::Insert) {
        // A row being inserted is not in the file yet, so dropping the buffer is enough.
        Cancel();
        return;
    }
    if (m_view.empty()) {
        throw DatabaseError(m_name, QStringLiteral("Cannot perform this operation on an empty dataset"));
    }
    const qint64 rowId = currentRowId();
    SqlCipherDatabase& engine = m_database.engine();
    if (!engine.exec(QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(quoted(m_tableName)),
                     {QVariant(rowId)})) {
        throw DatabaseError(m_name, engine.lastError());
    }
    // There is no CheckBrowseMode here: changes to a row about to be deleted are dropped, not
    // posted.
    const bool wasEditing = m_state == DataSetState::Edit;
    m_state = DataSetState::Browse;
    m_buffer.clear();
    m_modified = false;
    m_rows.erase(std::find_if(m_rows.begin(), m_rows.end(), [&](const Row& r) { return r.rowId == rowId; }));
    rebuildView();
    // The position is kept and now holds the next row. After deleting the last of 4 rows, position
    // 3 is clamped to 2.
    placeCursor(std::nullopt, m_pos);
    if (wasEditing) {
        notify(DataEvent::StateChanged);
    }
    notify(DataEvent::DataSetChanged);
}

void Table::Refresh() {
    checkActive();
    CheckBrowseMode();
    const qint64 rowId = currentRowId();
    // If reading fails, readRows throws before the assignment and the old rows stay.
    m_rows = readRows();
    sortRows();
    rebuildView();
    // A row no longer in the file is not found by its id, and the cursor then keeps its position
    // as far as the view reaches.
    placeCursor(rowId, m_pos);
    notify(DataEvent::DataSetChanged);
}

void Table::EmptyTable() {
    checkActive();
    CheckBrowseMode();
    SqlCipherDatabase& engine = m_database.engine();
    // This deletes the whole table's rows, also those the filter hides.
    if (!engine.exec(QStringLiteral("DELETE FROM %1").arg(quoted(m_tableName)))) {
        throw DatabaseError(m_name, engine.lastError());
    }
    m_rows.clear();
    rebuildView();
    placeCursor(std::nullopt, 0);
    notify(DataEvent::DataSetChanged);
}

/*
 * Converts between the text a table stores and the text or date-time that callers use. A field
 * keeps no value itself: reads go to Table::currentValue, which picks the edit buffer or the
 * current row, and writes go through store to Table::setCurrentValue, which refuses them outside
 * edit and insert state.
 */
#include "Field.h"

#include "Database.h"
#include "Errors.h"
#include "Table.h"

namespace {

const QString kStoredTime = QStringLiteral("HH:mm:ss");

ConvertError invalidTime(const QString& text) {
    return ConvertError(QStringLiteral("'%1' is not a valid time").arg(text));
}

} // namespace

Field::Field(Table& table, int index, QString name, FieldKind kind, int size)
    : m_table(table), m_index(index), m_name(std::move(name)), m_kind(kind), m_size(size) {}

QString Field::Value() const {
    return m_table.currentValue(m_index);
}

bool Field::IsNull() const {
    // NULL and empty text count alike here.
    return Value().isEmpty();
}

QString Field::AsString() const {
    return textOf(Value());
}

QString Field::textOf(const QString& value) const {
    if (m_kind != FieldKind::TimeOfDay || value.isEmpty()) {
        return value;
    }
    const QTime time = QTime::fromString(value, kStoredTime);
    // A value written by other means than this program is shown as it is stored.
    return time.isValid() ? m_table.database().formats().longTimeText(time) : value;
}

// A text field is parsed with the process's formats and throws when it holds no time; a time of
// day that cannot be read gives midnight instead.
QDateTime Field::AsDateTime() const {
    const QString value = Value();
    QTime time = QTime::fromString(value, kStoredTime);
    if (m_kind == FieldKind::Text && !value.isEmpty()) {
        const auto parsed = m_table.database().formats().parseTime(value);
        if (!parsed) {
            throw invalidTime(value);
        }
        time = *parsed;
    }
    return QDateTime(zeroDate(), time.isValid() ? time : QTime(0, 0), Qt::UTC);
}

void Field::SetAsString(const QString& text) {
    if (m_kind == FieldKind::TimeOfDay && !text.isEmpty()) {
        const auto time = m_table.database().formats().parseTime(text);
        if (!time) {
            throw invalidTime(text);
        }
        // Rewriting the time in one fixed-width form, such as 09:05:00, lets a plain text
        // comparison put times in order.
        store(time->toString(kStoredTime));
        return;
    }
    // Characters as the file counts them: a character beyond the basic plane is one, not two halves.
    const qsizetype characters = QStringView(text).toUcs4().size();
    // With a size of 10, ten emoji pass, although QString counts them as 20 units.
    if (m_size > 0 && characters > m_size) {
        throw DatabaseError(m_table.Name(), QStringLiteral("Field '%1' holds at most %2 characters, not %3")
                                                .arg(m_name)
                                                .arg(m_size)
                                                .arg(characters));
    }
    store(text);
}

void Field::SetAsDateTime(const QDateTime& value) {
    if (m_kind == FieldKind::TimeOfDay) {
        // Fractions of a second are cut off: 07:30:15.900 is stored as 07:30:15.
        store(value.time().toString(kStoredTime));
    } else {
        SetAsString(m_table.database().formats().longTimeText(value.time()));
    }
}

void Field::store(const QString& value) {
    m_table.setCurrentValue(*this, value);
}

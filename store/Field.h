#pragma once

#include <QDateTime>
#include <QString>

class Table;

enum class FieldKind { Text, TimeOfDay };

// One field of a table, read and written in the table's current row.
class Field {
public:
    Field(Table& table, int index, QString name, FieldKind kind, int size);

    const QString& FieldName() const { return m_name; }
    FieldKind Kind() const { return m_kind; }
    // The most characters the field holds; 0 when it has no limit.
    int Size() const { return m_size; }
    int Index() const { return m_index; }
    Table& DataSet() const { return m_table; }

    // A time of day reads in the long time format; an empty field reads "".
    QString AsString() const;
    // The text a stored value of this field reads as.
    QString textOf(const QString& value) const;
    // A time of day as a date-time on day 0; an empty field is 0, that is midnight.
    QDateTime AsDateTime() const;
    bool IsNull() const;

    // Only in edit or insert state. A time of day is read with the process's formats.
    void SetAsString(const QString& text);
    void SetAsDateTime(const QDateTime& value);

    // The stored text: a time of day as "HH:MM:SS".
    QString Value() const;

    // Day 0 of date-time values.
    static QDate zeroDate() { return QDate(1899, 12, 30); }

private:
    void store(const QString& value);

    Table& m_table;
    int m_index;
    QString m_name;
    FieldKind m_kind;
    int m_size;
};

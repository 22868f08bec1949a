#pragma once

#include "DataSetState.h"
#include "Field.h"
#include "FilterExpression.h"
#include "StoreSchema.h"

#include <QCollator>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class Database;
class DataSource;

// A table of the store with a cursor over the rows that its filter admits, in the order of its index.
// The rows are read once when the table opens and are written through at every post.
class Table {
public:
    Table(Database& database, QString name, QString tableName);
    ~Table();
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;

    const QString& Name() const { return m_name; }
    const QString& TableName() const { return m_tableName; }
    Database& database() const { return m_database; }

    bool Active() const { return m_state != DataSetState::Inactive; }
    void SetActive(bool active);
    void Open() { SetActive(true); }
    void Close() { SetActive(false); }

    const QString& IndexName() const { return m_indexName; }
    void SetIndexName(const QString& name);

    const QString& Filter() const { return m_filterText; }
    void SetFilter(const QString& text);
    bool Filtered() const { return m_filtered; }
    void SetFiltered(bool filtered);

    void First();
    void Last();
    void Next();
    void Prior();
    bool Eof() const { return m_eof; }
    bool Bof() const { return m_bof; }
    bool IsEmpty() const { return m_view.empty() && m_state != DataSetState::Insert; }

    // The admitted rows, with the row being inserted among them.
    int RecordCount() const;
    // Position of the current row among them, from 0; -1 when there is none.
    int RecNo() const;
    // Makes the row at that position current, completing a pending change first.
    void SetRecNo(int recNo);
    // The display text of a field in the admitted row at that position.
    QString DisplayText(int recNo, int fieldIndex) const;
    // The stored text of a field in the admitted row at that position, as the file holds it.
    QString storedValue(int recNo, int fieldIndex) const;

    bool FindKey(const QString& value);

    DataSetState State() const { return m_state; }
    bool Modified() const { return m_modified; }
    void Edit();
    void Insert();
    void Delete();
    void Cancel();
    void Refresh();
    void Post();
    // Deletes every row of the table.
    void EmptyTable();
    // The rule before every move: post a changed row, cancel an unchanged one.
    void CheckBrowseMode();
    // Asks the bound controls to hand their changed text to the row.
    void UpdateRecord();

    Field& FieldByName(const QString& name) const;
    Field* FindField(const QString& name) const;
    const std::vector<std::unique_ptr<Field>>& Fields() const { return m_fields; }

    void attach(DataSource* dataSource);
    void detach(DataSource* dataSource);

private:
    friend class Field;
    struct Row {
        qint64 rowId = 0;
        std::vector<QString> values;
    };

    QString currentValue(int fieldIndex) const;
    void setCurrentValue(Field& field, const QString& value);

    void checkActive() const;
    void open();
    void close();
    std::vector<Row> readRows() const;
    std::vector<std::unique_ptr<Field>> readFields();
    const StoreSchema::IndexDefinition* checkIndex(const QString& name) const;
    FilterExpression checkFilter(const QString& text) const;
    void sortRows();
    void rebuildView();
    bool lessInIndex(const Row& a, const Row& b) const;
    // Puts the cursor on the row with that id if admitted, else at the given view position.
    void placeCursor(std::optional<qint64> rowId, int fallback);
    qint64 currentRowId() const;
    const Row* currentRow() const;
    QVariantList boundValues(const std::vector<QString>& values) const;
    QString columnList() const;
    void notify(DataEvent event, Field* field = nullptr);

    Database& m_database;
    QString m_name;
    QString m_tableName;
    DataSetState m_state = DataSetState::Inactive;

    QString m_indexName;
    const StoreSchema::IndexDefinition* m_index = nullptr;
    std::vector<int> m_indexFields; // field positions of the index key

    QString m_filterText;
    FilterExpression m_filter;
    int m_filterField = -1;
    bool m_filtered = false;
    QCollator m_collator;

    std::vector<std::unique_ptr<Field>> m_fields;
    std::vector<Row> m_rows; // every row, in index order
    std::vector<int> m_view; // positions in m_rows of the admitted rows
    int m_pos = -1;          // position in m_view of the current row
    bool m_eof = true;
    bool m_bof = true;

    std::vector<QString> m_buffer; // the row being edited or inserted
    bool m_modified = false;

    std::vector<DataSource*> m_dataSources;
};

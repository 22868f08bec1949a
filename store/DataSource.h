#pragma once

#include "DataSetState.h"

#include <QString>

#include <vector>

class DataLink;
class Field;
class Table;

// The hub between a table and the controls bound to it.
class DataSource {
public:
    DataSource(QString name, Table* dataSet);
    ~DataSource();
    DataSource(const DataSource&) = delete;
    DataSource& operator=(const DataSource&) = delete;

    const QString& Name() const { return m_name; }
    Table* DataSet() const { return m_dataSet; }
    DataSetState State() const;

    bool AutoEdit() const { return m_autoEdit; }
    void SetAutoEdit(bool autoEdit) { m_autoEdit = autoEdit; }
    // Puts a browsed row into edit state when automatic edit is on, as typing into a control does.
    void Edit();

    void notify(DataEvent event, Field* field);

private:
    friend class DataLink;
    void addLink(DataLink* link);
    void removeLink(DataLink* link);

    QString m_name;
    Table* m_dataSet;
    bool m_autoEdit = true;
    std::vector<DataLink*> m_links;
};

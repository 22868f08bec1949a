#pragma once

class DataSource;
class Field;

// A control's connection to a data source; it hears every event of the table behind it.
// Handlers may throw: an error in UpdateRecord stops the post, and the row stays as it was.
class DataLink {
public:
    virtual ~DataLink();
    DataLink() = default;
    DataLink(const DataLink&) = delete;
    DataLink& operator=(const DataLink&) = delete;

    DataSource* dataSource() const { return m_dataSource; }
    void setDataSource(DataSource* dataSource);

    virtual void activeChanged() {}
    virtual void dataSetChanged() {}
    virtual void recordChanged(Field* /*field*/) {}
    virtual void editingChanged() {}
    virtual void updateData() {}

private:
    DataSource* m_dataSource = nullptr;
};

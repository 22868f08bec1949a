#pragma once

#include "FieldDataLink.h"

#include <QLineEdit>

class DataSource;

// An edit that shows one field of its data source's current row and follows the cursor.
class DBEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit DBEdit(QWidget* parent = nullptr);

    void setDataSource(DataSource* dataSource);
    void setDataField(const QString& fieldName);
    const QString& dataField() const { return m_link.fieldName(); }

private:
    void showField();

    FieldDataLink m_link;
};

#pragma once

#include "DataLink.h"

#include <QString>

#include <functional>

class Field;

// A control's binding to one field of the current row: it calls back whenever what the field
// shows may have changed (the table opened or closed, the cursor moved, the field was set).
class FieldDataLink : public DataLink {
public:
    explicit FieldDataLink(std::function<void()> changed) : m_changed(std::move(changed)) {}

    const QString& fieldName() const { return m_fieldName; }
    void setFieldName(const QString& name);

    // The bound field while its table is open; null otherwise.
    Field* field() const;
    // The field's display text in the current row; empty without a table or a row.
    QString displayText() const;

    void activeChanged() override;
    void dataSetChanged() override;
    void recordChanged(Field* field) override;

private:
    std::function<void()> m_changed;
    QString m_fieldName;
};

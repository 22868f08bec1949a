#include "FieldDataLink.h"

#include "DataSource.h"
#include "Field.h"
#include "Table.h"

void FieldDataLink::setFieldName(const QString& name) {
    m_fieldName = name;
    m_changed();
}

Field* FieldDataLink::field() const {
    const DataSource* source = dataSource();
    if (!source || !source->DataSet() || !source->DataSet()->Active()) {
        return nullptr;
    }
    return source->DataSet()->FindField(m_fieldName);
}

QString FieldDataLink::displayText() const {
    const Field* bound = field();
    if (!bound || bound->DataSet().IsEmpty()) {
        return QString();
    }
    return bound->AsString();
}

void FieldDataLink::activeChanged() {
    m_changed();
}

void FieldDataLink::dataSetChanged() {
    m_changed();
}

void FieldDataLink::recordChanged(Field* changedField) {
    if (!changedField || changedField == field()) {
        m_changed();
    }
}

/*
 * Carries a field's value to a control and the control's changes back. Notifications end in
 * reset(), which runs the display callback and drops the modified mark. updateRecord() goes the
 * other way through updateData(), which calls the write callback only while that mark is set.
 */
#include "FieldDataLink.h"

#include "DataSource.h"
#include "Field.h"
#include "HandlerGuard.h"
#include "Table.h"

void FieldDataLink::setFieldName(const QString& name) {
    m_fieldName = name;
    reset();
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

bool FieldDataLink::editing() const {
    const DataSource* source = dataSource();
    if (!source) {
        return false;
    }
    const DataSetState state = source->State();
    return state == DataSetState::Edit || state == DataSetState::Insert;
}

bool FieldDataLink::edit() {
    if (!field()) {
        return false;
    }
    if (!editing()) {
        guarded([this] { dataSource()->Edit(); });
    }
    // The state is asked again because Edit() may have thrown inside guarded(), which reports the
    // error and carries on.
    return editing();
}

void FieldDataLink::reset() {
    if (m_dataChange) {
        m_dataChange();
    }
    // Cleared after the callback, because showing the value can itself mark the link modified, as
    // DBEdit's textChanged does.
    m_modified = false;
}

void FieldDataLink::updateRecord() {
    updateData();
}

bool FieldDataLink::handOver(const std::function<void()>& keepFocus) {
    try {
        updateRecord();
        return true;
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        // The control takes the focus back before the error is reported.
        keepFocus();
        report(error);
        return false;
    }
}

bool FieldDataLink::guarded(const std::function<void()>& action) const {
    try {
        action();
        return true;
    } catch (...) {
        report(std::current_exception());
        return false;
    }
}

void FieldDataLink::report(std::exception_ptr error) const {
    if (m_guard) {
        (*m_guard)([error] { std::rethrow_exception(error); });
    }
}

void FieldDataLink::activeChanged() {
    reset();
}

void FieldDataLink::dataSetChanged() {
    reset();
}

void FieldDataLink::recordChanged(Field* changedField) {
    // A null field means no single field is named, so the link resets whatever it is bound to.
    if (!changedField || changedField == field()) {
        reset();
    }
}

void FieldDataLink::updateData() {
    if (!m_modified) {
        return;
    }
    if (field() && m_updateData) {
        m_updateData();
    }
    // Not reached when the callback throws, so the change stays marked and the next hand-over
    // tries it again.
    m_modified = false;
}

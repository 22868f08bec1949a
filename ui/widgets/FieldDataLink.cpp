/*
 * Carries values between one field and a control through two callbacks, with m_modified telling
 * whether the control holds something unwritten. Notifications from the data source run reset(),
 * which shows the field and drops the change. Leaving the control runs handOver(), which goes
 * through updateRecord() to updateData() and writes only a modified control. Errors from actions
 * pass through the guard.
 */
#include "FieldDataLink.h"

#include "DataSource.h"
#include "Field.h"
#include "HandlerGuard.h"
#include "Table.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QScopedValueRollback>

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
    // The state is read again, because the source may have failed or declined to enter edit state.
    return editing();
}

void FieldDataLink::reset() {
    if (m_dataChange) {
        m_dataChange();
    }
    // Cleared after the callback, so a change marked while showing the value does not survive.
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
        // The error is held until the focus is back in the control, and only then shown.
        const std::exception_ptr error = std::current_exception();
        keepFocus();
        report(error);
        return false;
    }
}

bool FieldDataLink::guarded(const std::function<void()>& action) const {
    return runGuarded(m_guard, action);
}

void FieldDataLink::report(std::exception_ptr error) const {
    runGuarded(m_guard, [error] { std::rethrow_exception(error); });
}

bool FieldDataLink::keyPress(QKeyEvent* event, QLineEdit* editor, bool changesRow) {
    if (DataControlKeys::swallowedBy(m_onKeyPress, event)) {
        event->accept();
        return true;
    }
    if (event->key() == Qt::Key_Escape) {
        reset();
        editor->selectAll();
        event->accept();
        return true;
    }
    if (changesRow && !edit()) {
        event->accept();
        return true;
    }
    return false;
}

void FieldDataLink::editedOtherwise(QLineEdit* editor) {
    if (editing()) {
        return;
    }
    // Entering edit state can make the link show the field's old value over the editor's text, so
    // the new text is copied first and put back.
    const QString typed = editor->text();
    if (edit()) {
        editor->setText(typed);
    } else {
        reset();
    }
}

void FieldDataLink::focusLeft(Qt::FocusReason reason, QWidget* control, QLineEdit* editor) {
    if (!withinWindow(reason)) {
        return;
    }
    handOver([&] {
        editor->selectAll();
        // The flag is raised only while setFocus() runs, letting the control tell this return of
        // focus from an ordinary one.
        const QScopedValueRollback refocusing(m_refocusing, true);
        control->setFocus(Qt::OtherFocusReason);
    });
}

void FieldDataLink::activeChanged() {
    reset();
}

void FieldDataLink::dataSetChanged() {
    reset();
}

void FieldDataLink::recordChanged(Field* changedField) {
    // A null field means that more than one may have changed, so the value is shown again.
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
    // Not reached when the callback throws, so a refused change stays marked and can be handed
    // over again.
    m_modified = false;
}

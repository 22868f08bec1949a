#pragma once

#include "DataControlKeys.h"
#include "DataLink.h"

#include <QString>

#include <exception>
#include <functional>

class Field;
class HandlerGuard;
class QKeyEvent;
class QLineEdit;
class QWidget;

// A control's binding to one field of the current row, with the editing cycle the data-aware
// controls share: typing starts edit state, a changed control hands its text over when the focus
// leaves it or the row is written, and every new row or state shows the field's value afresh.
class FieldDataLink : public DataLink {
public:
    // dataChange shows the field's value in the control; updateData writes the control's text
    // into the field, and may throw when the store refuses it.
    explicit FieldDataLink(std::function<void()> dataChange, std::function<void()> updateData = {})
        : m_dataChange(std::move(dataChange)), m_updateData(std::move(updateData)) {}

    const QString& fieldName() const { return m_fieldName; }
    void setFieldName(const QString& name);
    // Where the control's errors are shown; without it they are dropped.
    void setGuard(const HandlerGuard* guard) { m_guard = guard; }

    // The bound field while its table is open; null otherwise.
    Field* field() const;
    // The field's display text in the current row; empty without a table or a row.
    QString displayText() const;

    // True while the row is in edit or insert state.
    bool editing() const;
    // Puts the row into edit state as typing does; false when it cannot be edited, and the
    // keystroke that asked is dropped. An error of the store is shown.
    bool edit();
    bool modified() const { return m_modified; }
    // The control's text differs from the field's now: typed, or put in by the program.
    void setModified() { m_modified = true; }
    // Shows the field's value again and forgets the control's change.
    void reset();
    // Hands a changed text to the field now. Throws when the store refuses; the change is kept.
    void updateRecord();
    // The focus is leaving the control: hands its change over; when the store refuses, runs
    // keepFocus and then shows the error. False when refused.
    bool handOver(const std::function<void()>& keepFocus);

    // Runs an action of the control with its errors shown; false when it failed.
    bool guarded(const std::function<void()>& action) const;

    // The cycle of a control whose text is edited in a line edit.
    void setOnKeyPress(DataControlKeys::KeyPressHandler handler) { m_onKeyPress = std::move(handler); }
    // The key handler, Escape, and edit state before a key that changes the row (changesRow);
    // true when the key was dealt with here and goes no further.
    bool keyPress(QKeyEvent* event, QLineEdit* editor, bool changesRow);
    // A change by the mouse (a middle-click paste, a drop) starts edit state as a key does.
    void editedOtherwise(QLineEdit* editor);
    // The focus has left the control for the reason given: hands its change over, and on a
    // refusal selects the editor's text and gives the control the focus back.
    void focusLeft(Qt::FocusReason reason, QWidget* control, QLineEdit* editor);
    // True while a refused hand-over gives the control the focus back.
    bool refocusing() const { return m_refocusing; }
    // False when another window or a menu took or gave back the focus: no control was left or entered.
    static bool withinWindow(Qt::FocusReason reason) {
        return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
    }

    void activeChanged() override;
    void dataSetChanged() override;
    void recordChanged(Field* field) override;
    void updateData() override;

private:
    void report(std::exception_ptr error) const;

    std::function<void()> m_dataChange;
    std::function<void()> m_updateData;
    const HandlerGuard* m_guard = nullptr;
    DataControlKeys::KeyPressHandler m_onKeyPress;
    QString m_fieldName;
    bool m_modified = false;
    bool m_refocusing = false;
};

#include "DBEdit.h"

#include "Field.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QScopedValueRollback>

DBEdit::DBEdit(QWidget* parent)
    : QLineEdit(parent), m_link([this] { showField(); }, [this] { m_link.field()->SetAsString(text()); }) {
    // Text put in by the program counts as a change too, until the field's value is shown again.
    connect(this, &QLineEdit::textChanged, this, [this] { m_link.setModified(); });
    connect(this, &QLineEdit::textEdited, this, [this] { changedOtherwise(); });
}

void DBEdit::setDataSource(DataSource* dataSource) {
    m_link.setDataSource(dataSource);
    m_link.reset();
}

void DBEdit::setDataField(const QString& fieldName) {
    m_link.setFieldName(fieldName);
}

void DBEdit::showField() {
    const QString text = m_link.displayText();
    if (text != this->text()) {
        setText(text);
        // A long text shows from its beginning, not from where the cursor ended.
        setCursorPosition(0);
    }
}

void DBEdit::focusInEvent(QFocusEvent* event) {
    // The focus coming back from another window, a menu or a refused hand-over is no entering.
    const Qt::FocusReason reason = event->reason();
    if (!m_refocusing && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
        Q_EMIT entered();
    }
    QLineEdit::focusInEvent(event);
}

void DBEdit::keyPressEvent(QKeyEvent* event) {
    if (DataControlKeys::swallowedBy(m_onKeyPress, event)) {
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        m_link.reset();
        selectAll();
        event->accept();
        return;
    }
    if (!isReadOnly() && DataControlKeys::changesText(event) && !m_link.edit()) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

// A change by the mouse (a middle-click paste, a drop) starts edit state as a key does.
void DBEdit::changedOtherwise() {
    if (m_link.editing()) {
        return;
    }
    const QString typed = text();
    if (m_link.edit()) {
        setText(typed);
    } else {
        m_link.reset();
    }
}

void DBEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // Another window or a menu taking the focus is not leaving the control.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason) {
        return;
    }
    m_link.handOver([this] {
        selectAll();
        const QScopedValueRollback refocusing(m_refocusing, true);
        setFocus(Qt::OtherFocusReason);
    });
}

#include "DBEdit.h"

#include "Field.h"

#include <QFocusEvent>
#include <QKeyEvent>

DBEdit::DBEdit(QWidget* parent)
    : QLineEdit(parent), m_link([this] { showField(); }, [this] { m_link.field()->SetAsString(text()); }) {
    // Text put in by the program counts as a change too, until the field's value is shown again.
    connect(this, &QLineEdit::textChanged, this, [this] { m_link.setModified(); });
    connect(this, &QLineEdit::textEdited, this, [this] { m_link.editedOtherwise(this); });
}

void DBEdit::setDataSource(DataSource* dataSource) {
    m_link.setDataSource(dataSource);
    m_link.reset();
}

void DBEdit::setDataField(const QString& fieldName) {
    m_link.setFieldName(fieldName);
}

bool DBEdit::putText(const QString& text) {
    if (text == this->text()) {
        return true;
    }
    if (!m_link.edit()) {
        return false;
    }
    setText(text);
    return true;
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
    if (!m_link.refocusing() && FieldDataLink::withinWindow(event->reason())) {
        Q_EMIT entered();
    }
    QLineEdit::focusInEvent(event);
}

void DBEdit::keyPressEvent(QKeyEvent* event) {
    if (!m_link.keyPress(event, this, !isReadOnly() && DataControlKeys::changesText(event))) {
        QLineEdit::keyPressEvent(event);
    }
}

void DBEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    m_link.focusLeft(event->reason(), this, this);
}

/*
 * Ties an editable combo box to a field through m_link: showField brings the field's text into the
 * box, and the link's second callback hands the box's text back. Opening the list, turning the
 * wheel and pressing keys first go through the link, which decides whether the text may change.
 */
#include "DBComboBox.h"

#include "Field.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWheelEvent>

DBComboBox::DBComboBox(QWidget* parent)
    : QComboBox(parent),
      m_link([this] { showField(); }, [this] { m_link.field()->SetAsString(currentText()); }) {
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    // Completing a typed text from the items would store what was not typed.
    setCompleter(nullptr);
    connect(this, &QComboBox::editTextChanged, this, [this] { m_link.setModified(); });
    connect(lineEdit(), &QLineEdit::textEdited, this, [this] { m_link.editedOtherwise(lineEdit()); });
}

void DBComboBox::setDataSource(DataSource* dataSource) {
    m_link.setDataSource(dataSource);
    m_link.reset();
}

void DBComboBox::setDataField(const QString& fieldName) {
    m_link.setFieldName(fieldName);
}

void DBComboBox::showField() {
    const QString text = m_link.displayText();
    // A text that is no item gives -1. With items A and B and the field holding C, the index drops
    // to -1, which empties the box, and setEditText then puts C in. The second test also restores
    // the text when the index already matched but something else was typed.
    const int item = findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (item != currentIndex()) {
        setCurrentIndex(item);
    }
    if (currentText() != text) {
        setEditText(text);
    }
}

void DBComboBox::showPopup() {
    if (m_link.edit()) {
        QComboBox::showPopup();
    }
}

void DBComboBox::keyPressEvent(QKeyEvent* event) {
    // These keys carry no text but pick another item, so they count as changes.
    const bool choosesItem = event->key() == Qt::Key_Up || event->key() == Qt::Key_Down ||
                             event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown;
    if (!m_link.keyPress(event, lineEdit(), choosesItem || DataControlKeys::changesText(event))) {
        QComboBox::keyPressEvent(event);
    }
}

// The wheel chooses an item only in the focused box, and as a choice from the list does.
void DBComboBox::wheelEvent(QWheelEvent* event) {
    // The focus is tested first, so that scrolling over an unfocused box does not start an edit.
    if (!hasFocus() || !m_link.edit()) {
        event->ignore();
        return;
    }
    QComboBox::wheelEvent(event);
}

void DBComboBox::focusOutEvent(QFocusEvent* event) {
    QComboBox::focusOutEvent(event);
    m_link.focusLeft(event->reason(), this, lineEdit());
}

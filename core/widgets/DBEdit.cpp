#include "DBEdit.h"

DBEdit::DBEdit(QWidget* parent) : QLineEdit(parent), m_link([this] { showField(); }) {}

void DBEdit::setDataSource(DataSource* dataSource) {
    m_link.setDataSource(dataSource);
    showField();
}

void DBEdit::setDataField(const QString& fieldName) {
    m_link.setFieldName(fieldName);
}

void DBEdit::showField() {
    const QString text = m_link.displayText();
    if (text != this->text()) {
        setText(text);
    }
}

#pragma once

#include "FieldDataLink.h"

#include <QLineEdit>

class DataSource;
class HandlerGuard;

// An edit bound to one field of its data source's current row, with the shared editing cycle.
class DBEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit DBEdit(QWidget* parent = nullptr);

    void setDataSource(DataSource* dataSource);
    void setDataField(const QString& fieldName);
    const QString& dataField() const { return m_link.fieldName(); }
    void setGuard(const HandlerGuard& guard) { m_link.setGuard(&guard); }
    void setOnKeyPress(DataControlKeys::KeyPressHandler handler) { m_link.setOnKeyPress(std::move(handler)); }
    // Text the program puts in starts edit state as typing does; when the row cannot be edited, the text
    // stays as it was and the result is false.
    bool putText(const QString& text);
    // True while the text differs from the field's and has not been handed over.
    bool modified() const { return m_link.modified(); }

Q_SIGNALS:
    // The control has received the focus; its text may still be replaced before it is selected.
    void entered();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void showField();

    FieldDataLink m_link;
};

#pragma once

#include "FieldDataLink.h"

#include <QComboBox>

class DataSource;
class HandlerGuard;

// A combo box with free text and a list, bound to one field of the current row; the text is
// stored as typed, whether or not it is one of the items.
class DBComboBox : public QComboBox {
    Q_OBJECT

public:
    explicit DBComboBox(QWidget* parent = nullptr);

    void setDataSource(DataSource* dataSource);
    void setDataField(const QString& fieldName);
    const QString& dataField() const { return m_link.fieldName(); }
    void setGuard(const HandlerGuard& guard) { m_link.setGuard(&guard); }
    void setOnKeyPress(DataControlKeys::KeyPressHandler handler) { m_link.setOnKeyPress(std::move(handler)); }
    bool modified() const { return m_link.modified(); }

    // Opening the list starts edit state, so that a choice from it reaches the row.
    void showPopup() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void showField();

    FieldDataLink m_link;
};

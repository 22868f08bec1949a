#pragma once

#include <QComboBox>

#include <functional>

// An editable combo box of the editing form whose list and wheel change the row only once the form
// allows it; typed codes are taken as typed, never completed from the list.
class FormComboBox : public QComboBox {
    Q_OBJECT

public:
    explicit FormComboBox(QWidget* parent = nullptr);

    // Asked before the list opens or the wheel chooses; false leaves the box as it is.
    void setMayChange(std::function<bool()> mayChange) { m_mayChange = std::move(mayChange); }

    void showPopup() override;

protected:
    // The wheel over a box without the focus is the form's scrolling, not a choice.
    void wheelEvent(QWheelEvent* event) override;

private:
    bool mayChange() const { return !m_mayChange || m_mayChange(); }

    std::function<bool()> m_mayChange;
};

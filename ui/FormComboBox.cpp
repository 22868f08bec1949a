#include "FormComboBox.h"

#include <QWheelEvent>

FormComboBox::FormComboBox(QWidget* parent) : QComboBox(parent) {
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    // Completing a typed text from the items would store what was not typed.
    setCompleter(nullptr);
}

void FormComboBox::showPopup() {
    if (mayChange()) {
        QComboBox::showPopup();
    }
}

void FormComboBox::wheelEvent(QWheelEvent* event) {
    if (!hasFocus() || !mayChange()) {
        event->ignore();
        return;
    }
    QComboBox::wheelEvent(event);
}

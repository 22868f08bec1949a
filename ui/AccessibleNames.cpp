#include "AccessibleNames.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

void nameComboLinesByTheirCaptions(QWidget& window) {
    for (const QLabel* caption : window.findChildren<QLabel*>()) {
        auto* box = qobject_cast<QComboBox*>(caption->buddy());
        if (box && box->lineEdit() && box->lineEdit()->accessibleName().isEmpty()) {
            QString name = caption->text();
            box->lineEdit()->setAccessibleName(name.remove(QLatin1Char('&')).trimmed());
        }
    }
    for (QComboBox* box : window.findChildren<QComboBox*>()) {
        if (box->lineEdit() && box->lineEdit()->accessibleName().isEmpty()) {
            box->lineEdit()->setAccessibleName(box->accessibleName());
        }
    }
}

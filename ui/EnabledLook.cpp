#include "EnabledLook.h"

#include <QWidget>

void drawAsEnabled(QWidget& widget, std::initializer_list<QPalette::ColorRole> roles) {
    QPalette colours = widget.palette();
    for (const QPalette::ColorRole role : roles) {
        colours.setBrush(QPalette::Disabled, role, colours.brush(QPalette::Active, role));
    }
    widget.setPalette(colours);
}

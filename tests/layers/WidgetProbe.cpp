// Compiled against one layer's libraries: only the layers with windows may reach a widget.
#include <QWidget>

int widgetProbe() {
    return QWidget().isVisible() ? 1 : 0;
}

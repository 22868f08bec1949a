#pragma once

class QWidget;

// The line inside each editable combo box of the window takes the name of the caption that labels the box:
// a screen reader on Linux announces a combo box by its text, and its line on its own would be nameless.
void nameComboLinesByTheirCaptions(QWidget& window);

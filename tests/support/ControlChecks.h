#pragma once

#include <QRect>

#include <initializer_list>

class QWidget;

// A control of a designed form: its object name, its caption, and its place. A place without a size
// checks only the top left corner, for controls that take the size of their text.
struct PlacedControl {
    const char* name;
    const char* text;
    QRect place;
};

// Each control is a child of the parent of that name, at its place, with its caption (labels and
// buttons always; text boxes when the caption is not empty).
void expectPlaced(const QWidget& window, const char* parentName,
                  std::initializer_list<PlacedControl> controls);

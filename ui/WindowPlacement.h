#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

// The window manager's frame around a top-level window; none until the window is mapped and framed.
QMargins frameMargins(const QWidget& window);

// Puts a top-level window with its frame's top-left corner at framePos and its inside at clientSize,
// both kept within the available area of the screen: moved where it would stand out, and made smaller
// where it is larger than the area.
void placeInside(QWidget& window, QPoint framePos, QSize clientSize);

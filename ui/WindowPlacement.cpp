/*
 * Fits a top-level window, frame included, into the available area of the screen under its
 * intended corner. The size is cut before the position is clamped, because the room to move
 * depends on the final size.
 */
#include "WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

QMargins frameMargins(const QWidget& window) {
    const QRect frame = window.frameGeometry();
    const QRect inside = window.geometry();
    // QRect::right() is the last pixel inside, but the difference of two cancels that: 117 - 113
    // gives a margin of 4.
    return QMargins(inside.left() - frame.left(), inside.top() - frame.top(), frame.right() - inside.right(),
                    frame.bottom() - inside.bottom());
}

namespace {

// The available area (the screen less its panels) of the screen holding that point, or the primary one.
QRect availableArea(QPoint at) {
    const QScreen* screen = QGuiApplication::screenAt(at);
    if (!screen) {
        screen = QGuiApplication::primaryScreen();
    }
    return screen ? screen->availableGeometry() : QRect();
}

} // namespace

void placeInside(QWidget& window, QPoint framePos, QSize clientSize) {
    const QRect area = availableArea(framePos);
    if (area.isEmpty()) {
        window.resize(clientSize);
        window.move(framePos);
        return;
    }
    const QMargins frame = frameMargins(window);
    const QSize room = area.size().shrunkBy(frame);
    const QSize size = clientSize.boundedTo(room);
    const int frameWidth = size.width() + frame.left() + frame.right();
    const int frameHeight = size.height() + frame.top() + frame.bottom();
    // Since size is bounded by room, frameWidth never exceeds the area's width, so the upper limit
    // stays at or above the lower one, as std::clamp requires. In an area 1920 wide starting at 0,
    // a frame of 808 gets a left edge of 1112 at most.
    const QPoint place(std::clamp(framePos.x(), area.left(), area.right() + 1 - frameWidth),
                       std::clamp(framePos.y(), area.top(), area.bottom() + 1 - frameHeight));
    window.resize(size);
    window.move(place);
}

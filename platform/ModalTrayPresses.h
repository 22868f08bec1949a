#pragma once

#include <QSystemTrayIcon>
#include <QWindow>

#include <functional>
#include <memory>

// Where a modal window blocks input to the tray icon's own window (X11), the presses the toolkit drops
// are read here and reported as the icon's activations. Elsewhere nothing is needed.
class ModalTrayPresses {
public:
    // The icon whose window that is, or nullptr.
    using IconOfWindow = std::function<QSystemTrayIcon*(WId window)>;

    virtual ~ModalTrayPresses() = default;

    // This system's reader, installed in the application until it is destroyed; nullptr where none is
    // needed or the display cannot tell.
    static std::unique_ptr<ModalTrayPresses> install(IconOfWindow iconOfWindow);
};

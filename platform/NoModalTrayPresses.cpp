#include "ModalTrayPresses.h"

// The tray icon takes clicks while a modal window is open without help here.
std::unique_ptr<ModalTrayPresses> ModalTrayPresses::install(IconOfWindow) {
    return nullptr;
}

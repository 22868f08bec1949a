#include "ModalTrayPresses.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QGuiApplication>

#include <xcb/xcb.h>
#include <xcb/xinput.h>

namespace {

// On X11 the icon is a window of the program embedded in the tray, and a modal window blocks input to
// it as to any other; Qt still receives the presses as XInput 2 events.
class XcbModalTrayPresses : public ModalTrayPresses, public QAbstractNativeEventFilter {
public:
    XcbModalTrayPresses(IconOfWindow iconOfWindow, int xinputOpcode)
        : m_iconOfWindow(std::move(iconOfWindow)), m_xinputOpcode(xinputOpcode) {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~XcbModalTrayPresses() override {
        if (QCoreApplication::instance()) {
            QCoreApplication::instance()->removeNativeEventFilter(this);
        }
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (eventType != "xcb_generic_event_t") {
            return false;
        }
        const auto* event = static_cast<const xcb_ge_generic_event_t*>(message);
        if ((event->response_type & 0x7f) != XCB_GE_GENERIC || event->extension != m_xinputOpcode ||
            event->event_type != XCB_INPUT_BUTTON_PRESS || !QApplication::activeModalWidget()) {
            return false;
        }
        const auto* press = static_cast<const xcb_input_button_press_event_t*>(message);
        // A press comes from the physical device and again from the master pointer; the master's counts.
        if (press->deviceid == press->sourceid) {
            return false;
        }
        QSystemTrayIcon* icon = m_iconOfWindow(press->event);
        if (!icon) {
            return false;
        }
        switch (press->detail) {
        case 1:
            Q_EMIT icon->activated(QSystemTrayIcon::Trigger);
            return true;
        case 2:
            Q_EMIT icon->activated(QSystemTrayIcon::MiddleClick);
            return true;
        case 3:
            Q_EMIT icon->activated(QSystemTrayIcon::Context);
            return true;
        default:
            return false;
        }
    }

private:
    IconOfWindow m_iconOfWindow;
    int m_xinputOpcode;
};

} // namespace

std::unique_ptr<ModalTrayPresses> ModalTrayPresses::install(IconOfWindow iconOfWindow) {
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    // The offscreen platform answers as an X11 application too, with no connection.
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection) {
        return nullptr;
    }
    const xcb_query_extension_reply_t* xinput = xcb_get_extension_data(connection, &xcb_input_id);
    if (!xinput || !xinput->present) {
        return nullptr;
    }
    return std::make_unique<XcbModalTrayPresses>(std::move(iconOfWindow), xinput->major_opcode);
}

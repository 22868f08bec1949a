#include "QtTrayIcon.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#ifdef VESMORA_XCB_TRAY
#include <xcb/xcb.h>
#include <xcb/xinput.h>

// On X11 the icon is a window of the program embedded in the tray, and a modal window blocks
// input to it as to any other. The presses that Qt drops then are reported here instead; Qt
// receives them as XInput 2 events.
class QtTrayIcon::ModalPressFilter : public QAbstractNativeEventFilter {
public:
    ModalPressFilter(QtTrayIcon& tray, int xinputOpcode) : m_tray(tray), m_xinputOpcode(xinputOpcode) {}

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
        QSystemTrayIcon* icon = m_tray.iconOfNativeWindow(press->event);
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
    QtTrayIcon& m_tray;
    int m_xinputOpcode;
};
#else
class QtTrayIcon::ModalPressFilter {};
#endif

QtTrayIcon::QtTrayIcon() {
#ifdef VESMORA_XCB_TRAY
    if (const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()) {
        const xcb_query_extension_reply_t* xinput = xcb_get_extension_data(x11->connection(), &xcb_input_id);
        if (xinput && xinput->present) {
            m_modalPresses = std::make_unique<ModalPressFilter>(*this, xinput->major_opcode);
            QCoreApplication::instance()->installNativeEventFilter(m_modalPresses.get());
        }
    }
#endif
}

QtTrayIcon::~QtTrayIcon() {
#ifdef VESMORA_XCB_TRAY
    if (m_modalPresses && QCoreApplication::instance()) {
        QCoreApplication::instance()->removeNativeEventFilter(m_modalPresses.get());
    }
#endif
}

QSystemTrayIcon* QtTrayIcon::iconOfNativeWindow(WId window) const {
    // Qt's embedded icon window is a top-level widget of its own class; with one icon it is that icon's.
    if (m_icons.size() != 1) {
        return nullptr;
    }
    for (const QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->internalWinId() == window &&
            qstrcmp(widget->metaObject()->className(), "QSystemTrayIconSys") == 0) {
            return m_icons.begin()->second.get();
        }
    }
    return nullptr;
}

qintptr QtTrayIcon::mouseMessage(QSystemTrayIcon::ActivationReason reason) {
    switch (reason) {
    case QSystemTrayIcon::Trigger:
        return TrayMouse::WM_LBUTTONDOWN;
    case QSystemTrayIcon::Context:
        return TrayMouse::WM_RBUTTONDOWN;
    case QSystemTrayIcon::DoubleClick:
        return TrayMouse::WM_LBUTTONDBLCLK;
    case QSystemTrayIcon::MiddleClick:
        return TrayMouse::WM_MBUTTONDOWN;
    case QSystemTrayIcon::Unknown:
        break;
    }
    return TrayMouse::WM_MOUSEMOVE;
}

bool QtTrayIcon::add(const TrayIconData& data, MessageHandler handler) {
    const Key key{data.hWnd, data.uID};
    if (m_icons.count(key) != 0) {
        return false;
    }
    auto icon = std::make_unique<QSystemTrayIcon>();
    if (data.uFlags & TrayIconData::NIF_ICON) {
        icon->setIcon(data.hIcon);
    }
    if (data.uFlags & TrayIconData::NIF_TIP) {
        icon->setToolTip(data.szTip);
    }
    if ((data.uFlags & TrayIconData::NIF_MESSAGE) && data.hWnd) {
        QPointer<QWidget> window = data.hWnd;
        const unsigned message = data.uCallbackMessage;
        const unsigned id = data.uID;
        // Posted, as the notification area posts its messages: a handler that opens a modal
        // window runs from the event loop, not inside the icon's mouse event.
        QObject::connect(icon.get(), &QSystemTrayIcon::activated, icon.get(),
                         [window, message, id, handler](QSystemTrayIcon::ActivationReason reason) {
                             const TMessage posted{message, id, mouseMessage(reason)};
                             QTimer::singleShot(0, window, [window, posted, handler] {
                                 if (window) {
                                     handler(posted);
                                 }
                             });
                         });
    }
    icon->show();
    m_icons.emplace(key, std::move(icon));
    return true;
}

bool QtTrayIcon::remove(const TrayIconData& data) {
    return m_icons.erase(Key{data.hWnd, data.uID}) != 0;
}

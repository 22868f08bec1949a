#include "QtTrayIcon.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>

#include <utility>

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
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    // The offscreen platform answers as an X11 application too, with no connection.
    if (xcb_connection_t* connection = x11 ? x11->connection() : nullptr) {
        const xcb_query_extension_reply_t* xinput = xcb_get_extension_data(connection, &xcb_input_id);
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
    // Qt's embedded icon window is a top-level widget of its own class; the only one is this icon's.
    if (!m_icon) {
        return nullptr;
    }
    for (const QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->internalWinId() == window &&
            qstrcmp(widget->metaObject()->className(), "QSystemTrayIconSys") == 0) {
            return m_icon;
        }
    }
    return nullptr;
}

std::optional<TrayIcon::Click> QtTrayIcon::clickOf(QSystemTrayIcon::ActivationReason reason) {
    switch (reason) {
    case QSystemTrayIcon::Trigger:
        return Click::Left;
    case QSystemTrayIcon::Context:
        return Click::Right;
    case QSystemTrayIcon::DoubleClick:
        return Click::Double;
    case QSystemTrayIcon::MiddleClick:
        return Click::Middle;
    case QSystemTrayIcon::Unknown:
        break;
    }
    return std::nullopt;
}

bool QtTrayIcon::show(const QIcon& icon, const QString& tip) {
    if (m_icon) {
        return false;
    }
    m_icon = new QSystemTrayIcon(icon, this);
    m_icon->setToolTip(tip);
    connect(m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (const std::optional<Click> click = clickOf(reason)) {
            // Posted: a handler that opens a modal window runs from the event loop, not inside the
            // icon's mouse event.
            QTimer::singleShot(0, this, [this, click = *click] { Q_EMIT activated(click); });
        }
    });
    m_icon->show();
    return true;
}

bool QtTrayIcon::hide() {
    if (!m_icon) {
        return false;
    }
    delete std::exchange(m_icon, nullptr);
    return true;
}

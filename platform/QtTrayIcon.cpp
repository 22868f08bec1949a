#include "QtTrayIcon.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

QtTrayIcon::QtTrayIcon() = default;
QtTrayIcon::~QtTrayIcon() = default;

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
        icon->setToolTip(data.szTip.left(TrayIconData::kTipLength));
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

#pragma once

#include <QIcon>
#include <QString>

#include <functional>

class QWidget;

// A window message as the notification area reports a mouse action on an icon: the icon's
// callback message, its identifier in WParam and the mouse message in LParam.
struct TMessage {
    unsigned Msg = 0;
    quintptr WParam = 0;
    qintptr LParam = 0;
};

// What an icon of the notification area is added and removed with.
struct TrayIconData {
    static constexpr unsigned NIF_MESSAGE = 1;
    static constexpr unsigned NIF_ICON = 2;
    static constexpr unsigned NIF_TIP = 4;
    // The longest tip the notification area takes; longer ones are cut.
    static constexpr int kTipLength = 63;

    QWidget* hWnd = nullptr;
    unsigned uID = 0;
    unsigned uFlags = 0;
    unsigned uCallbackMessage = 0;
    QIcon hIcon;
    QString szTip;
};

// The mouse messages an icon reports.
namespace TrayMouse {
constexpr qintptr WM_MOUSEMOVE = 512;
constexpr qintptr WM_LBUTTONDOWN = 513;
constexpr qintptr WM_LBUTTONDBLCLK = 515;
constexpr qintptr WM_RBUTTONDOWN = 516;
constexpr qintptr WM_MBUTTONDOWN = 519;
} // namespace TrayMouse

// The notification area of the desktop.
class TrayIcon {
public:
    using MessageHandler = std::function<void(const TMessage&)>;

    virtual ~TrayIcon() = default;

    // Adds an icon for this window and identifier; its mouse messages reach the handler later,
    // from the event loop. False when the window has an icon of this identifier already, which
    // then stays as it is.
    virtual bool add(const TrayIconData& data, MessageHandler handler) = 0;
    // Removes the icon of this window and identifier; false when there is none.
    virtual bool remove(const TrayIconData& data) = 0;
};

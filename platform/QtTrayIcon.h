#pragma once

#include "TrayIcon.h"

#include <QSystemTrayIcon>

#include <map>
#include <memory>
#include <utility>

// The notification area through QSystemTrayIcon: a left press reports WM_LBUTTONDOWN, a right
// press WM_RBUTTONDOWN, a double click WM_LBUTTONDBLCLK and the middle button WM_MBUTTONDOWN.
// The icon takes clicks while a modal window is open as well.
class QtTrayIcon : public TrayIcon {
public:
    QtTrayIcon();
    ~QtTrayIcon() override;

    bool add(const TrayIconData& data, MessageHandler handler) override;
    bool remove(const TrayIconData& data) override;

    static qintptr mouseMessage(QSystemTrayIcon::ActivationReason reason);

private:
    QSystemTrayIcon* iconOfNativeWindow(WId window) const;

    class ModalPressFilter;

    using Key = std::pair<const QWidget*, unsigned>;
    std::map<Key, std::unique_ptr<QSystemTrayIcon>> m_icons;
    std::unique_ptr<ModalPressFilter> m_modalPresses;
};

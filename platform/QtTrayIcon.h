#pragma once

#include "TrayIcon.h"

#include <QSystemTrayIcon>

#include <memory>

class ModalTrayPresses;
#include <optional>

// The notification area through QSystemTrayIcon. The icon takes clicks while a modal window is open
// as well.
class QtTrayIcon : public TrayIcon {
    Q_OBJECT

public:
    QtTrayIcon();
    ~QtTrayIcon() override;

    bool show(const QIcon& icon, const QString& tip) override;
    bool hide() override;

    // The click that Qt's reason stands for; none for a reason that is no click.
    static std::optional<Click> clickOf(QSystemTrayIcon::ActivationReason reason);

private:
    QSystemTrayIcon* iconOfNativeWindow(WId window) const;

    // Qt's icon while it is shown; a child of this object.
    QSystemTrayIcon* m_icon = nullptr;
    std::unique_ptr<ModalTrayPresses> m_modalPresses;
};

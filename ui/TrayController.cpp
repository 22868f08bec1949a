/*
 * Turns clicks on a tray icon owned elsewhere into two signals, one for left and one for right,
 * and shows that icon with the title cut to the tip length.
 */
#include "TrayController.h"

#include <QIcon>

TrayController::TrayController(TrayIcon& tray, QObject* parent) : QObject(parent), m_tray(tray) {
    connect(&m_tray, &TrayIcon::activated, this, [this](TrayIcon::Click click) {
        if (click == TrayIcon::Click::Left) {
            Q_EMIT bellPopupAsked();
        } else if (click == TrayIcon::Click::Right) {
            Q_EMIT windowAsked();
        }
    });
}

void TrayController::showIcon(const QString& title) {
    m_tray.show(QIcon(QStringLiteral(":/icons/MAINICON.png")), title.left(TrayIcon::kTipLength));
}

void TrayController::hideIcon() {
    m_tray.hide();
}

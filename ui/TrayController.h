#pragma once

#include "TrayIcon.h"

#include <QObject>

// The program's icon in the notification area: shown with the application's title as its tip, and
// its clicks told as what the user asks for.
class TrayController : public QObject {
    Q_OBJECT

public:
    explicit TrayController(TrayIcon& tray, QObject* parent = nullptr);

    // An icon shown already stays as it is.
    void showIcon(const QString& title);
    void hideIcon();

Q_SIGNALS:
    // A left click: the bell popup, then the window out of the way.
    void bellPopupAsked();
    // A right click: the window in front.
    void windowAsked();

private:
    TrayIcon& m_tray;
};

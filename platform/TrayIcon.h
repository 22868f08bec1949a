#pragma once

#include <QObject>

class QIcon;
class QString;

// The program's icon in the notification area of the desktop.
class TrayIcon : public QObject {
    Q_OBJECT

public:
    // The mouse actions on the icon that are reported.
    enum class Click { Left, Right, Double, Middle };
    Q_ENUM(Click)

    // The longest tip the notification area takes; longer ones are cut.
    static constexpr int kTipLength = 63;

    using QObject::QObject;

    // Shows the icon with that tip. False when it is shown already, and then it stays as it is.
    virtual bool show(const QIcon& icon, const QString& tip) = 0;
    // Takes the icon away; false when none is shown.
    virtual bool hide() = 0;

Q_SIGNALS:
    // A click on the icon, from the event loop: a handler may open a modal window.
    void activated(TrayIcon::Click click);
};

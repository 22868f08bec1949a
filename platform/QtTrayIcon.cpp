#include "QtTrayIcon.h"

#include "ModalTrayPresses.h"

#include <QApplication>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>

#include <utility>

QtTrayIcon::QtTrayIcon()
    : m_modalPresses(ModalTrayPresses::install([this](WId window) { return iconOfNativeWindow(window); })) {}

QtTrayIcon::~QtTrayIcon() = default;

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

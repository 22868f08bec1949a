#pragma once

#include "Journal.h"
#include "TrayIcon.h"

#include <optional>

// A notification area with room for the icons added to it; a test plays the user's mouse on them.
class FakeTrayIcon : public TrayIcon {
public:
    explicit FakeTrayIcon(Journal& journal) : m_journal(journal) {}

    bool add(const TrayIconData& data, MessageHandler handler) override {
        if (icon && icon->hWnd == data.hWnd && icon->uID == data.uID) {
            m_journal.add(QStringLiteral("tray add: refused, the icon is there"));
            return false;
        }
        icon = data;
        m_handler = std::move(handler);
        m_journal.add(QStringLiteral("tray add: ") + data.szTip);
        return true;
    }

    bool remove(const TrayIconData& data) override {
        const bool present = icon && icon->hWnd == data.hWnd && icon->uID == data.uID;
        m_journal.add(present ? QStringLiteral("tray remove") : QStringLiteral("tray remove: no icon"));
        if (present) {
            icon.reset();
        }
        return present;
    }

    // The icon reports a mouse message, as the notification area does from the event loop.
    void report(qintptr mouseMessage) const {
        if (icon && (icon->uFlags & TrayIconData::NIF_MESSAGE)) {
            m_handler(TMessage{icon->uCallbackMessage, icon->uID, mouseMessage});
        }
    }

    // The shell's notification area went away with every icon in it.
    void lose() { icon.reset(); }

    std::optional<TrayIconData> icon;

private:
    Journal& m_journal;
    MessageHandler m_handler;
};

#pragma once

#include "Journal.h"
#include "TrayIcon.h"

#include <QIcon>
#include <QString>

#include <optional>

// A notification area with room for the program's icon; a test plays the user's mouse on it.
class FakeTrayIcon : public TrayIcon {
    Q_OBJECT

public:
    // What the icon is shown with.
    struct Shown {
        QIcon picture;
        QString tip;
    };

    explicit FakeTrayIcon(Journal& journal) : m_journal(journal) {}

    bool show(const QIcon& picture, const QString& tip) override {
        if (icon) {
            m_journal.add(QStringLiteral("tray add: refused, the icon is there"));
            return false;
        }
        icon = Shown{picture, tip};
        m_journal.add(QStringLiteral("tray add: ") + tip);
        return true;
    }

    bool hide() override {
        const bool present = icon.has_value();
        m_journal.add(present ? QStringLiteral("tray remove") : QStringLiteral("tray remove: no icon"));
        icon.reset();
        return present;
    }

    // The icon reports a click, as the notification area does from the event loop.
    void report(Click click) {
        if (icon) {
            Q_EMIT activated(click);
        }
    }

    // The shell's notification area went away with every icon in it.
    void lose() { icon.reset(); }

    std::optional<Shown> icon;

private:
    Journal& m_journal;
};

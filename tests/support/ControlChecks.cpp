/*
 * Looks up each control by object name and compares its parent, place and text with the table. It
 * uses non-fatal checks, so one run can report several wrong controls.
 */
#include "ControlChecks.h"

#include "QtPrinters.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

void expectPlaced(const QWidget& window, const char* parentName,
                  std::initializer_list<PlacedControl> controls) {
    for (const PlacedControl& c : controls) {
        const auto* control = window.findChild<const QWidget*>(QString::fromUtf8(c.name));
        if (!control) {
            ADD_FAILURE() << "no control " << c.name;
            continue;
        }
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(control->parentWidget()->objectName(), QString::fromUtf8(parentName)) << c.name;
        // Both forms are relative to the parent widget, not the window, so the numbers count from
        // the named parent's corner.
        if (c.place.width() > 0) {
            EXPECT_EQ(control->geometry(), c.place) << c.name;
        } else {
            EXPECT_EQ(control->pos(), c.place.topLeft()) << c.name;
        }
        // The first matching type decides the text check; a widget of another kind has its caption
        // ignored.
        if (const auto* label = qobject_cast<const QLabel*>(control)) {
            EXPECT_EQ(label->text(), text) << c.name;
        } else if (const auto* button = qobject_cast<const QAbstractButton*>(control)) {
            EXPECT_EQ(button->text(), text) << c.name;
        } else if (const auto* edit = qobject_cast<const QLineEdit*>(control); edit && !text.isEmpty()) {
            EXPECT_EQ(edit->text(), text) << c.name;
        }
    }
}

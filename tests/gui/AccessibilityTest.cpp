#include "MainWindowHarness.h"
#include "WindowControls.h"

#include "BellPopup.h"
#include "CalendarDialog.h"
#include "HistoryDialog.h"
#include "RecordNavigator.h"
#include "TimetableGrid.h"

#include "support/QtPrinters.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QCalendarWidget>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

QString str(const char* text) {
    return QString::fromUtf8(text);
}

QString accessibleText(QWidget* widget, QAccessible::Text which) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(which) : QString();
}

// A label that names a field is heard as that field's name, not on its own.
bool isCaption(const QLabel* label) {
    return label->buddy() != nullptr;
}

// A part of a control that the control itself names: a combo box's or date box's line, a view's header, the
// picture and caption stacked inside a button.
bool isPartOfAControl(const QWidget* widget) {
    for (const QWidget* up = widget->parentWidget(); up; up = up->parentWidget()) {
        if (qobject_cast<const QComboBox*>(up) || qobject_cast<const QAbstractSpinBox*>(up) ||
            qobject_cast<const QAbstractButton*>(up)) {
            return true;
        }
    }
    return qobject_cast<const QHeaderView*>(widget) != nullptr;
}

bool takesInputOrShowsInformation(const QWidget* widget) {
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
        return !isCaption(label);
    }
    return qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QLineEdit*>(widget) ||
           qobject_cast<const QComboBox*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget) ||
           qobject_cast<const QAbstractItemView*>(widget) || qobject_cast<const QProgressBar*>(widget) ||
           qobject_cast<const QCalendarWidget*>(widget);
}

// The shown controls of a window that a screen reader would announce without a name.
QStringList unnamedControls(QWidget& window) {
    QStringList unnamed;
    for (QWidget* control : window.findChildren<QWidget*>()) {
        if (control->isVisibleTo(&window) && !isPartOfAControl(control) &&
            takesInputOrShowsInformation(control) &&
            accessibleText(control, QAccessible::Name).trimmed().isEmpty()) {
            unnamed << QStringLiteral("%1 (%2)").arg(control->objectName(),
                                                     QString::fromLatin1(control->metaObject()->className()));
        }
    }
    return unnamed;
}

class AccessibilityTest : public WindowControls {
protected:
    void SetUp() override {
        h.store.addSession(str("MON"), str("07:15:00"), str("Assembly"));
        h.store.addSession(str("MON"), str("08:40:00"), str("Mathematics"));
        start(MainWindowHarness::at(0, 7, 30));
    }

public:
    using WindowControls::click;
    void enterEditMode() {
        click("bbtTimer");
        ASSERT_FALSE(w->isWatching());
    }
};

struct Window {
    const char* name;
    // Opens the window from the main window, in watch mode; returns it.
    std::function<QWidget*(AccessibilityTest&, RecordingMain&)> open;
};

TEST_F(AccessibilityTest, EveryShownControlOfEveryWindowHasAName) {
    const Window windows[] = {
        {"main window watching",
         [](AccessibilityTest&, RecordingMain& main) -> QWidget* {
             return &main;
         }},
        {"main window with the developer panel",
         [](AccessibilityTest&, RecordingMain& main) -> QWidget* {
             main.toggleDeveloperPanel();
             return &main;
         }},
        {"main window editing",
         [](AccessibilityTest& test, RecordingMain& main) -> QWidget* {
             test.enterEditMode();
             return &main;
         }},
        {"main window recording",
         [](AccessibilityTest& test, RecordingMain& main) -> QWidget* {
             test.enterEditMode();
             test.click("BitBtn8");
             return &main;
         }},
        {"bell popup",
         [](AccessibilityTest&, RecordingMain& main) -> QWidget* {
             return main.viewBellPopup();
         }},
        {"calendar",
         [](AccessibilityTest& test, RecordingMain& main) -> QWidget* {
             test.enterEditMode();
             main.openCalendar();
             return main.calendarWindow();
         }},
        {"history",
         [](AccessibilityTest& test, RecordingMain& main) -> QWidget* {
             test.enterEditMode();
             main.openHistory();
             return main.historyWindow();
         }},
    };
    for (const Window& window : windows) {
        SCOPED_TRACE(window.name);
        if (!w->isWatching()) {
            w->toggleEditMode();
        }
        QWidget* shown = window.open(*this, *w);
        ASSERT_TRUE(shown);
        QTest::qWait(0);
        EXPECT_EQ(unnamedControls(*shown), QStringList());
        if (shown != w) {
            shown->close();
        }
    }
}

} // namespace

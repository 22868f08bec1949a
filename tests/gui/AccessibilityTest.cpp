#include "LayoutFaults.h"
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
#include <QPointer>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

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
    using WindowControls::row;
    using WindowControls::rows;
    using WindowControls::state;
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

// On Linux a combo box is announced by its text; the line inside an editable one is named by its caption.
TEST_F(AccessibilityTest, TheLineOfEachEditableComboBoxHasItsCaptionsName) {
    enterEditMode();
    w->openCalendar();
    for (QWidget* window : std::initializer_list<QWidget*>{w, w->calendarWindow()}) {
        for (const QComboBox* box : window->findChildren<QComboBox*>()) {
            if (box->isVisibleTo(window) && box->lineEdit()) {
                EXPECT_FALSE(accessibleText(box->lineEdit(), QAccessible::Name).isEmpty())
                    << box->objectName().toStdString();
            }
        }
    }
    EXPECT_EQ(accessibleText(child<QComboBox>("DBComboBox1")->lineEdit(), QAccessible::Name), str("The Day"));
}

using Nav = RecordNavigator::Action;

TEST_F(AccessibilityTest, NavigatorButtonsAreNamedForWhatTheyDoAndEachHasItsKey) {
    enterEditMode();
    ASSERT_EQ(row(), 1) << "edit mode starts on the next session";
    auto* navigator = child<RecordNavigator>("DBNavigator1");
    QSignalSpy heard(navigator, &RecordNavigator::triggered);
    const struct {
        Nav action;
        const char* name;
        QKeyCombination key;
        // What the key did, pressed with the focus where the click into edit mode left it.
        std::function<bool(AccessibilityTest&)> done;
    } cases[] = {
        {Nav::First, "First record", Qt::CTRL | Qt::Key_Home,
         [](AccessibilityTest& t) {
             return t.row() == 0;
         }},
        {Nav::Next, "Next record", Qt::CTRL | Qt::Key_PageDown,
         [](AccessibilityTest& t) {
             return t.row() == 1;
         }},
        {Nav::Prior, "Prior record", Qt::CTRL | Qt::Key_PageUp,
         [](AccessibilityTest& t) {
             return t.row() == 0;
         }},
        {Nav::Last, "Last record", Qt::CTRL | Qt::Key_End,
         [](AccessibilityTest& t) {
             return t.row() == 1;
         }},
        {Nav::Edit, "Edit record", QKeyCombination(Qt::Key_F2),
         [](AccessibilityTest& t) {
             return t.state() == State::Edit;
         }},
        {Nav::Post, "Post edit", Qt::CTRL | Qt::Key_Return,
         [](AccessibilityTest& t) {
             return t.state() == State::Browse;
         }},
        {Nav::Insert, "Insert record", QKeyCombination(Qt::Key_Insert),
         [](AccessibilityTest& t) {
             return t.state() == State::Insert && t.rows() == 3;
         }},
        {Nav::Cancel, "Cancel edit", QKeyCombination(Qt::Key_Escape),
         [](AccessibilityTest& t) {
             return t.state() == State::Browse && t.rows() == 2;
         }},
        {Nav::Refresh, "Refresh data", QKeyCombination(Qt::Key_F5),
         [](AccessibilityTest& t) {
             return t.rows() == 3;
         }},
        {Nav::Delete, "Delete record", Qt::CTRL | Qt::Key_Delete,
         [](AccessibilityTest& t) {
             return t.rows() == 2;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QToolButton* button = navigator->button(c.action);
        EXPECT_EQ(accessibleText(button, QAccessible::Name), str(c.name));
        EXPECT_TRUE(button->focusPolicy() & Qt::TabFocus);
        if (c.action == Nav::Refresh) {
            h.store.addSession(str("MON"), str("11:00:00"), str("Written elsewhere"));
        }
        if (c.action == Nav::Delete) {
            h.dialogs.answerConfirm(true);
        }
        heard.clear();
        QTest::keyClick(focused(), c.key.key(), c.key.keyboardModifiers());
        ASSERT_EQ(heard.size(), 1);
        EXPECT_EQ(heard.front().front().value<Nav>(), c.action);
        EXPECT_TRUE(c.done(*this));
    }
    EXPECT_EQ(h.dialogs.records(), QStringList{str("confirm: Confirm: Delete record?")});

    // Ctrl+Enter posts as Ctrl+Return does; watching, no key reaches the hidden navigator.
    QTest::keyClick(focused(), Qt::Key_F2);
    heard.clear();
    QTest::keyClick(focused(), Qt::Key_Enter, Qt::ControlModifier);
    EXPECT_EQ(heard.size(), 1);
    EXPECT_EQ(state(), State::Browse);
    click("bbtTimer");
    ASSERT_TRUE(w->isWatching());
    heard.clear();
    for (const Qt::Key key : {Qt::Key_Insert, Qt::Key_F2, Qt::Key_F5, Qt::Key_Escape}) {
        QTest::keyClick(w, key);
    }
    EXPECT_EQ(heard.size(), 0);
}

TEST_F(AccessibilityTest, EscapeInAFieldBringsBackItsValueAndKeepsTheRowsEdit) {
    enterEditMode();
    auto* start = child<QLineEdit>("dbeSesStart");
    start->setFocus(Qt::TabFocusReason);
    start->selectAll();
    QTest::keyClicks(start, str("08:45:00"));
    auto* activity = child<QLineEdit>("dbeActivity");
    activity->setFocus(Qt::TabFocusReason);
    activity->selectAll();
    QTest::keyClicks(activity, str("Typed"));
    QTest::keyClick(activity, Qt::Key_Escape);
    EXPECT_EQ(activity->text(), str("Mathematics"));
    EXPECT_EQ(state(), State::Edit) << "the start typed before is still to be posted";
    QTest::keyClick(activity, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(h.store.scalar(str("SELECT SesStart FROM jadual WHERE Activity = 'Mathematics'")).toString(),
              str("08:45:00"));
}

// Into edit mode, a new row typed and posted, and back to watching, without the mouse.
TEST_F(AccessibilityTest, TheWholeEditCycleByKeysAlone) {
    QWidget* timer = child("bbtTimer");
    ASSERT_EQ(focused(), timer) << "watching, the focus rests on \"Edit schedule\"";
    QTest::keyClick(timer, Qt::Key_Space);
    ASSERT_FALSE(w->isWatching());
    key(Qt::Key_Insert);
    ASSERT_EQ(state(), State::Insert);
    // Tab from "Timer ON/CloseEdit" to the form's first field.
    QTest::keyClick(focused(), Qt::Key_Tab);
    while (focused() != child("DBComboBox1")) {
        const QWidget* was = focused();
        key(Qt::Key_Tab);
        ASSERT_NE(focused(), was);
    }
    QTest::keyClicks(focused(), str("MON"));
    key(Qt::Key_Tab);
    ASSERT_EQ(focused(), child("dbeSesStart"));
    QTest::keyClicks(focused(), str("10:00:00"));
    key(Qt::Key_Tab);
    key(Qt::Key_Tab);
    ASSERT_EQ(focused(), child("dbeActivity"));
    QTest::keyClicks(focused(), str("Break"));
    QTest::keyClick(focused(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(state(), State::Browse);
    // Back to watching by the timer button's key, from the field last typed into.
    ASSERT_EQ(focused(), child("dbeActivity"));
    QTest::keyClick(focused(), Qt::Key_E, Qt::AltModifier);
    EXPECT_TRUE(w->isWatching());
    EXPECT_EQ(h.store.scalar(str("SELECT SesStart FROM jadual WHERE Activity = 'Break'")).toString(),
              str("10:00:00"));
    EXPECT_EQ(h.dialogs.records(), QStringList());
}

// A key acts as a click does: a field holding a value the store refuses keeps the focus, and the mode stays.
TEST_F(AccessibilityTest, AButtonsKeyOverARefusedValueIsRefusedOnce) {
    enterEditMode();
    auto* start = child<QLineEdit>("dbeSesStart");
    start->setFocus(Qt::TabFocusReason);
    start->selectAll();
    QTest::keyClicks(start, str("25:00:00"));
    QTest::keyClick(start, Qt::Key_E, Qt::AltModifier);
    EXPECT_EQ(h.dialogs.records(), QStringList{str("error: vesmora: '25:00:00' is not a valid time.")});
    EXPECT_FALSE(w->isWatching());
    EXPECT_EQ(focused(), start);
}

TEST_F(AccessibilityTest, EscapeClosesThePopup) {
    QPointer<BellPopup> popup = w->viewBellPopup();
    ASSERT_TRUE(popup);
    popup->activateWindow();
    QApplication::setActiveWindow(popup);
    ASSERT_TRUE(QTest::qWaitForWindowActive(popup));
    const QString bar = accessibleText(popup->findChild<QLabel*>(str("Label1")), QAccessible::Name);
    EXPECT_TRUE(bar.startsWith(str("Now: "))) << bar.toStdString();
    EXPECT_TRUE(bar.contains(str("; next: ")) && bar.contains(str("Mathematics"))) << bar.toStdString();
    QTest::keyClick(popup, Qt::Key_Escape);
    MainWindowHarness::deliverPosted();
    EXPECT_TRUE(popup.isNull() || !popup->isVisible());
}

TEST_F(AccessibilityTest, WhatOnlyTheMouseOpenedOpensFromTheKeyboard) {
    enterEditMode();
    auto* link = child<QLabel>("Label20");
    EXPECT_TRUE(link->focusPolicy() & Qt::TabFocus);
    link->setFocus(Qt::TabFocusReason);
    QTest::keyClick(link, Qt::Key_Return);
    QTest::keyClick(link, Qt::Key_Space);
    EXPECT_EQ(h.shell.opened.size(), 2);
    QWidget* developer = child("pnlDevelop");
    ASSERT_FALSE(developer->isVisible());
    QTest::keyClick(link, Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(developer->isVisible());
    // The grid takes keys once Ctrl+G lets it, as a double-click on the form's caption does.
    QWidget* grid = child("DBGrid1");
    QTest::keyClick(link, Qt::Key_G, Qt::ControlModifier);
    ASSERT_TRUE(grid->isEnabled());
    grid->setFocus(Qt::TabFocusReason);
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(row(), 1);
    EXPECT_EQ(child<QLineEdit>("dbeActivity")->text(), str("Mathematics"));
    // The buttons Tab passes by have keys of their own.
    QTest::keyClick(grid, Qt::Key_C, Qt::AltModifier);
    EXPECT_TRUE(w->calendarWindow());
    QApplication::setActiveWindow(w);
    QTest::keyClick(w, Qt::Key_H, Qt::AltModifier);
    EXPECT_TRUE(w->historyWindow());
    QApplication::setActiveWindow(w);
    QTest::keyClick(w, Qt::Key_1, Qt::AltModifier);
    EXPECT_EQ(h.sound.paths.size(), 1) << "the opening tone tried";
}

// What a screen reader says of a view's row, cell by cell, and of its column headers.
QStringList spokenRow(QWidget* view, int row) {
    QAccessibleTableInterface* table = QAccessible::queryAccessibleInterface(view)->tableInterface();
    QStringList cells;
    for (int column = 0; table && column < table->columnCount(); ++column) {
        cells << table->cellAt(row, column)->text(QAccessible::Name);
    }
    return cells;
}

QStringList spokenHeaders(QWidget* view) {
    QAccessibleTableInterface* table = QAccessible::queryAccessibleInterface(view)->tableInterface();
    QStringList headers;
    for (int column = 0; table && column < table->columnCount(); ++column) {
        const QList<QAccessibleInterface*> header =
            table->cellAt(0, column)->tableCellInterface()->columnHeaderCells();
        headers << (header.isEmpty() ? QString() : header.front()->text(QAccessible::Name));
    }
    return headers;
}

TEST_F(AccessibilityTest, TheGridAndTheHistoryReadTheirRowsUnderTheirHeaders) {
    h.runUntil(MainWindowHarness::at(0, 8, 40, 2));
    h.finishRings();
    enterEditMode();
    QWidget* grid = child("DBGrid1");
    EXPECT_EQ(spokenHeaders(grid).mid(0, 4),
              QStringList({str("Day"), str("Session start"), str("Session stop"), str("Activity")}));
    const QStringList first = spokenRow(grid, 0);
    ASSERT_GE(first.size(), 4);
    EXPECT_EQ(first.front(), str("Monday"));
    EXPECT_TRUE(first.at(1).contains(str("7:15:00"))) << first.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(first.at(3), str("Assembly"));

    w->openHistory();
    QWidget* history = w->historyWindow()->findChild<QWidget*>(str("grdHistory"));
    ASSERT_TRUE(history);
    EXPECT_EQ(spokenHeaders(history).mid(0, 4),
              QStringList({str("Rang at"), str("Start"), str("Day"), str("Activity")}));
    const QStringList rang = spokenRow(history, 0);
    EXPECT_TRUE(rang.contains(str("Mathematics"))) << rang.join(QLatin1Char('|')).toStdString();
}

// Run at QT_SCALE_FACTOR=2 as well, where 1280 by 1024 pixels hold 640 by 512: the window is fitted in.
TEST_F(AccessibilityTest, NoControlCoversAnother) {
    SCOPED_TRACE(
        QStringLiteral("scale %1, %2 wide").arg(w->devicePixelRatio()).arg(w->width()).toStdString());
    auto* activity = child<QLineEdit>("dbeNextActivity");
    const QWidget* timer = child("bbtTimer");
    ASSERT_EQ(activity->text(), str("Mathematics"));
    const int spacing = child("bbtEXIT")->x() - timer->geometry().right() - 1;
    for (const char* mode : {"watching", "editing"}) {
        SCOPED_TRACE(mode);
        EXPECT_EQ(overlappingControls(*w, false), QStringList());
        // The activity shrinks instead, and ends short of "Edit schedule" as the buttons do of each other.
        EXPECT_GE(timer->x() - activity->geometry().right() - 1, spacing);
        EXPECT_GT(activity->width(), 0);
        if (w->isWatching()) {
            enterEditMode();
        }
    }
}

} // namespace

#pragma once

#include "MainWindowHarness.h"

#include "DBNavigator.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

// The real window on fakes, started on Monday at 8:30 and driven through its controls as a user does.
class WindowControls : public ::testing::Test {
protected:
    void start(const QDateTime& at = MainWindowHarness::at(0, 8, 30)) {
        w = &h.start(at);
        w->activateWindow();
        QApplication::setActiveWindow(w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    }

    template <typename T = QWidget> T* child(const char* name) const {
        T* found = w->findChild<T*>(QString::fromUtf8(name));
        EXPECT_TRUE(found) << name;
        return found;
    }
    Table& table() const { return w->tblJADUAL(); }
    QString field(const char* name) const { return table().FieldByName(QString::fromUtf8(name)).AsString(); }

    void click(const char* button) { QTest::mouseClick(child<QAbstractButton>(button), Qt::LeftButton); }
    void nav(DBNavigator::NavigateBtn button) {
        QTest::mouseClick(child<DBNavigator>("DBNavigator1")->button(button), Qt::LeftButton);
    }
    void key(Qt::Key k) { QTest::keyClick(QApplication::focusWidget(), k); }
    QWidget* focused() const { return QApplication::focusWidget(); }

    MainWindowHarness h;
    RecordingMain* w = nullptr;
};

#pragma once

#include "MainWindowHarness.h"

#include "DayFilterModel.h"
#include "EditorPanel.h"
#include "RecordNavigator.h"
#include "StoreSchema.h"
#include "TimetableModel.h"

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
    using State = TimetableModel::State;
    // The row being changed, as the form's controls and navigator put it.
    State state() const { return w->timetable().state(); }
    // The current row among those the day filter shows, or -1; and how many it shows.
    int row() const { return w->editor().currentRow(); }
    int rows() const { return w->days().rowCount(); }
    // A field of a shown row (the current one by default) as the form shows it.
    QString field(const char* name, int shownRow = -1) const {
        const int at = shownRow < 0 ? row() : shownRow;
        if (at < 0) {
            return QString();
        }
        const int source = w->days().sourceRow(at);
        return w->timetable().fieldText(
            source, static_cast<int>(StoreSchema::kTimetableFields.indexOf(QString::fromUtf8(name))));
    }
    QString dayAt(int shownRow) const { return field("TheDay", shownRow); }
    // The day filter in the form the day box describes it: TheDay="code", or empty for every day.
    QString filter() const {
        const DayFilterModel& days = w->days();
        return days.filtering() ? QStringLiteral("TheDay=\"%1%2\"")
                                      .arg(days.dayCode(), days.partial() ? QStringLiteral("*") : QString())
                                : QString();
    }
    bool filtered() const { return w->days().filtering(); }

    void click(const char* button) { QTest::mouseClick(child<QAbstractButton>(button), Qt::LeftButton); }
    void nav(RecordNavigator::Action button) {
        QTest::mouseClick(child<RecordNavigator>("DBNavigator1")->button(button), Qt::LeftButton);
    }
    void key(Qt::Key k) { QTest::keyClick(QApplication::focusWidget(), k); }
    QWidget* focused() const { return QApplication::focusWidget(); }

    MainWindowHarness h;
    RecordingMain* w = nullptr;
};

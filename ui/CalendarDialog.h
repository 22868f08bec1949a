#pragma once

#include "Calendar.h"
#include "HandlerGuard.h"
#include "SharedWrites.h"

#include <QDate>
#include <QDialog>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace Ui {
class CalendarDialog;
}
class Dialogs;
class MarkedDaysModel;
class TimetableStore;

// The calendar of days off and special days: a month view with every marked date highlighted, the
// selected date's code and note, a range From..To marked with a code and a note or cleared, and the
// marked dates of the month shown. Every change is written to the store at once; a refused one is
// shown and leaves the calendar and the controls as they were. A code that no session has is marked
// only once the user confirms it.
class CalendarDialog : public QDialog {
    Q_OBJECT

public:
    // The code box offers OFF, then the timetable's day codes.
    CalendarDialog(TimetableStore& store, const QStringList& dayCodes, Dialogs& dialogs,
                   QWidget* parent = nullptr);
    ~CalendarDialog() override;

    // Reads the calendar from the store again; an error of the store is shown.
    void refresh();

Q_SIGNALS:
    // The dates from..to were marked or cleared in the store.
    void calendarChanged(QDate from, QDate to);

private:
    void markRange();
    void clearRange();
    // Runs write with what the store is to tell once the change of from..to is written or refused; the
    // buttons wait for it.
    void writeLater(const QDate& from, const QDate& to, const std::function<void(SharedWrites::Done)>& write);
    void changed(const QDate& from, const QDate& to);
    void readCalendar();
    void highlightMarkedDates();
    void showMonth();
    void showSelectedDate();
    // The range becomes the date chosen in the calendar, the code and note its own.
    void followSelection();
    void showMarkOf(const QDate& date);
    void followFrom();
    void takeListedEntry(const QModelIndex& current);
    const CalendarEntry* entryOf(const QDate& date) const;

    std::unique_ptr<Ui::CalendarDialog> m_ui;
    TimetableStore& m_store;
    Dialogs& m_dialogs;
    HandlerGuard m_guard;
    // A change is with the shared server, its answer still to come.
    bool m_writing = false;
    MarkedDaysModel* m_marked = nullptr;
    // The whole calendar as last read, in date order.
    std::vector<CalendarEntry> m_entries;
    // The calendar is being moved to the From date: the range keeps its end.
    bool m_followingFrom = false;
};

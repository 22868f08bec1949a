// The calendar and history windows on a real encrypted file, driven through their controls.
#include "CalendarDialog.h"
#include "FakeDialogs.h"
#include "HistoryDialog.h"
#include "TimetableStore.h"

#include "support/QtPrinters.h"
#include "support/StoreChecks.h"
#include "support/TempStore.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTextCharFormat>

#include <gtest/gtest.h>

namespace {

// Literals are read as UTF-8, so the helper also suits text outside ASCII.
QString str(const char* text) {
    return QString::fromUtf8(text);
}

// Text that is not a valid ISO date gives an invalid QDate and no failure here, so a mistyped
// literal shows up only in the comparison that uses it.
QDate date(const char* iso) {
    return QDate::fromString(str(iso), Qt::ISODate);
}

// Both the object name and the type have to match. A miss is recorded as a non-fatal failure that
// names the control, and null goes back to the caller.
template <typename T> T* child(const QWidget& window, const char* name) {
    T* found = window.findChild<T*>(str(name));
    EXPECT_TRUE(found) << name;
    return found;
}

// Sends a press and a release to the middle of the button instead of calling a slot, so a disabled
// button would not react.
void click(const QWidget& window, const char* button) {
    QTest::mouseClick(child<QPushButton>(window, button), Qt::LeftButton);
}

// One column of a table as shown, top to bottom.
QStringList column(const QTableView& table, int col) {
    QStringList texts;
    for (int row = 0; row < table.model()->rowCount(); ++row) {
        // Without a role argument this reads the display role, so the tests compare the text the
        // user sees and not the raw values behind it.
        texts << table.model()->index(row, col).data().toString();
    }
    return texts;
}

QStringList headers(const QTableView& table) {
    QStringList texts;
    for (int col = 0; col < table.model()->columnCount(); ++col) {
        texts << table.model()->headerData(col, Qt::Horizontal).toString();
    }
    return texts;
}

// Builds one entry for each day with both ends included: 2026-12-28 to 2027-01-02 gives six
// entries. A start after the end gives an empty list.
std::vector<CalendarEntry> entries(const char* from, const char* to, const QString& day,
                                   const QString& note) {
    std::vector<CalendarEntry> all;
    for (QDate d = date(from); d <= date(to); d = d.addDays(1)) {
        all.push_back({d, day, note});
    }
    return all;
}

// The property is asked for because background() returns a default brush even when none was set;
// only hasProperty() tells a marked day from a plain one.
bool highlighted(const QTextCharFormat& format) {
    return format.fontWeight() == QFont::Bold && format.hasProperty(QTextFormat::BackgroundBrush);
}

// The text FakeDialogs is expected to record for an error, with the application name between the
// kind and the message. Both values go into one arg() call, so a percent sign in the message is
// not taken for another placeholder.
QString errorBox(const char* message) {
    return str("error: %1: %2").arg(QCoreApplication::applicationName(), str(message));
}

// GoogleTest builds a new fixture for each test. The store is declared after the file and so is
// destroyed before it; keep that order, as the store has the file open. The windows are locals of
// the test bodies and are gone before both.
class CalendarWindowsTest : public ::testing::Test {
protected:
    void SetUp() override { store.open(file.path(), TempStore::password()); }

    TempStore file;
    TimetableStore store;
    FakeDialogs dialogs;
};

TEST_F(CalendarWindowsTest, ARangeOverAYearEndIsMarkedHighlightedListedAndClearedThroughTheControls) {
    // This entry lies outside the range used below and has to survive both the marking and the
    // clearing.
    store.markDays(date("2027-01-11"), date("2027-01-11"), str("EXAM"), str("Mock exams"));
    CalendarDialog dialog(store, {str("MON"), str("EXAM"), str("OFF"), str("TUE")}, dialogs);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(dialog.windowTitle(), str("Calendar"));
    EXPECT_EQ(dialog.objectName(), str("frmCalendar"));
    QSignalSpy changed(&dialog, &CalendarDialog::calendarChanged);
    auto* days = child<QCalendarWidget>(dialog, "calDays");
    auto* from = child<QDateEdit>(dialog, "dtFrom");
    auto* to = child<QDateEdit>(dialog, "dtTo");
    auto* code = child<QComboBox>(dialog, "cbCode");
    auto* marked = child<QTableView>(dialog, "lstMarked");
    QStringList codes;
    for (int i = 0; i < code->count(); ++i) {
        codes << code->itemText(i);
    }
    // The codes were passed as MON, EXAM, OFF, TUE. The box moves OFF to the front and keeps the
    // others in the order given.
    EXPECT_EQ(codes, (QStringList{str("OFF"), str("MON"), str("EXAM"), str("TUE")}));

    // Selecting a day sets both ends of the range to it, so the end date must be set after the
    // selection or it would be overwritten.
    days->setSelectedDate(date("2026-12-28"));
    EXPECT_EQ(from->date(), date("2026-12-28"));
    EXPECT_EQ(to->date(), date("2026-12-28"));
    to->setDate(date("2027-01-02"));
    // Index 0 is OFF, as the check of the codes above has shown.
    code->setCurrentIndex(0);
    QTest::keyClicks(child<QLineEdit>(dialog, "edtNote"), str("Winter break"));
    click(dialog, "btnMark");

    std::vector<CalendarEntry> expected =
        entries("2026-12-28", "2027-01-02", str("OFF"), str("Winter break"));
    // Goes last because the calendar is expected in date order and 11 January follows the whole
    // range.
    expected.push_back({date("2027-01-11"), str("EXAM"), str("Mock exams")});
    EXPECT_EQ(store.calendar(), expected);
    // One signal covers the whole range and carries its first and last day; six marked days do not
    // give six signals. The assertion also guards the access to changed[0].
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed[0], (QVariantList{date("2026-12-28"), date("2027-01-02")}));
    EXPECT_TRUE(dialogs.records().isEmpty()) << dialogs.records().join(str("\n")).toStdString();

    const QTextCharFormat off = days->dateTextFormat(date("2026-12-31"));
    const QTextCharFormat exam = days->dateTextFormat(date("2027-01-11"));
    EXPECT_TRUE(highlighted(off));
    EXPECT_TRUE(highlighted(exam));
    EXPECT_NE(off.background(), exam.background());
    // The first and last parts of the range lie in different years but share one background, while
    // the exam's differs.
    EXPECT_EQ(days->dateTextFormat(date("2027-01-02")).background(), off.background());
    EXPECT_TRUE(off.toolTip().contains(str("Winter break"))) << off.toolTip().toStdString();
    EXPECT_TRUE(exam.toolTip().contains(str("Mock exams"))) << exam.toolTip().toStdString();
    // The days just before and just after the range, to catch a range that is one day too long at
    // either end.
    for (const char* unmarked : {"2026-12-27", "2027-01-03"}) {
        SCOPED_TRACE(unmarked);
        EXPECT_FALSE(highlighted(days->dateTextFormat(date(unmarked))));
    }
    // The list holds only the entries of the month on show. The selection turned the calendar to
    // December 2026, so four of the six marked days appear.
    EXPECT_EQ(column(*marked, 0),
              (QStringList{str("2026-12-28"), str("2026-12-29"), str("2026-12-30"), str("2026-12-31")}));
    EXPECT_EQ(column(*marked, 3), QStringList(4, str("Winter break")));
    // Turning the page alone refills the list: the two January days of the range, then the exam
    // stored before the window was opened.
    days->setCurrentPage(2027, 1);
    EXPECT_EQ(column(*marked, 0), (QStringList{str("2027-01-01"), str("2027-01-02"), str("2027-01-11")}));
    EXPECT_EQ(column(*marked, 2), (QStringList{str("OFF"), str("OFF"), str("EXAM")}));

    // Sets the same six days again for the clearing; the exam on 11 January stays outside them.
    days->setSelectedDate(date("2026-12-28"));
    to->setDate(date("2027-01-02"));
    click(dialog, "btnClear");
    EXPECT_EQ(store.calendar(),
              (std::vector<CalendarEntry>{{date("2027-01-11"), str("EXAM"), str("Mock exams")}}));
    ASSERT_EQ(changed.size(), 2);
    EXPECT_EQ(changed[1], (QVariantList{date("2026-12-28"), date("2027-01-02")}));
    EXPECT_FALSE(highlighted(days->dateTextFormat(date("2026-12-31"))));
    EXPECT_TRUE(highlighted(days->dateTextFormat(date("2027-01-11"))));
    // December 2026 has no entries left. The exam that is still stored belongs to January's list.
    EXPECT_TRUE(column(*marked, 0).isEmpty());
}

TEST_F(CalendarWindowsTest, ARefusedMarkShowsTheStoresMessageAndLeavesEverythingAsItWas) {
    store.markDays(date("2027-01-11"), date("2027-01-11"), str("EXAM"), str("Mock exams"));
    CalendarDialog dialog(store, {str("MON"), str("EXAM")}, dialogs);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QSignalSpy changed(&dialog, &CalendarDialog::calendarChanged);
    auto* days = child<QCalendarWidget>(dialog, "calDays");
    auto* to = child<QDateEdit>(dialog, "dtTo");
    auto* code = child<QComboBox>(dialog, "cbCode");
    auto* note = child<QLineEdit>(dialog, "edtNote");
    // The range from 4 to 8 January does not touch the exam on the 11th, so a partly applied mark
    // could be told from the old entry.
    days->setSelectedDate(date("2027-01-04"));
    to->setDate(date("2027-01-08"));
    // The code box is editable. Selecting its text first makes the typed code replace the current
    // one instead of being added to it.
    code->lineEdit()->selectAll();
    QTest::keyClicks(code->lineEdit(), str("EXAMINATION"));
    QTest::keyClicks(note, str("Examinations"));
    click(dialog, "btnMark");

    // EXAMINATION has 11 characters, one more than the field holds. The message comes from the
    // store and reaches the user under the application's name.
    EXPECT_EQ(dialogs.records(),
              QStringList{errorBox("tblKALENDAR: Field 'TheDay' holds at most 10 characters, not 11.")});
    EXPECT_EQ(store.calendar(),
              (std::vector<CalendarEntry>{{date("2027-01-11"), str("EXAM"), str("Mock exams")}}));
    EXPECT_TRUE(changed.isEmpty());
    // A day inside the refused range.
    EXPECT_FALSE(highlighted(days->dateTextFormat(date("2027-01-05"))));
    EXPECT_TRUE(highlighted(days->dateTextFormat(date("2027-01-11"))));
    EXPECT_EQ(column(*child<QTableView>(dialog, "lstMarked"), 0), QStringList{str("2027-01-11")});
    // What was typed stays, to be put right.
    EXPECT_EQ(code->currentText(), str("EXAMINATION"));
    EXPECT_EQ(note->text(), str("Examinations"));
    EXPECT_EQ(child<QDateEdit>(dialog, "dtFrom")->date(), date("2027-01-04"));
    EXPECT_EQ(to->date(), date("2027-01-08"));
}

TEST_F(CalendarWindowsTest, AChosenDateShowsItsOwnCodeAndNoteSoThatMarkingItAgainChangesNothing) {
    file.addSession(str("EXAM"), str("09:00:00"));
    store.markDays(date("2027-01-11"), date("2027-01-11"), str("EXAM"), str("Mock exams"));
    store.markDays(date("2027-01-13"), date("2027-01-13"), str("OFF"), str("Snow"));
    const std::vector<CalendarEntry> marked = store.calendar();
    CalendarDialog dialog(store, {str("MON"), str("EXAM")}, dialogs);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    auto* days = child<QCalendarWidget>(dialog, "calDays");
    auto* code = child<QComboBox>(dialog, "cbCode");
    auto* note = child<QLineEdit>(dialog, "edtNote");
    const struct {
        const char* date;
        const char* code;
        const char* note;
    } cases[] = {
        {"2027-01-11", "EXAM", "Mock exams"},
        {"2027-01-12", "TUE", ""}, // not marked: its weekday's code, as it rings
        {"2027-01-13", "OFF", "Snow"},
        {"2027-01-11", "EXAM", "Mock exams"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.date);
        days->setSelectedDate(date(c.date));
        EXPECT_EQ(code->currentText(), str(c.code));
        EXPECT_EQ(note->text(), str(c.note));
    }
    click(dialog, "btnMark");
    EXPECT_EQ(store.calendar(), marked);
    EXPECT_TRUE(dialogs.records().isEmpty()) << dialogs.records().join(str("\n")).toStdString();
}

TEST_F(CalendarWindowsTest, ACodeThatNoSessionHasIsMarkedOnlyOnceConfirmed) {
    for (const char* day : {"MON", "TUE", "WED", "THU", "FRI"}) {
        file.addSession(str(day), str("08:00:00"));
    }
    CalendarDialog dialog(store, {str("MON"), str("TUE")}, dialogs);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QSignalSpy changed(&dialog, &CalendarDialog::calendarChanged);
    auto* code = child<QComboBox>(dialog, "cbCode");
    auto* note = child<QLineEdit>(dialog, "edtNote");
    const auto mark = [&](const char* typed) {
        child<QCalendarWidget>(dialog, "calDays")->setSelectedDate(date("2027-01-16"));
        code->lineEdit()->selectAll();
        QTest::keyClicks(code->lineEdit(), str(typed));
        note->setText(str("Sports day"));
        click(dialog, "btnMark");
    };
    const QString question =
        str("confirm: %1: tblKALENDAR: No session has the day code %2; the timetable has "
            "FRI, MON, THU, TUE, WED.\nMark the dates with it anyway?")
            .arg(QCoreApplication::applicationName());
    for (const char* typed : {"EXMA", "mon", "SAT"}) {
        SCOPED_TRACE(typed);
        dialogs.answerConfirm(false);
        mark(typed);
        ASSERT_FALSE(dialogs.records().isEmpty()) << "no question was asked";
        EXPECT_EQ(dialogs.records().last(), question.arg(str(typed)));
        EXPECT_TRUE(store.calendar().empty());
        EXPECT_TRUE(changed.isEmpty());
        EXPECT_EQ(code->currentText(), str(typed)) << "what was typed stays";
    }
    dialogs.answerConfirm(true);
    mark("EXMA");
    EXPECT_EQ(store.calendar(),
              (std::vector<CalendarEntry>{{date("2027-01-16"), str("EXMA"), str("Sports day")}}));
    EXPECT_EQ(changed.size(), 1);

    // OFF, and a code that selects sessions as the day box would, are marked without a question.
    const qsizetype asked = dialogs.records().size();
    for (const char* typed : {"OFF", "MON", "TU*"}) {
        SCOPED_TRACE(typed);
        mark(typed);
        EXPECT_EQ(store.calendarEntry(date("2027-01-16"))->day, str(typed));
    }
    EXPECT_EQ(dialogs.records().size(), asked) << dialogs.records().join(str("\n")).toStdString();
}

RingRecord ring(const char* at, const char* start, const char* activity,
                RingOutcome outcome = RingOutcome::kRang) {
    const QDateTime when = QDateTime::fromString(str(at), Qt::ISODate);
    const QTime begins = QTime::fromString(str(start), Qt::ISODate);
    return {
        when, begins, str("MON"), str(activity), outcome, begins.msecsTo(when.time()), str("DoorBell1.wav")};
}

TEST_F(CalendarWindowsTest, TheHistoryIsListedNewestFirstAndTheDateFilterNarrowsIt) {
    // The records go in out of order, so a list that merely kept the order of insertion, or its
    // reverse, would fail the check below.
    store.record(ring("2027-01-05T08:00:00", "08:00:00", "Mathematics", RingOutcome::kTooLate));
    store.record(ring("2027-01-04T08:00:01", "08:00:00", "Assembly"));
    store.record(ring("2027-01-06T07:59:59", "07:59:59", "Early"));
    store.record(ring("2027-01-05T09:30:00", "09:20:00", "Physics", RingOutcome::kEditing));
    HistoryDialog dialog(store, dialogs);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(dialog.windowTitle(), str("History"));
    EXPECT_EQ(dialog.objectName(), str("frmHistory"));
    const auto* grid = child<QTableView>(dialog, "grdHistory");
    auto* from = child<QDateEdit>(dialog, "dtHistoryFrom");
    auto* to = child<QDateEdit>(dialog, "dtHistoryTo");
    EXPECT_EQ(headers(*grid), (QStringList{str("Rang at"), str("Start"), str("Day"), str("Activity"),
                                           str("Outcome"), str("Late (ms)"), str("Detail")}));
    EXPECT_EQ(column(*grid, 3),
              (QStringList{str("Early"), str("Physics"), str("Mathematics"), str("Assembly")}));
    // Physics is the second newest record and so stands in row 1. Its lateness is the ten minutes
    // from 09:20 to 09:30, which is 600000 ms.
    QStringList physics;
    for (int col = 0; col < grid->model()->columnCount(); ++col) {
        physics << grid->model()->index(1, col).data().toString();
    }
    EXPECT_EQ(physics, (QStringList{str("2027-01-05 09:30:00"), str("09:20:00"), str("MON"), str("Physics"),
                                    str("editing"), str("600000"), str("DoorBell1.wav")}));

    // The box starts checked, so this click unchecks it and enables the range. The range begins as
    // 4 to 6 January, the dates of the oldest and the newest record, which is why all four rows
    // are still listed.
    QTest::mouseClick(child<QCheckBox>(dialog, "chkAllDates"), Qt::LeftButton);
    EXPECT_FALSE(child<QCheckBox>(dialog, "chkAllDates")->isChecked());
    EXPECT_TRUE(from->isEnabled());
    EXPECT_EQ(from->date(), date("2027-01-04"));
    EXPECT_EQ(to->date(), date("2027-01-06"));
    EXPECT_EQ(grid->model()->rowCount(), 4);
    // With both ends on 5 January the whole day counts: the records of 08:00 and 09:30 are both
    // kept.
    from->setDate(date("2027-01-05"));
    to->setDate(date("2027-01-05"));
    EXPECT_EQ(column(*grid, 3), (QStringList{str("Physics"), str("Mathematics")}));
    from->setDate(date("2027-01-06"));
    EXPECT_EQ(to->date(), date("2027-01-06")) << "the range's end follows a later start";
    EXPECT_EQ(column(*grid, 3), QStringList{str("Early")});

    // The refresh reads the new records but keeps the filter, which now covers 6 January only:
    // Chemistry appears and the record of the 7th does not.
    store.record(ring("2027-01-06T10:00:00", "10:00:00", "Chemistry"));
    store.record(ring("2027-01-07T08:00:00", "08:00:00", "Next day"));
    click(dialog, "btnRefresh");
    EXPECT_EQ(column(*grid, 3), (QStringList{str("Chemistry"), str("Early")}));
    child<QCheckBox>(dialog, "chkAllDates")->setChecked(true);
    EXPECT_FALSE(from->isEnabled());
    // The four records from the beginning and the two added later.
    EXPECT_EQ(column(*grid, 3).size(), 6);
    EXPECT_TRUE(dialogs.records().isEmpty()) << dialogs.records().join(str("\n")).toStdString();
}

TEST_F(CalendarWindowsTest, AStoreThatCannotBeReadIsShownAsAnErrorAndNothingIsListed) {
    store.markDays(date("2027-01-11"), date("2027-01-11"), str("EXAM"), str("Mock exams"));
    store.record(ring("2027-01-05T08:00:00", "08:00:00", "Mathematics"));
    store.close();
    // Both windows read the store while they are constructed, so the two errors are there before
    // either is shown, in the order of construction.
    CalendarDialog calendar(store, {}, dialogs);
    HistoryDialog history(store, dialogs);
    ASSERT_EQ(dialogs.records().size(), 2) << dialogs.records().join(str("\n")).toStdString();
    // Only the table name at the start of the message is fixed; the reason that follows is left
    // open.
    EXPECT_TRUE(dialogs.records()[0].startsWith(errorBox("tblKALENDAR: ")))
        << dialogs.records()[0].toStdString();
    EXPECT_TRUE(dialogs.records()[1].startsWith(errorBox("tblRIWAYAT: ")))
        << dialogs.records()[1].toStdString();
    // The tables still have a model after the failed read, one without rows.
    EXPECT_EQ(child<QTableView>(calendar, "lstMarked")->model()->rowCount(), 0);
    EXPECT_EQ(child<QTableView>(history, "grdHistory")->model()->rowCount(), 0);
}

} // namespace

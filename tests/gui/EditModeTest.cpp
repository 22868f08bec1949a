#include "MainWindowHarness.h"
#include "TimetableStore.h"
#include "WindowControls.h"

#include "FormComboBox.h"
#include "MediaChoice.h"
#include "RecordNavigator.h"
#include "TimetableGrid.h"

#include "support/ControlChecks.h"
#include "support/QtPrinters.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

using H = MainWindowHarness;
using Nav = RecordNavigator::Action;

// An empty literal gives an empty QString, which compares equal to the null QString() used in some
// expectations.
QString str(const char* text) {
    return QString::fromUtf8(text);
}

// The real window on a small week, started on Monday at 8:30, so that the next session is the
// second Monday row.
class EditModeTest : public WindowControls {
protected:
    // The sessions go into the store before start(), because the window reads the table when it
    // opens; rows added later stay unseen until a refresh.
    void SetUp() override {
        h.store.addSession(str("MON"), str("08:00:00"), str("Assembly"));
        // The blanks around the name matter: the row and the file keep them, while the prefilled
        // speech text and the list of rung activities show "Mathematics" without them.
        h.store.addSession(str("MON"), str("08:40:00"), str("  Mathematics "));
        h.store.addSession(str("MON"), str("09:20:00"), str("Science"), str("W"));
        h.store.addSession(str("TUE"), str("08:10:00"), str("Tuesday only"));
        h.store.addSession(str("WED"), str("08:00:00"), str("Wednesday assembly"));
        h.store.addSession(str("WED"), str("10:00:00"), str("Wednesday art"));
        start();
    }

    // Reads one column straight from the store, past the window's own copy of the row. The column
    // name is pasted into the SQL because a name cannot be a bound value; the activity is bound
    // and must match exactly, blanks included. No matching row gives an empty string, just as an
    // empty column does.
    QString inFile(const char* column, const char* activity) {
        return h.store
            .scalar(str("SELECT %1 FROM jadual WHERE Activity = ?").arg(str(column)), {str(activity)})
            .toString();
    }

    // The button toggles between the two modes, so this must be called while the window is
    // watching; a second call would leave edit mode again. A failed ASSERT returns from this
    // helper, not from the test that called it.
    void enterEditMode() {
        click("bbtTimer");
        ASSERT_FALSE(w->isWatching());
    }
    // Focuses the control, selects its text and types over it, as a user does.
    void typeOver(const char* name, const QString& text) {
        // Focus comes before the selection, because entering dbeTXT can fill it with the activity.
        // Selecting first would leave that prefill unselected and the typed text would be mixed
        // with it.
        QWidget* control = child(name);
        control->setFocus(Qt::MouseFocusReason);
        if (auto* edit = qobject_cast<QLineEdit*>(control)) {
            edit->selectAll();
        } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
            // lineEdit() is null for a combo box that is not editable, so this branch suits
            // editable boxes only.
            combo->lineEdit()->selectAll();
        }
        QTest::keyClicks(control, text);
    }
    // The row highlighted in the grid, to be held against row(), the position of the table's
    // cursor. It is -1 when no row or more than one row is selected.
    int grid() const {
        const QModelIndexList rows = child<TimetableGrid>("DBGrid1")->selectionModel()->selectedRows();
        return rows.size() == 1 ? rows.front().row() : -1;
    }
};

TEST_F(EditModeTest, EditingFormIsAsDesigned) {
    expectPlaced(*w, "pnlEdit",
                 {
                     {"Label8", "EDITING FORM:", QRect(13, 5, 0, 0)},
                     {"Label18", "to day is:", QRect(210, 11, 0, 0)},
                     {"Label6", "Filter:", QRect(290, 11, 0, 0)},
                     {"cbDay", "MON", QRect(319, 8, 62, 21)},
                     {"DBComboBox1", "", QRect(114, 32, 85, 21)},
                     {"dbeSesStart", "", QRect(113, 55, 72, 21)},
                     {"Label1", "<=Required field for triggering.", QRect(188, 54, 0, 0)},
                     {"dbeSesStop", "", QRect(113, 77, 72, 21)},
                     {"dbeActivity", "", QRect(113, 100, 193, 21)},
                     {"dbcTone1", "", QRect(113, 123, 145, 21)},
                     {"BitBtn3", "Try", QRect(259, 122, 47, 21)},
                     {"Bevel1", "", QRect(34, 145, 624, 100)},
                     {"Label15", "Media Type:", QRect(40, 156, 0, 0)},
                     {"dbrMEDIA", "", QRect(164, 146, 206, 29)},
                     {"Label12", "Text to speech in English.", QRect(40, 179, 0, 0)},
                     {"dbeTXT", "", QRect(164, 177, 442, 21)},
                     {"BitBtn9", "Try", QRect(607, 176, 47, 21)},
                     {"Label11", "WAV - Attention1", QRect(40, 202, 0, 0)},
                     {"dbeWAV", "", QRect(164, 199, 104, 21)},
                     {"bbtOpenWAV", "WAV", QRect(269, 199, 58, 20)},
                     {"BitBtn8", "Creat your own WAV", QRect(332, 198, 109, 21)},
                     {"pnlRecord", "", QRect(331, 178, 178, 65)},
                     {"Label16", "MP3 - Attention2", QRect(40, 225, 0, 0)},
                     {"dbeMP3", "", QRect(164, 222, 104, 21)},
                     {"bbtOpenMP3", "MP3", QRect(269, 223, 58, 20)},
                     {"Label17", "Tone (closing)", QRect(12, 250, 0, 0)},
                     {"dbcTone2", "", QRect(113, 247, 145, 21)},
                     {"BitBtn4", "Try", QRect(259, 247, 47, 21)},
                     {"Label13", "RECORD selector:", QRect(12, 282, 0, 0)},
                     {"DBNavigator1", "", QRect(111, 271, 300, 32)},
                 });
    EXPECT_EQ(child<QComboBox>("cbDay")->currentText(), str("MON"));
    EXPECT_EQ(child("pnlEdit")->size(), QSize(691, 309));
    EXPECT_EQ(child<QScrollArea>("ScrollBox1")->widget(), child("pnlEdit"));
    EXPECT_EQ(child("pnlEditJadual")->height(), 324);
    EXPECT_EQ(child("Panel2")->width(), 106);
    EXPECT_TRUE(child("pnlRecord")->isHidden());
    EXPECT_TRUE(child("lblOnline")->isHidden());

    auto items = [](const QComboBox* combo) {
        QStringList texts;
        for (int i = 0; i < combo->count(); ++i) {
            texts << combo->itemText(i);
        }
        return texts;
    };
    const QStringList days{str("SUN"), str("MON"), str("TUE"), str("WED"),
                           str("THU"), str("FRI"), str("SAT")};
    const QStringList tones{str("DoorBell1"), str("DoorBell2"), str("BelSekolah"),
                            str("notify"),    str("HandBell1"), str("HandBell2")};
    EXPECT_EQ(items(child<QComboBox>("cbDay")), days + QStringList{str("all")});
    EXPECT_EQ(items(child<QComboBox>("DBComboBox1")), days);
    EXPECT_EQ(items(child<QComboBox>("dbcTone1")), tones + QStringList{QString()});
    EXPECT_EQ(items(child<QComboBox>("dbcTone2")), tones);
    for (const char* combo : {"cbDay", "DBComboBox1", "dbcTone1", "dbcTone2"}) {
        EXPECT_TRUE(child<QComboBox>(combo)->isEditable()) << combo;
    }
    const auto* media = child<MediaChoice>("dbrMEDIA");
    EXPECT_EQ(media->button(0)->text(), str("Text"));
    EXPECT_EQ(media->button(1)->text(), str("WAV file"));
    EXPECT_EQ(media->button(2)->text(), str("MP3 file"));
    EXPECT_EQ(media->button(0)->y(), media->button(2)->y()) << "three columns";
    for (const char* tryButton : {"BitBtn3", "BitBtn9", "BitBtn4"}) {
        EXPECT_EQ(child(tryButton)->focusPolicy(), Qt::ClickFocus) << tryButton << " has no tab stop";
    }

    enterEditMode();
    const auto* navigator = child<RecordNavigator>("DBNavigator1");
    for (int i = 0; i < RecordNavigator::kButtonCount; ++i) {
        if (i > 0) {
            EXPECT_LT(navigator->button(Nav(i - 1))->x(), navigator->button(Nav(i))->x()) << i;
        }
        EXPECT_EQ(navigator->button(Nav(i))->focusPolicy(), Qt::TabFocus)
            << i << " a click leaves the focus where it is";
    }

    // The tab order of the form, as Tab walks it with the row in edit state.
    nav(Nav::Edit);
    click("BitBtn8");
    child("DBComboBox1")->setFocus(Qt::TabFocusReason);
    QStringList walked{focused()->objectName()};
    for (int step = 0; step < 14; ++step) {
        key(Qt::Key_Tab);
        walked << (qobject_cast<QRadioButton*>(focused()) ? str("dbrMEDIA") : focused()->objectName());
    }
    EXPECT_EQ(walked, QStringList({str("DBComboBox1"), str("dbeSesStart"), str("dbeSesStop"),
                                   str("dbeActivity"), str("dbcTone1"), str("dbrMEDIA"), str("dbeTXT"),
                                   str("dbeWAV"), str("dbeMP3"), str("dbcTone2"), str("bbtStartRec"),
                                   str("edtFileName"), str("BitBtn1"), str("BitBtn8"), str("bbtOpenWAV")}));
    // The day filter on the form's top line comes before the form.
    child("cbDay")->setFocus(Qt::TabFocusReason);
    key(Qt::Key_Tab);
    EXPECT_EQ(focused(), child("DBComboBox1"));
    EXPECT_TRUE(h.dialogs.records().isEmpty());
}

TEST_F(EditModeTest, TwoClicksOnTheTimerButtonComeBackToTodayAndTheNextSession) {
    auto* timer = child<QPushButton>("bbtTimer");
    // Puts a known time, 8:30:05, into edtTrigger. The same text must still stand there after the
    // clock has been run on to 8:41:30 in edit mode.
    h.tickAt(H::at(0, 8, 30, 5));
    enterEditMode();
    EXPECT_EQ(w->height(), 600);
    EXPECT_EQ(timer->text(), str("Timer ON/CloseEdit"));
    EXPECT_EQ(timer->toolTip(), str("Edit time table"));
    EXPECT_TRUE(child("pnlEditJadual")->isVisible());
    EXPECT_TRUE(child("DBNavigator1")->isVisible());
    EXPECT_TRUE(child("pnlUpDown")->isVisible());
    EXPECT_TRUE(child("bbtEXIT")->isHidden());
    EXPECT_TRUE(child("bbtMin")->isHidden());
    EXPECT_EQ(child<QLabel>("lblFilter")->text(), str("MON"));
    EXPECT_EQ(filter(), str("TheDay=\"MON\"")) << "the filter stays";
    EXPECT_EQ(h.text("dbeSesStart"), str("8:40:00 AM")) << "the cursor stays on the next session";

    // The clock stands still, and the session at 8:40 does not ring.
    h.runUntil(H::at(0, 8, 41, 30));
    EXPECT_EQ(h.text("edtTrigger"), str("8:30:05 AM"));
    EXPECT_TRUE(w->rings.empty());

    // Another day, then every day, chosen meanwhile.
    for (const char* day : {"WED", "all"}) {
        // The two choices and the jump to the last row take both filter and cursor away from where
        // watch mode left them, so the checks after the second click cannot pass by accident.
        child<QComboBox>("cbDay")->setCurrentText(str(day));
        nav(Nav::Last);
    }
    // Six rows are the whole table: three for Monday, one for Tuesday and two for Wednesday.
    EXPECT_EQ(rows(), 6);

    click("bbtTimer");
    EXPECT_TRUE(w->isWatching());
    EXPECT_EQ(w->height(), 471);
    EXPECT_EQ(timer->text(), str("Edit schedule"));
    EXPECT_EQ(filter(), str("TheDay=\"MON\""));
    EXPECT_TRUE(filtered());
    EXPECT_EQ(rows(), 3);
    // At 8:41:30 the 8:40 session is 90 seconds old, so the cursor passes over it to the next one
    // ahead.
    EXPECT_EQ(h.text("dbeNextSesStart"), str("9:20:00 AM")) << "the next session at 8:41:30";
    EXPECT_TRUE(child("pnlEditJadual")->isHidden());
    EXPECT_TRUE(child("DBNavigator1")->isHidden());
    EXPECT_TRUE(child("pnlUpDown")->isHidden());
    EXPECT_TRUE(child("bbtEXIT")->isVisible());
    EXPECT_TRUE(child("bbtMin")->isVisible());
    EXPECT_EQ(child<QComboBox>("cbDay")->currentText(), str("all")) << "the day box keeps its text";
    h.runUntil(H::at(0, 9, 20, 1));
    // Mathematics is absent: its start fell into edit mode and was too long past at the click to
    // be rung late.
    EXPECT_EQ(h.rungActivities(), std::vector<QString>{str("Science")});
}

// Leaving edit mode rings a session that started while the clock stood still, within the grace a late
// tick has; one that started earlier, or rang before edit mode, stays as it is.
TEST_F(EditModeTest, OnAnyDayTheDayBoxShowsTheCodeTheRowsAreFilteredBy) {
    h.store.addSession(str("SUN"), str("09:00:00"), str("Sunday school"));
    const struct {
        int dayOffset;
        const char* code;
        int rows;
    } days[] = {{2, "WED", 2}, {6, "SUN", 1}};
    for (const auto& day : days) {
        h.tickAt(H::at(day.dayOffset, 7, 0));
        enterEditMode();
        EXPECT_EQ(child<QComboBox>("cbDay")->currentText(), str(day.code));
        EXPECT_EQ(filter(), str("TheDay=\"%1\"").arg(str(day.code)));
        EXPECT_EQ(rows(), day.rows);
        click("bbtTimer");
    }
}

// Leaving edit mode rings a session that started while the clock stood still, within the grace a late
// tick has; one that started earlier, or rang before edit mode, stays as it is.
TEST_F(EditModeTest, LeavingEditModeRingsASessionThatJustStarted) {
    // With Mathematics due at 8:40:00, the first case leaves 14 seconds early and it rings on
    // time. The second leaves 46 seconds after the start and it is rung late. The third leaves 61
    // seconds after it, which is too late. In the fourth it has already rung before edit mode
    // began at 8:40:05, and leaving at 8:40:30 must not ring it a second time.
    const struct {
        QTime enter, leave;
        std::vector<QString> rung;
    } cases[] = {
        {QTime(8, 39, 28), QTime(8, 39, 46), {str("Mathematics"), str("Science")}},
        {QTime(8, 39, 28), QTime(8, 40, 46), {str("Mathematics"), str("Science")}},
        {QTime(8, 39, 28), QTime(8, 41, 1), {str("Science")}},
        {QTime(8, 40, 5), QTime(8, 40, 30), {str("Mathematics"), str("Science")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.leave.toString().toStdString());
        // The old window goes before a new one opens on the same store, so the expected list holds
        // the rings of one case.
        h.window.reset();
        start(QDateTime(H::monday(), QTime(8, 39)));
        h.runUntil(QDateTime(H::monday(), c.enter));
        enterEditMode();
        h.runUntil(QDateTime(H::monday(), c.leave));
        click("bbtTimer");
        // Running on past 9:20 shows that normal ringing resumes, which is why Science closes
        // every expected list.
        h.runUntil(H::at(0, 9, 20, 1));
        EXPECT_EQ(h.rungActivities(), c.rung);
    }
}

TEST_F(EditModeTest, DayFilterFollowsEveryChangeOfTheDayBox) {
    enterEditMode();
    auto* cbDay = child<QComboBox>("cbDay");
    cbDay->setFocus();
    // With the old text selected, the first letter replaces "MON"; otherwise the filter would
    // start from "MONW".
    cbDay->lineEdit()->selectAll();
    // The filter is rebuilt at each keystroke and compares the whole code, so "W" and "WE" match
    // no row and only the finished "WED" finds its two.
    const struct {
        const char* typed;
        const char* filter;
        int rows;
    } letters[] = {{"W", "TheDay=\"W\"", 0}, {"E", "TheDay=\"WE\"", 0}, {"D", "TheDay=\"WED\"", 2}};
    for (const auto& letter : letters) {
        QTest::keyClicks(cbDay, str(letter.typed));
        EXPECT_EQ(filter(), str(letter.filter));
        EXPECT_TRUE(filtered());
        EXPECT_EQ(rows(), letter.rows) << letter.filter;
    }
    EXPECT_EQ(h.text("dbeActivity"), str("Wednesday assembly")) << "the first row of the new day";

    // Blanks around a day are trimmed for the filter, so " MON " finds the three Monday rows.
    // Turning the filter off takes exactly "all" in small letters and without blanks: "ALL" and "
    // all" are treated as day codes that no row has and show nothing.
    const struct {
        const char* text;
        const char* filter;
        bool filtered;
        int rows;
    } texts[] = {{" MON ", "TheDay=\"MON\"", true, 3},
                 {"ALL", "TheDay=\"ALL\"", true, 0},
                 {" all", "TheDay=\"all\"", true, 0},
                 {"all", "", false, 6},
                 {"TUE", "TheDay=\"TUE\"", true, 1}};
    for (const auto& c : texts) {
        cbDay->setEditText(str(c.text));
        EXPECT_EQ(filter(), str(c.filter)) << c.text;
        EXPECT_EQ(filtered(), c.filtered) << c.text;
        EXPECT_EQ(rows(), c.rows) << c.text;
        // A new filter puts the cursor on its first row, and row() is -1 when no row matches.
        EXPECT_EQ(row(), c.rows ? 0 : -1) << c.text;
    }
    // "all": every row of every day in index order.
    cbDay->setEditText(str("all"));
    QStringList order;
    for (int row = 0; row < rows(); ++row) {
        order << dayAt(row);
    }
    EXPECT_EQ(order, QStringList({str("MON"), str("MON"), str("MON"), str("TUE"), str("WED"), str("WED")}));
    EXPECT_TRUE(h.dialogs.records().isEmpty());
}

// How a changed row is left without the navigator's post button.
enum class Leave { NavigatorMove, DayChange, LeavingEditMode };

// Joins the window fixture to a Leave value, so SetUp builds a new store and window for each way
// of leaving the row.
class LeavingARow : public EditModeTest, public ::testing::WithParamInterface<Leave> {};

TEST_P(LeavingARow, ChangedRowIsPostedAndSurvivesAReopen) {
    enterEditMode();
    // Types without leaving the control, so the new text is still in the edit box alone. The three
    // ways out below must collect it from there before they can post the row.
    typeOver("dbeActivity", str("Algebra"));
    EXPECT_EQ(state(), State::Edit) << "typing starts edit state";
    EXPECT_EQ(field("Activity"), str("  Mathematics ")) << "not handed over while the focus stays";
    switch (GetParam()) {
    case Leave::NavigatorMove:
        // The navigator's buttons take no focus, so using them does not make the edit box hand
        // over its text; the move has to see to that itself.
        nav(Nav::Next);
        EXPECT_EQ(h.text("dbeActivity"), str("Science"));
        break;
    case Leave::DayChange:
        // The text is set by the program and the focus does not move, so the filter change must
        // post the old row before that row drops out of the Monday filter.
        child<QComboBox>("cbDay")->setCurrentText(str("TUE"));
        EXPECT_EQ(h.text("dbeActivity"), str("Tuesday only"));
        break;
    case Leave::LeavingEditMode:
        click("bbtTimer");
        EXPECT_TRUE(w->isWatching());
        break;
    }
    EXPECT_EQ(state(), State::Browse);
    // Finding 08:40:00 under the new name shows that the text went into the Mathematics row and
    // not into the one moved to.
    EXPECT_EQ(inFile("SesStart", "Algebra"), str("08:40:00"));
    EXPECT_TRUE(h.dialogs.records().isEmpty()) << h.dialogs.records().join(str("; ")).toStdString();

    // Closing and reopening drops what the window held in memory, so the name below can only come
    // from the file.
    h.window.reset();
    start();
    EXPECT_EQ(h.text("dbeNextActivity"), str("Algebra")) << "the next session at 8:30, read from the file";
}

INSTANTIATE_TEST_SUITE_P(EditModeTest, LeavingARow,
                         ::testing::Values(Leave::NavigatorMove, Leave::DayChange, Leave::LeavingEditMode));

TEST_F(EditModeTest, EachControlHandsItsTextToTheRowAndPostWritesIt) {
    enterEditMode();
    nav(Nav::Edit);
    ASSERT_EQ(state(), State::Edit);
    // Six characters fit the field's limit of ten, so the row can be posted although "MONDAY" is
    // not one of the listed days.
    typeOver("DBComboBox1", str("MONDAY"));
    typeOver("dbeSesStop", str("9:15"));
    typeOver("dbcTone1", str("HandBell2"));
    auto* mp3 = child<MediaChoice>("dbrMEDIA")->button(2);
    QTest::mouseClick(mp3, Qt::LeftButton);
    EXPECT_TRUE(mp3->isChecked());
    typeOver("dbeMP3", str("lesson.mp3"));
    typeOver("dbcTone2", str("BelSekolah"));
    nav(Nav::Post);
    // Joins six columns into one string so that a single comparison covers them. A NULL in one
    // column makes the whole result NULL in SQL, which would show up as an empty string. The row
    // is found by its start time, which this test leaves alone.
    const QString row =
        str("SELECT TheDay || '|' || SesStop || '|' || Tone1 || '|' || Media || '|' || MP3 || '|' || "
            "Tone2 FROM jadual WHERE SesStart = '08:40:00'");
    EXPECT_EQ(h.store.scalar(row).toString(), str("MONDAY|09:15:00|HandBell2|M|lesson.mp3|BelSekolah"));
    EXPECT_EQ(rows(), 2) << "a day typed in another form leaves today's filter";
    // Without the filter the row is back in view, so it was hidden from Monday's list and not
    // lost.
    child<QComboBox>("cbDay")->setCurrentText(str("all"));
    EXPECT_EQ(rows(), 6);
}

TEST_F(EditModeTest, ChoosingFromAListStartsEditStateAndTheEmptyToneCanBeStored) {
    enterEditMode();
    // The wheel over a box without the focus is the form's scrolling, not a choice.
    auto* closing = child<FormComboBox>("dbcTone2");
    // Sends one notch of the wheel downwards, -120 in Qt's units, straight to the box. When it
    // counts, it moves the choice one entry on: from "notify" to "HandBell1".
    const auto turnWheel = [closing] {
        QWheelEvent wheel(QPointF(5, 5), closing->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(closing, &wheel);
    };
    turnWheel();
    EXPECT_EQ(closing->currentText(), str("notify"));
    EXPECT_EQ(state(), State::Browse);
    closing->setFocus(Qt::MouseFocusReason);
    turnWheel();
    EXPECT_EQ(closing->currentText(), str("HandBell1"));
    EXPECT_EQ(state(), State::Edit);
    nav(Nav::Post);
    EXPECT_EQ(inFile("Tone2", "  Mathematics "), str("HandBell1"));

    auto* tone = child<FormComboBox>("dbcTone1");
    // The empty entry comes second, so it has to overwrite the stored "HandBell2". The post at the
    // end of each round returns the table to browsing, so opening the list must start edit state
    // anew.
    for (const QString& item : {str("HandBell2"), QString()}) {
        tone->showPopup();
        EXPECT_EQ(state(), State::Edit) << "opening the list starts edit state";
        QAbstractItemView* list = tone->view();
        // The match has to be exact because the empty text is a prefix of every entry; a looser
        // match would stop at the first tone instead of the empty one.
        const QModelIndex index = list->model()->index(tone->findText(item, Qt::MatchExactly), 0);
        // An item view takes mouse events on its viewport, and visualRect() gives viewport
        // coordinates, so the click is sent there.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
        EXPECT_EQ(tone->currentText(), item);
        nav(Nav::Post);
        EXPECT_EQ(inFile("Tone1", "  Mathematics "), item);
    }
}

TEST_F(EditModeTest, TypingOrTextPutInByTheProgramStartsEditState) {
    enterEditMode();
    // The prefill puts the row into edit state as typing does, so the control can be left and "Try"
    // speaks what it shows.
    child("dbeTXT")->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(h.text("dbeTXT"), str("Mathematics"));
    EXPECT_EQ(state(), State::Edit);
    // Nothing has been posted yet, so the trial speaks the text in the box and not what the file
    // holds.
    click("BitBtn9");
    EXPECT_TRUE(h.journal.entries().contains(str("speak Mathematics")));
    nav(Nav::Post);
    EXPECT_EQ(field("TXT"), str("Mathematics"));

    // The first character typed starts edit state.
    typeOver("dbeActivity", str("Physics"));
    EXPECT_EQ(state(), State::Edit);
    // Tab hands the text to the row but does not post it; the check therefore reads field() and
    // not the file.
    key(Qt::Key_Tab);
    EXPECT_EQ(field("Activity"), str("Physics"));
    EXPECT_EQ(h.dialogs.records(), QStringList());
}

TEST_F(EditModeTest, EscapeBringsBackTheFieldsValue) {
    enterEditMode();
    typeOver("dbeActivity", str("Algebra"));
    key(Qt::Key_Escape);
    EXPECT_EQ(h.text("dbeActivity"), str("  Mathematics "));
    EXPECT_EQ(h.text("dbeActivity"), field("Activity")) << "nothing of the typed text is left to hand over";
    typeOver("dbcTone1", str("HandBell2"));
    key(Qt::Key_Escape);
    EXPECT_EQ(child<QComboBox>("dbcTone1")->currentText(), str("DoorBell1"));
    // Moving on posts a changed row, so a tone left behind by the cancelled typing would reach the
    // file here.
    nav(Nav::Next);
    EXPECT_EQ(inFile("Tone1", "  Mathematics "), str("DoorBell1"));
    EXPECT_TRUE(h.dialogs.records().isEmpty());
}

TEST_F(EditModeTest, RefusedValueIsReportedAndTheRowKeepsItsStateAndTheFocus) {
    // The first value fails because no day has 25 hours, the second because its 11 characters
    // exceed the field's ten. Each case ends with a valid text, since a value still refused would
    // block the next one.
    const struct {
        const char* control;
        const char* typed;
        const char* error;
        const char* fixed;
    } cases[] = {
        {"dbeSesStart", "25:00:00", "'25:00:00' is not a valid time", "8:45 AM"},
        {"DBComboBox1", "WEDNESDAY!!", "tblJADUAL: Field 'TheDay' holds at most 10 characters, not 11",
         "MON"},
    };
    enterEditMode();
    for (const auto& c : cases) {
        // The log grows through both cases; remembering its length lets mid(before) return the
        // boxes of the current case alone.
        const qsizetype before = h.dialogs.records().size();
        typeOver(c.control, str(c.typed));
        key(Qt::Key_Tab);
        const QString refused = str("error: vesmora: ") + str(c.error) + str(".");
        EXPECT_EQ(h.dialogs.records().mid(before), QStringList{refused}) << c.control;
        EXPECT_EQ(focused(), child(c.control)) << c.control;
        EXPECT_EQ(state(), State::Edit) << c.control;

        // Moving on, and leaving edit mode, are refused as well, each with one box: the row and the
        // mode stay.
        nav(Nav::Next);
        click("bbtTimer");
        // One box came from Tab, one from the move and one from the timer button, all with the
        // same text because the same value was offered again.
        EXPECT_EQ(h.dialogs.records().mid(before), QStringList({refused, refused, refused})) << c.control;
        EXPECT_EQ(row(), 1) << c.control;
        EXPECT_EQ(state(), State::Edit) << c.control;
        EXPECT_FALSE(w->isWatching()) << c.control;
        EXPECT_TRUE(child("pnlEditJadual")->isVisible()) << c.control;

        typeOver(c.control, str(c.fixed));
        key(Qt::Key_Tab);
    }
    // The typed "8:45 AM" comes back in the field's own form with seconds, while the file stores
    // it as 08:45:00.
    EXPECT_EQ(h.text("dbeSesStart"), str("8:45:00 AM")) << "shown as the field reads";
    nav(Nav::Post);
    EXPECT_EQ(inFile("SesStart", "  Mathematics "), str("08:45:00"));
    EXPECT_EQ(field("SesStart"), str("8:45:00 AM"));
}

TEST_F(EditModeTest, TextStillInAControlReachesTheFileWhenTheProgramEnds) {
    enterEditMode();
    typeOver("dbeActivity", str("Algebra"));
    // Destroys the window with the text still in the focused box: no Tab, no move and no post came
    // before, so closing has to hand over and post by itself.
    h.window.reset();
    EXPECT_EQ(inFile("SesStart", "Algebra"), str("08:40:00"));
}

TEST_F(EditModeTest, DeleteAsksFirstAndDeletesOnlyOnOK) {
    enterEditMode();
    // The answer is set before the click because the box opens, and is answered, while the click
    // is being handled.
    h.dialogs.answerConfirm(false);
    nav(Nav::Delete);
    EXPECT_EQ(h.dialogs.records(), QStringList{str("confirm: Confirm: Delete record?")});
    EXPECT_EQ(h.store.scalar(str("SELECT COUNT(*) FROM jadual")).toInt(), 6);
    EXPECT_EQ(rows(), 3);

    h.dialogs.answerConfirm(true);
    nav(Nav::Delete);
    EXPECT_EQ(h.store.scalar(str("SELECT COUNT(*) FROM jadual")).toInt(), 5);
    // The empty string means that no row bears this name any more.
    EXPECT_TRUE(inFile("SesStart", "  Mathematics ").isEmpty());
    EXPECT_EQ(rows(), 2);
    // The cursor lands on the row that followed the deleted one, now at the same position.
    EXPECT_EQ(h.text("dbeActivity"), str("Science"));
}

TEST_F(EditModeTest, RefreshRereadsTheFileAndKeepsTheCurrentRow) {
    enterEditMode();
    // Both changes go through the store behind the window's back, so the controls keep the old
    // values until the refresh.
    h.store.exec(str("UPDATE jadual SET Activity = 'Geometry' WHERE SesStart = '08:40:00'"));
    h.store.addSession(str("MON"), str("07:00:00"), str("Early bird"));
    EXPECT_EQ(h.text("dbeActivity"), str("  Mathematics ")) << "read when the table opened";
    nav(Nav::Refresh);
    EXPECT_EQ(h.text("dbeActivity"), str("Geometry"));
    EXPECT_EQ(rows(), 4);
    // The 7:00 session sorts in ahead of the others and moves Mathematics from row 1 to row 2. The
    // cursor follows the session and does not stay at its old position.
    EXPECT_EQ(grid(), 2);
}

TEST_F(EditModeTest, InsertShowsAnEmptyRowThatCancelDropsAndPostWrites) {
    enterEditMode();
    nav(Nav::Insert);
    EXPECT_EQ(state(), State::Insert);
    EXPECT_EQ(rows(), 4);
    EXPECT_EQ(child<TimetableGrid>("DBGrid1")->model()->rowCount(), 4);
    for (const char* edit : {"dbeSesStart", "dbeActivity", "dbeTXT"}) {
        EXPECT_EQ(h.text(edit), QString()) << edit;
    }
    // A new row has no medium yet, so no button is chosen and the index is -1.
    EXPECT_EQ(child<MediaChoice>("dbrMEDIA")->itemIndex(), -1);
    typeOver("dbeActivity", str("Dropped"));
    // Cancel throws away the new row together with the text still in its edit box, and the cursor
    // returns to the row it was on before the insert.
    nav(Nav::Cancel);
    EXPECT_EQ(state(), State::Browse);
    EXPECT_EQ(rows(), 3);
    EXPECT_EQ(h.text("dbeActivity"), str("  Mathematics "));
    EXPECT_EQ(h.store.scalar(str("SELECT COUNT(*) FROM jadual")).toInt(), 6);

    nav(Nav::Insert);
    // The day has to match the filter; with another one the row would be written but vanish from
    // Monday's list, and the counts below would not hold.
    typeOver("DBComboBox1", str("MON"));
    typeOver("dbeSesStart", str("10:00:00"));
    typeOver("dbeActivity", str("Break"));
    nav(Nav::Post);
    EXPECT_EQ(inFile("SesStart", "Break"), str("10:00:00"));
    EXPECT_EQ(rows(), 4);
    // Its start at 10:00 is later than the 8:00, 8:40 and 9:20 sessions, so it comes fourth, at
    // row 3.
    EXPECT_EQ(row(), 3) << "in its place in the index";
    EXPECT_EQ(grid(), 3);
}

TEST_F(EditModeTest, PickersTakeTheBareNameOfAFileInTheProgramsFolder) {
    QTemporaryDir elsewhere;
    for (const QString& path :
         QStringList{h.store.dir() + str("chime.wav"), elsewhere.filePath(str("chime.wav")),
                     elsewhere.filePath(str("other.wav")), h.store.dir() + str("news.mp3")}) {
        // Creates empty files; the picker needs them to exist, not to contain sound. "chime.wav"
        // lies in both folders, "other.wav" only in the foreign one.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    enterEditMode();
    const QString request = str("open: wav | WAV files only|*.wav | ") + h.store.dir();
    const QString notHere =
        str("message: vesmora: ") + h.store.dir() +
        str("other.wav not found\rWAV file, should be in the same directory with Vesmora.exe");
    // A file from the program's folder is shown by its bare name, and a cancelled choice leaves
    // the box as it was. "other.wav" is not in the program's folder, so the box is emptied and a
    // message follows. The "chime.wav" from elsewhere is accepted, because the check looks for the
    // bare name in the program's folder and finds its namesake there.
    const struct {
        std::optional<QString> chosen;
        const char* shown;
        QStringList records;
    } cases[] = {
        {h.store.dir() + str("chime.wav"), "chime.wav", {request}},
        {std::nullopt, "chime.wav", {request}},
        {elsewhere.filePath(str("other.wav")), "", {request, notHere}},
        {elsewhere.filePath(str("chime.wav")), "chime.wav", {request}},
    };
    for (const auto& c : cases) {
        const QStringList before = h.dialogs.records();
        h.dialogs.answerOpenFile(c.chosen);
        click("bbtOpenWAV");
        EXPECT_EQ(h.text("dbeWAV"), str(c.shown)) << c.chosen.value_or(str("cancelled")).toStdString();
        EXPECT_EQ(h.dialogs.records().mid(before.size()), c.records);
    }
    h.dialogs.answerOpenFile(h.store.dir() + str("news.mp3"));
    click("bbtOpenMP3");
    EXPECT_EQ(h.dialogs.records().last(), str("open: mp3 | mp3 files only|*.mp3 | ") + h.store.dir());
    EXPECT_EQ(h.text("dbeMP3"), str("news.mp3"));
    // No edit button was pressed: the names put in by the pickers have already started edit state,
    // so the post has something to write.
    nav(Nav::Post);
    EXPECT_EQ(inFile("WAV", "  Mathematics "), str("chime.wav"));
    EXPECT_EQ(inFile("MP3", "  Mathematics "), str("news.mp3"));

    // A name not in the folder empties the MP3 box with its own second line.
    h.dialogs.answerOpenFile(elsewhere.filePath(str("other.wav")));
    click("bbtOpenMP3");
    EXPECT_TRUE(h.dialogs.records().last().endsWith(
        str("\rMP3 file, should be in the same directory with Vesmora.exe")));
    EXPECT_EQ(h.text("dbeMP3"), QString());
}

TEST_F(EditModeTest, TextPrefillFollowsTheChosenMedium) {
    enterEditMode();
    nav(Nav::Edit);
    typeOver("dbeTXT", str("typed before"));
    // Goes to another control and back, because the prefill happens on entering the box; text
    // typed after that would otherwise stay.
    child("dbeSesStop")->setFocus(Qt::TabFocusReason);
    child("dbeTXT")->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(h.text("dbeTXT"), str("Mathematics")) << "the trimmed activity replaces what was typed";

    // Coming back from another window is not entering the box again: the text typed stays.
    typeOver("dbeTXT", str("Custom words"));
    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    QApplication::setActiveWindow(w);
    EXPECT_EQ(focused(), child("dbeTXT"));
    EXPECT_EQ(h.text("dbeTXT"), str("Custom words"));

    // Changes the medium away from "Text", so the next entry into the box clears it instead of
    // filling in the activity.
    QTest::mouseClick(child<MediaChoice>("dbrMEDIA")->button(1), Qt::LeftButton);
    child("dbeTXT")->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(h.text("dbeTXT"), QString()) << "\"WAV file\" is chosen";
    nav(Nav::Post);
    // Besides the medium, this proves that the row is found, which the empty text expected next
    // could not show by itself.
    EXPECT_EQ(inFile("Media", "  Mathematics "), str("W"));
    EXPECT_EQ(inFile("TXT", "  Mathematics "), QString());
}

TEST_F(EditModeTest, EnterMovesTheFocusOnInTabOrder) {
    enterEditMode();
    const struct {
        const char* from;
        const char* to;
    } cases[] = {{"DBComboBox1", "dbeSesStart"}, {"dbeSesStart", "dbeSesStop"}, {"dbeActivity", "dbcTone1"},
                 {"dbeTXT", "dbeWAV"},           {"dbeWAV", "dbeMP3"},          {"dbeMP3", "dbcTone2"}};
    nav(Nav::Edit);
    for (const auto& c : cases) {
        child(c.from)->setFocus(Qt::MouseFocusReason);
        // Read after the focus is set, since entering dbeTXT changes its text and would otherwise
        // look like an effect of the Enter key. Comparing with a std::string compares the
        // characters; two char pointers would compare addresses.
        const QString before = c.from == std::string("DBComboBox1") ? child<QComboBox>(c.from)->currentText()
                                                                    : child<QLineEdit>(c.from)->text();
        key(Qt::Key_Return);
        EXPECT_EQ(focused(), child(c.to)) << c.from;
        const QString after = c.from == std::string("DBComboBox1") ? child<QComboBox>(c.from)->currentText()
                                                                   : child<QLineEdit>(c.from)->text();
        EXPECT_EQ(after, before) << c.from << " never receives the carriage return";
    }
    EXPECT_TRUE(h.dialogs.records().isEmpty());
}

TEST_F(EditModeTest, UpAndDownStopAtTheEnds) {
    enterEditMode();
    nav(Nav::First);
    // The cursor is already on the first row, so the step up has nowhere to go and must leave it
    // there.
    click("BitBtn5");
    EXPECT_EQ(row(), 0);
    EXPECT_EQ(h.text("dbeActivity"), str("Assembly"));
    // Three steps from row 0 in a list of three rows: the first two reach row 2 and the third must
    // not go beyond it.
    for (int i = 0; i < 3; ++i) {
        click("BitBtn7");
    }
    EXPECT_EQ(row(), 2);
    EXPECT_EQ(h.text("dbeActivity"), str("Science"));
    EXPECT_EQ(grid(), 2);
    click("BitBtn5");
    EXPECT_EQ(h.text("dbeActivity"), str("  Mathematics "));
}

TEST_F(EditModeTest, ToneTrialsPlayFromTheProgramsFolderAndTheTextTrialSpeaks) {
    h.store.exec(str("UPDATE jadual SET Tone1 = '', Tone2 = ' HandBell1', TXT = '  Hello there ' "
                     "WHERE SesStart = '08:40:00'"));
    h.store.exec(str("UPDATE jadual SET Tone2 = '../DoorBell1' WHERE SesStart = '08:00:00'"));
    h.window.reset();
    start();
    enterEditMode();
    click("BitBtn3");
    click("BitBtn4");
    nav(Nav::Prior);
    click("BitBtn3");
    click("BitBtn4");
    // A name reaching outside the folder is not opened: the player is given none, and sounds its alert.
    EXPECT_EQ(h.sound.paths, QStringList({h.store.dir() + str(".wav"), h.store.dir() + str(" HandBell1.wav"),
                                          h.store.dir() + str("DoorBell1.wav"), QString()}));

    nav(Nav::Next);
    click("BitBtn9");
    EXPECT_TRUE(h.journal.entries().contains(str("speak Hello there")));
    EXPECT_EQ(h.speech.voicesAlive, 1) << "speaking, while the window goes on";
    h.clock.advance(1500);
    H::deliverPosted();
    EXPECT_EQ(h.speech.voicesAlive, 0) << "released when the trial ends";

    h.journal.clear();
    nav(Nav::Edit);
    typeOver("dbeTXT", str("   "));
    click("BitBtn9");
    EXPECT_TRUE(h.journal.entries().filter(str("speak")).isEmpty()) << "blanks only: nothing is spoken";

    typeOver("dbeTXT", str("Hello"));
    h.speech.noService = true;
    click("BitBtn9");
    EXPECT_EQ(h.dialogs.records().last(), str("error: vesmora: Invalid class string."));
}

TEST_F(EditModeTest, GridPanelTurnsOnDoubleClickAndAChosenRowPostsTheChangedOne) {
    enterEditMode();
    auto* label = child("Label8");
    // The double click toggles the panel around the grid. A disabled widget takes no mouse input,
    // so the row below could not be chosen without it.
    QTest::mouseDClick(label, Qt::LeftButton);
    EXPECT_TRUE(child("pnlBrowse")->isEnabled());
    typeOver("dbeActivity", str("Algebra"));
    auto* gridView = child<TimetableGrid>("DBGrid1");
    const QRect firstRow = gridView->visualRect(gridView->model()->index(0, 0));
    // Choosing another row in the grid has to collect the typed "Algebra" and post it to the old
    // row before the cursor moves, as the navigator does.
    QTest::mouseClick(gridView->viewport(), Qt::LeftButton, {}, firstRow.center());
    EXPECT_EQ(row(), 0);
    EXPECT_EQ(h.text("dbeActivity"), str("Assembly"));
    EXPECT_EQ(inFile("SesStart", "Algebra"), str("08:40:00"));
    QTest::mouseDClick(label, Qt::LeftButton);
    EXPECT_FALSE(child("pnlBrowse")->isEnabled());

    click("BitBtn8");
    EXPECT_TRUE(child("pnlRecord")->isVisible());
    click("BitBtn1");
    EXPECT_TRUE(child("pnlRecord")->isHidden());
}

TEST_F(EditModeTest, MidnightInEditModeWaitsForWatchMode) {
    h.runUntil(H::at(0, 23, 59, 50));
    // Monday's sessions rang on the way to 23:59:50; clearing them leaves only Tuesday's ring for
    // the last check.
    w->rings.clear();
    enterEditMode();
    // The first argument counts days from Monday, so this is 0:00:30 on Tuesday, with midnight
    // passed in edit mode.
    h.runUntil(H::at(1, 0, 0, 30));
    EXPECT_EQ(w->todayCode(), str("MON")) << "no new day while editing";
    click("bbtTimer");
    EXPECT_EQ(filter(), str("TheDay=\"MON\"")) << "the day edit mode began on";
    // Leaving edit mode restores Monday, and the day changes once the clock runs again, here
    // within two seconds.
    h.runUntil(H::at(1, 0, 0, 32));
    EXPECT_EQ(w->todayCode(), str("TUE"));
    EXPECT_EQ(filter(), str("TheDay=\"TUE\""));
    h.runUntil(H::at(1, 8, 10, 1));
    EXPECT_EQ(h.rungActivities(), std::vector<QString>{str("Tuesday only")});
}

TEST_F(EditModeTest, TodayMarkedOffInTheCalendarRingsNothingOnceEditModeIsLeft) {
    enterEditMode();
    click("btnCalendar");
    CalendarDialog* calendar = w->calendarWindow();
    ASSERT_TRUE(calendar);
    const QDate today = h.clock.now().date();
    calendar->findChild<QDateEdit*>(str("dtFrom"))->setDate(today);
    calendar->findChild<QDateEdit*>(str("dtTo"))->setDate(today);
    calendar->findChild<QComboBox*>(str("cbCode"))->setEditText(str("OFF"));
    calendar->findChild<QLineEdit*>(str("edtNote"))->setText(str("Inspection"));
    calendar->findChild<QPushButton*>(str("btnMark"))->click();
    EXPECT_EQ(w->todayCode(), str("OFF")) << "today's entry takes effect at once";
    calendar->close();

    click("bbtTimer");
    ASSERT_TRUE(w->isWatching());
    EXPECT_EQ(w->windowTitle(), MainWindow::endOfDayCaption());
    EXPECT_EQ(h.text("dbeNextActivity"), str("Inspection"));
    h.runUntil(H::at(0, 9, 30, 0));
    EXPECT_TRUE(h.rungActivities().empty());
    TimetableStore store;
    store.open(h.store.path(), TempStore::password());
    QStringList missed;
    for (const RingRecord& record : store.history()) {
        missed << record.activity + QLatin1Char(' ') + outcomeText(record.outcome) + QLatin1Char(' ') +
                      record.detail;
    }
    EXPECT_EQ(missed,
              (QStringList{str("Science day-off Inspection"), str("  Mathematics  day-off Inspection"),
                           str("Assembly passed-at-start begun before the program started")}));
}

} // namespace

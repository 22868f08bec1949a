#include "MainWindowHarness.h"

#include "AlignedSecondTimer.h"
#include "EditorPanel.h"
#include "TimetableModel.h"

#include "support/QtPrinters.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFrame>
#include <QHeaderView>
#include <QImage>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace {

using H = MainWindowHarness;
using Activities = std::vector<QString>;

const QString MON = QStringLiteral("MON");
const QString TUE = QStringLiteral("TUE");

QString str(const char* text) {
    return QString::fromUtf8(text);
}

// Three Monday sessions and one Tuesday session that must never ring on Monday.
void addSchoolMonday(TempStore& store) {
    // Tuesday's 08:10 lies between the first two Monday starts, so a selection that ignored the
    // day would ring it in the middle of the morning and spoil the expected order.
    store.addSession(MON, str("08:00:00"), str("Assembly"));
    store.addSession(MON, str("08:40:00"), str("Mathematics"));
    store.addSession(MON, str("09:20:00"), str("Science"));
    store.addSession(TUE, str("08:10:00"), str("Tuesday only"));
}

TEST(MainWindowTest, WatchModeFrameIsAsDesigned) {
    H h;
    RecordingMain& w = h.start(H::at(0, 7, 0));
    EXPECT_EQ(w.windowTitle(), str("Vesmora v3.01"));
    EXPECT_EQ(w.size(), QSize(828, 471));
    EXPECT_EQ(w.pos(), QPoint(189, 106));
    EXPECT_TRUE(w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_FALSE(w.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(w.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(w.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(w.isVisible()) << "HIDE is \"N\" in a new file";
    EXPECT_TRUE(w.isWatching());
    EXPECT_EQ(w.todayCode(), MON);
    EXPECT_EQ(w.programFolder(), h.store.dir());

    auto panel = [&](const char* name) {
        return w.findChild<QFrame*>(str(name));
    };
    EXPECT_FALSE(panel("pnlBrowse")->isEnabled());
    EXPECT_TRUE(panel("pnlBrowse")->isVisible());
    // isHidden asks for the widget's own hidden state; a negated isVisible would also hold if
    // merely a parent were not shown.
    EXPECT_TRUE(panel("pnlDevelop")->isHidden());
    EXPECT_TRUE(panel("pnlEditJadual")->isHidden());
    EXPECT_TRUE(panel("pnlUpDown")->isHidden());
    EXPECT_EQ(panel("pnlBawah")->height(), 33);

    struct Control {
        const char* name;
        const char* text;
        const char* hint;
        QRect place;
    };
    const Control buttons[] = {
        {"bbtTimer", "Edit schedule", "Edit time table", QRect(528, 1, 126, 30)},
        {"bbtEXIT", "", "EXIT", QRect(657, 1, 30, 30)},
        {"bbtMin", "", "Minimize", QRect(770, 1, 30, 30)},
    };
    for (const Control& c : buttons) {
        const auto* button = w.findChild<QPushButton*>(str(c.name));
        // Ends the test on a missing button, because the lines below dereference the pointer.
        ASSERT_TRUE(button) << c.name;
        EXPECT_EQ(button->text(), str(c.text)) << c.name;
        EXPECT_EQ(button->toolTip(), str(c.hint)) << c.name;
        EXPECT_EQ(button->geometry(), c.place) << c.name;
        EXPECT_EQ(button->cursor().shape(), Qt::PointingHandCursor) << c.name;
    }
    const auto* trigger = w.findChild<QLineEdit*>(str("edtTrigger"));
    EXPECT_TRUE(trigger->isReadOnly());
    EXPECT_EQ(trigger->geometry().left(), 690);
    EXPECT_TRUE(h.text("edtTrigger").isEmpty()) << "empty until the first tick";
    EXPECT_FALSE(w.findChild<QLineEdit*>(str("dbeNextSesStart"))->isEnabled());
    EXPECT_FALSE(w.findChild<QLineEdit*>(str("dbeNextActivity"))->isEnabled());
    EXPECT_FALSE(w.findChild<QLineEdit*>(str("edtLastSession"))->isReadOnly());
}

// WCAG 2 contrast ratio of two colours.
double contrast(QColor a, QColor b) {
    auto luminance = [](QColor c) {
        // Turns a gamma-encoded sRGB channel from 0 to 1 into linear light: a straight line near
        // black, a power curve above it. The three weights below add up to 1, so white has
        // luminance 1 and black 0.
        auto channel = [](double v) {
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    // The lighter colour goes on top, so the order of the arguments does not matter and the result
    // runs from 1 for equal colours to 21 for black on white, which is 1.05 / 0.05.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The text in a rectangle of a picture: the background is its commonest colour, the text's contrast
// that of the pixel farthest from it.
struct DrawnText {
    QColor background;
    double contrast = 1;
};

DrawnText drawnText(const QImage& picture, const QRect& area) {
    std::map<QRgb, int> counts;
    // QRect's bottom and right are the last row and column inside it, hence the inclusive bounds.
    // The area must lie within the picture and hold at least one pixel, since the search for the
    // commonest colour dereferences its result.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            ++counts[picture.pixel(x, y)];
        }
    }
    DrawnText drawn;
    drawn.background = std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) {
                           return a.second < b.second;
                       })->first;
    // The background is compared with itself too, which gives 1, so an area of one colour reports
    // a contrast of 1. Antialiased edge pixels lie between the two colours and do not win against
    // the full text colour.
    for (const auto& [pixel, count] : counts) {
        drawn.contrast = std::max(drawn.contrast, contrast(QColor(pixel), drawn.background));
    }
    return drawn;
}

// A caret blinking in a box of the top bar would wake the program five times a second, all day.
TEST(MainWindowTest, WatchModeRestsTheFocusOnAButtonAndTheClockTakesNone) {
    H h;
    addSchoolMonday(h.store);
    RecordingMain& w = h.start(H::at(0, 7, 0));
    EXPECT_EQ(w.findChild<QLineEdit*>(str("edtTrigger"))->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(w.focusWidget(), w.findChild<QPushButton*>(str("bbtTimer")));
    w.toggleEditMode();
    w.findChild<QLineEdit*>(str("dbeActivity"))->setFocus();
    w.toggleEditMode();
    ASSERT_TRUE(w.isWatching());
    EXPECT_EQ(w.focusWidget(), w.findChild<QPushButton*>(str("bbtTimer"))) << "and again after edit mode";
}

TEST(MainWindowTest, GridInWatchModeIsReadableAndTakesNoClick) {
    H h;
    addSchoolMonday(h.store);
    RecordingMain& w = h.start(H::at(0, 8, 20)); // the next session, Mathematics, is highlighted
    auto* grid = w.findChild<QTableView*>(str("DBGrid1"));
    ASSERT_FALSE(grid->isEnabled());
    const int activity = TimetableModel::Activity;
    // Inside the grid lines and the section edges.
    auto cell = [&](int row) {
        // visualRect gives viewport coordinates, so the viewport is grabbed and not the whole
        // grid, whose header and frame would shift the cell.
        return drawnText(grid->viewport()->grab().toImage(),
                         grid->visualRect(grid->model()->index(row, activity)).adjusted(2, 2, -2, -2));
    };
    QHeaderView* header = grid->horizontalHeader();
    const DrawnText heading =
        drawnText(header->grab().toImage(), QRect(header->sectionViewportPosition(activity), 0,
                                                  header->sectionSize(activity), header->height())
                                                .adjusted(3, 3, -3, -3));
    EXPECT_GE(cell(0).contrast, 4.5) << "a row";
    EXPECT_GE(heading.contrast, 4.5) << "the header";
    // The highlighted row has the colours of an enabled grid's: the style's own highlight.
    const QPalette& colours = grid->palette();
    // Row 1 is Mathematics, next after 8:20. The grid is disabled, yet the expected colours come
    // from the palette's Active group: the highlight must not fade to the disabled colours.
    const DrawnText highlighted = cell(1);
    EXPECT_EQ(highlighted.background, colours.color(QPalette::Active, QPalette::Highlight));
    EXPECT_NEAR(highlighted.contrast,
                contrast(colours.color(QPalette::Active, QPalette::Highlight),
                         colours.color(QPalette::Active, QPalette::HighlightedText)),
                0.05);

    // The click goes to row 0 while row 1 is current; a click on the current row could not show
    // whether it was ignored.
    const QRect firstRow = grid->visualRect(grid->model()->index(0, activity));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, firstRow.center());
    EXPECT_EQ(w.editor().currentRow(), 1) << "the click chose no row";
}

TEST(MainWindowTest, NextSessionInWatchModeReadsAsWellAsEnabledText) {
    H h;
    addSchoolMonday(h.store);
    RecordingMain& w = h.start(H::at(0, 8, 20));
    for (const char* name : {"dbeNextSesStart", "dbeNextActivity"}) {
        auto* box = w.findChild<QLineEdit*>(str(name));
        ASSERT_FALSE(box->text().isEmpty()) << name;
        EXPECT_FALSE(box->isEnabled()) << name << " takes no input";
        EXPECT_GE(drawnText(box->grab().toImage(), box->rect().adjusted(3, 3, -3, -3)).contrast, 4.5) << name;
    }
}

TEST(MainWindowTest, ClockShowsTheTimeOfDayOncePerSecond) {
    H h;
    h.start(H::at(0, 7, 0));
    const struct {
        QTime time;
        const char* text;
    } cases[] = {{QTime(8, 5, 9), "8:05:09 AM"},
                 {QTime(12, 0, 0), "12:00:00 PM"},
                 {QTime(13, 30, 0), "1:30:00 PM"},
                 {QTime(23, 59, 59), "11:59:59 PM"}};
    for (const auto& c : cases) {
        // The store has no sessions here, so these jumps of hours change the clock text without
        // ringing or passing over anything.
        h.tickAt(QDateTime(H::monday(), c.time));
        EXPECT_EQ(h.text("edtTrigger"), str(c.text));
    }
    // A second tick within the same second changes nothing.
    QSignalSpy changes(h.window->findChild<QLineEdit*>(str("edtTrigger")), &QLineEdit::textChanged);
    // The field still reads 11:59:59 PM when the spy is attached. The first of these ticks makes
    // the one change that is counted, and the second, 980 ms later, must not set a new text.
    h.tickAt(H::at(0, 9, 0, 0, 10));
    h.tickAt(H::at(0, 9, 0, 0, 990));
    EXPECT_EQ(changes.count(), 1);
}

TEST(MainWindowTest, DayRingsEachSessionOnceAtItsSecondInOrder) {
    H h;
    addSchoolMonday(h.store);
    RecordingMain& w = h.start(H::at(0, 7, 59, 0, 300));
    EXPECT_EQ(h.text("dbeNextSesStart"), str("8:00:00 AM"));
    EXPECT_EQ(h.text("dbeNextActivity"), str("Assembly"));
    const QTableView* grid = w.findChild<QTableView*>(str("DBGrid1"));
    EXPECT_EQ(grid->model()->rowCount(), 3);
    auto highlighted = [&] {
        const QModelIndexList rows = grid->selectionModel()->selectedRows();
        return rows.size() == 1 ? rows.front().row() : -1;
    };
    EXPECT_EQ(highlighted(), 0);
    h.runUntil(H::at(0, 8, 0, 1));
    EXPECT_EQ(highlighted(), 1) << "the next session is highlighted";

    h.runUntil(H::at(0, 12, 0));

    ASSERT_EQ(w.rings.size(), 3u);
    const struct {
        QTime at;
        const char* start;
        const char* activity;
        const char* nextStart;
        const char* nextActivity;
    } expected[] = {
        {QTime(8, 0, 0, 300), "8:00:00 AM", "Assembly", "8:40:00 AM", "Mathematics"},
        {QTime(8, 40, 0, 300), "8:40:00 AM", "Mathematics", "9:20:00 AM", "Science"},
        // At the end of the day the cursor stays on the session that rang.
        {QTime(9, 20, 0, 300), "9:20:00 AM", "Science", "9:20:00 AM", "Science"},
    };
    for (size_t i = 0; i < 3; ++i) {
        const Ring& ring = w.rings[i];
        EXPECT_EQ(ring.at, QDateTime(H::monday(), expected[i].at)) << i;
        EXPECT_EQ(ring.lastSession, str(expected[i].start)) << i;
        EXPECT_EQ(ring.lastActivity, str(expected[i].activity)) << i;
        EXPECT_EQ(ring.nextStart, str(expected[i].nextStart)) << i;
        EXPECT_EQ(ring.nextActivity, str(expected[i].nextActivity)) << i;
        EXPECT_EQ(ring.Tone1, str("DoorBell1")) << i;
        EXPECT_EQ(ring.Media, str("T")) << i;
        EXPECT_EQ(ring.Tone2, str("notify")) << i;
    }
    EXPECT_EQ(w.windowTitle(), MainWindow::endOfDayCaption());
    EXPECT_EQ(h.text("edtLastSession"), str("9:20:00 AM"));
    EXPECT_EQ(h.text("edtLastActivity"), str("Science"));
    EXPECT_TRUE(h.dialogs.records().filter(str("error: ")).isEmpty()) << "only the tones' notices";
}

TEST(MainWindowTest, CaptionStaysUntilTheLastSessionHasRung) {
    H h;
    addSchoolMonday(h.store);
    RecordingMain& w = h.start(H::at(0, 7, 59));
    h.runUntil(H::at(0, 9, 19, 59));
    EXPECT_EQ(w.windowTitle(), str("Vesmora v3.01"));
    // With no milliseconds in the start time this adds exactly one tick, at 9:20:00, so the
    // caption is seen to change in the very second of the last ring.
    h.runUntil(H::at(0, 9, 20));
    EXPECT_EQ(w.windowTitle(), MainWindow::endOfDayCaption());
}

TEST(MainWindowTest, KeptValuesOfTheRingingSessionReachTheAnnouncement) {
    H h;
    // Written as SQL so that the kept values differ from the DoorBell1, T and notify that
    // addSession's rows ring with. The padded activity and the lower-case media letter tell apart
    // what is trimmed and what is passed on as stored.
    h.store.exec(
        str("INSERT INTO jadual (TheDay, SesStart, Activity, Tone1, Tone2, Media, WAV, MP3) "
            "VALUES ('MON', '08:00:00', ' Lunch ', 'HandBell1', 'BelSekolah', 'm', 'a.wav', 'b.mp3')"));
    RecordingMain& w = h.start(H::at(0, 7, 59));
    h.runUntil(H::at(0, 8, 1));
    ASSERT_EQ(w.rings.size(), 1u);
    const Ring& ring = w.rings[0];
    EXPECT_EQ(ring.lastActivity, str("Lunch")) << "trimmed";
    EXPECT_EQ(ring.Tone1, str("HandBell1"));
    EXPECT_EQ(ring.Media, str("m")) << "as stored";
    EXPECT_EQ(ring.WAV, str("a.wav"));
    EXPECT_EQ(ring.MP3, str("b.mp3"));
    EXPECT_EQ(ring.Tone2, str("BelSekolah"));
}

TEST(MainWindowTest, StartedAfterTheLastSessionNothingRings) {
    H h;
    addSchoolMonday(h.store);
    RecordingMain& w = h.start(H::at(0, 10, 0));
    EXPECT_EQ(h.text("dbeNextSesStart"), str("9:20:00 AM"));
    EXPECT_EQ(h.text("dbeNextActivity"), str("Science"));
    EXPECT_TRUE(h.bell->dayOver());
    h.runUntil(H::at(0, 23, 59, 59));
    EXPECT_TRUE(w.rings.empty());
    EXPECT_EQ(w.windowTitle(), str("Vesmora v3.01"));
}

TEST(MainWindowTest, StartedWithinTheSecondOfASessionItIsNextAndRings) {
    H h;
    addSchoolMonday(h.store);
    // The start is 600 ms past the session's time, and runUntil advances before it ticks, so the
    // first tick falls at 8:40:01.600. The session must be taken as next at start-up and then rung
    // from that late tick.
    RecordingMain& w = h.start(H::at(0, 8, 40, 0, 600));
    EXPECT_EQ(h.text("dbeNextActivity"), str("Mathematics"));
    h.runUntil(H::at(0, 9, 0));
    EXPECT_EQ(h.rungActivities(), (Activities{str("Mathematics")}));
    EXPECT_EQ(w.rings[0].lastSession, str("8:40:00 AM"));
}

TEST(MainWindowTest, EmptyDayShowsNothingAndRingsNothing) {
    H h;
    addSchoolMonday(h.store);
    // A day offset of -1 gives the Sunday before monday(), for which nothing is stored.
    RecordingMain& w = h.start(H::at(-1, 0, 0)); // Sunday
    EXPECT_EQ(w.todayCode(), str("SUN"));
    EXPECT_EQ(w.findChild<QTableView*>(str("DBGrid1"))->model()->rowCount(), 0);
    EXPECT_TRUE(h.text("dbeNextSesStart").isEmpty());
    EXPECT_TRUE(h.text("dbeNextActivity").isEmpty());
    h.runUntil(H::at(-1, 23, 59, 59));
    EXPECT_TRUE(w.rings.empty());
    EXPECT_EQ(w.windowTitle(), str("Vesmora v3.01"));
}

TEST(MainWindowTest, SessionWithoutAStartIsPassedOverAndDoesNotBlockTheDay) {
    H h;
    h.store.addSession(MON, QString(), str("No start"));
    h.store.addSession(MON, str("08:00:00"), str("Assembly"));
    // Started within the first second of the day, the positioning stops on the session without a start.
    RecordingMain& w = h.start(H::at(0, 0, 0));
    EXPECT_EQ(h.text("dbeNextActivity"), str("No start"));
    // The session without a start sits ahead of Assembly. The ticks must step over it without a
    // ring; if the cursor waited there, Assembly would not be reached and the end-of-day caption
    // would not appear.
    h.runUntil(H::at(0, 9, 0));
    EXPECT_EQ(h.rungActivities(), (Activities{str("Assembly")}));
    EXPECT_EQ(w.windowTitle(), MainWindow::endOfDayCaption());
}

TEST(MainWindowTest, SessionsWithTheSameStartAllRing) {
    H h;
    h.store.addSession(MON, str("08:00:00"), str("First"));
    h.store.addSession(MON, str("08:00:00"), str("Second"));
    h.store.addSession(MON, str("08:30:00"), str("Third"));
    RecordingMain& w = h.start(H::at(0, 7, 59));
    h.runUntil(H::at(0, 9, 0));
    EXPECT_EQ(h.rungActivities(), (Activities{str("First"), str("Second"), str("Third")}));
    // Once the first's speech of a second and a half is over.
    EXPECT_EQ(w.rings[1].at, H::at(0, 8, 0, 1, 500));
    EXPECT_EQ(w.rings[1].lastSession, str("8:00:00 AM"));
}

TEST(MainWindowTest, SessionStartingDuringAnAnnouncementRingsWhenItIsOver) {
    H h;
    for (const char* name : {"DoorBell1.wav", "notify.wav", "long.wav"}) {
        QFile file(h.store.dir() + str(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    h.store.exec(
        str("INSERT INTO jadual (TheDay, SesStart, Activity, Media, WAV, Tone1, Tone2) "
            "VALUES ('MON', '08:00:00', 'Long announcement', 'W', 'long.wav', 'DoorBell1', 'notify')"));
    h.store.addSession(MON, str("08:00:05"), str("During it"), str(""));
    h.store.addSession(MON, str("08:10:00"), str("Later"), str(""));
    RecordingMain& w = h.start(H::at(0, 7, 59));
    h.runUntil(H::at(0, 9, 0));
    EXPECT_EQ(h.rungActivities(), (Activities{str("Long announcement"), str("During it"), str("Later")}));
    // Tones and a file take seven seconds; the session due meanwhile waits its turn.
    EXPECT_EQ(w.rings[1].at, H::at(0, 8, 0, 7));
    EXPECT_EQ(w.rings[2].at, H::at(0, 8, 10, 0));
    const std::vector<RingRecord> history = h.bell->store().history();
    ASSERT_EQ(history.size(), 3u);
    EXPECT_EQ(history[1].activity, str("During it"));
    EXPECT_EQ(history[1].lateMs, 2000) << "as late as it rang";
}

TEST(MainWindowTest, RingsReplaceTheOpenPopupAndLeaveOneAlive) {
    H h;
    for (int i = 0; i < 20; ++i) {
        h.store.addSession(MON, QTime(8, 0).addSecs(4 * i).toString(str("HH:mm:ss")), str("Ring %1").arg(i),
                           str(""));
    }
    RecordingMain& w = h.start(H::at(0, 7, 59));
    auto popupsAlive = [] {
        H::deliverPosted();
        int alive = 0;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            alive += qobject_cast<BellPopup*>(widget) != nullptr;
        }
        return alive;
    };
    for (int i = 0; i < 20; ++i) {
        h.runUntil(H::at(0, 8, 0).addSecs(4 * i + 1));
        ASSERT_EQ(w.rings.size(), size_t(i + 1));
        EXPECT_EQ(popupsAlive(), 1) << i;
        ASSERT_TRUE(w.ringPopup());
        EXPECT_TRUE(w.ringPopup()->isVisible());
        EXPECT_EQ(w.ringPopup()->findChild<QLineEdit*>(str("edtLastActivity"))->text(),
                  str("Ring %1").arg(i));
    }
    EXPECT_EQ(h.bell->store().history().size(), 20u);
}

// jumpTo is the time of the first tick after 7:59:51, as if the ticks between had been held up.
// rung lists the rings of the whole morning, and nextAfterJump is what the next field shows
// straight after that tick.
struct LateTickCase {
    const char* name;
    QTime jumpTo;
    Activities rung;
    const char* nextAfterJump;
};

class LateTickTest : public ::testing::TestWithParam<LateTickCase> {};

TEST_P(LateTickTest, LateTickRingsWithinTheGraceAndPassesOverBeyondIt) {
    const LateTickCase& c = GetParam();
    H h;
    addSchoolMonday(h.store);
    RecordingMain& w = h.start(H::at(0, 7, 59, 50));
    h.tickAt(H::at(0, 7, 59, 51));
    h.tickAt(QDateTime(H::monday(), c.jumpTo));
    // This field alone cannot tell a late ring from a pass-over: at 8:01:00 and at 8:01:01 it
    // reads Mathematics alike. The list of rings below makes the difference.
    EXPECT_EQ(h.text("dbeNextActivity"), str(c.nextAfterJump));
    h.runUntil(H::at(0, 12, 0));
    EXPECT_EQ(h.rungActivities(), c.rung);
    // When nothing rings, the emptiness test ends the condition before front is read from an empty
    // list.
    if (!w.rings.empty() && c.rung.front() == str("Assembly")) {
        EXPECT_EQ(w.rings[0].at.time(), c.jumpTo) << "rung late, at the delayed tick";
    }
}

// The grace is sixty seconds, its end included: for the 8:00:00 session a tick at 8:01:00 still
// rings, one at 8:01:01 does not. A tick at 9:00:00 passes over both 8:00 and 8:40. At 11:00:00
// all three are past, and the cursor stays on the last, so the next field reads Science.
INSTANTIATE_TEST_SUITE_P(
    MainWindowTest, LateTickTest,
    ::testing::Values(
        LateTickCase{"OneSecondLate",
                     QTime(8, 0, 1),
                     {str("Assembly"), str("Mathematics"), str("Science")},
                     "Mathematics"},
        LateTickCase{"AtTheEndOfTheGrace",
                     QTime(8, 1, 0),
                     {str("Assembly"), str("Mathematics"), str("Science")},
                     "Mathematics"},
        LateTickCase{"PastTheGrace", QTime(8, 1, 1), {str("Mathematics"), str("Science")}, "Mathematics"},
        LateTickCase{"PastTwoSessions", QTime(9, 0, 0), {str("Science")}, "Science"},
        LateTickCase{"PastTheWholeDay", QTime(11, 0, 0), {}, "Science"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MainWindowTest, MidnightSelectsTheNewDayAndRingsItsFirstSecond) {
    H h;
    addSchoolMonday(h.store);
    h.store.addSession(TUE, str("00:00:00"), str("Midnight"));
    RecordingMain& w = h.start(H::at(0, 9, 0));
    h.runUntil(H::at(0, 23, 59, 59));
    EXPECT_EQ(w.windowTitle(), MainWindow::endOfDayCaption());
    h.window->hide();
    h.runUntil(H::at(1, 0, 0));
    EXPECT_EQ(w.todayCode(), TUE);
    EXPECT_EQ(h.rungActivities(), (Activities{str("Science"), str("Midnight")}));
    EXPECT_EQ(w.rings[1].lastSession, str("12:00:00 AM"));
    EXPECT_EQ(h.text("dbeNextActivity"), str("Tuesday only"));
    EXPECT_TRUE(w.isVisible()) << "shown again, HIDE being \"N\"";
    EXPECT_EQ(w.windowTitle(), str("Vesmora v3.01")) << "a new day with sessions to come";
    h.runUntil(H::at(1, 12, 0));
    EXPECT_EQ(h.rungActivities(), (Activities{str("Science"), str("Midnight"), str("Tuesday only")}));
}

// The end of the day lasts only while nothing more is to ring that day.
TEST(MainWindowTest, EndOfDayCaptionGoesWhenSessionsAreToComeAgain) {
    H h;
    h.store.addSession(str("SUN"), str("23:59:50"), str("Night watch"));
    h.store.addSession(MON, str("00:00:20"), str("Early"));
    h.store.addSession(MON, str("07:15:00"), str("Assembly"));
    RecordingMain& w = h.start(H::at(-1, 23, 59, 40));
    h.runUntil(H::at(-1, 23, 59, 51));
    EXPECT_EQ(w.windowTitle(), MainWindow::endOfDayCaption());
    h.runUntil(H::at(0, 0, 0, 21));
    EXPECT_EQ(h.rungActivities(), (Activities{str("Night watch"), str("Early")}));
    EXPECT_EQ(w.windowTitle(), str("Vesmora v3.01")) << "07:15 is still to come";

    h.runUntil(H::at(0, 7, 15, 1));
    EXPECT_EQ(w.windowTitle(), MainWindow::endOfDayCaption());
    h.tickAt(H::at(0, 7, 0));
    EXPECT_EQ(w.windowTitle(), str("Vesmora v3.01")) << "the clock set back before 07:15";
    h.runUntil(H::at(0, 7, 15, 1));
    EXPECT_EQ(w.windowTitle(), MainWindow::endOfDayCaption());

    // A session added elsewhere for later today.
    h.store.addSession(MON, str("09:00:00"), str("Period 1"));
    h.tickAt(H::at(0, 7, 15, 2));
    EXPECT_EQ(h.text("dbeNextActivity"), str("Period 1"));
    EXPECT_EQ(w.windowTitle(), str("Vesmora v3.01")) << "a session added to come";
}

TEST(MainWindowTest, SkippedMidnightStillRenewsTheDay) {
    H h;
    addSchoolMonday(h.store);
    RecordingMain& w = h.start(H::at(0, 23, 59, 58));
    // Nothing has rung in this run, so the field is filled by hand to make its clearing visible.
    w.findChild<QLineEdit*>(str("edtLastSession"))->setText(str("kept until midnight"));
    h.tickAt(H::at(0, 23, 59, 59));
    // The tick lands seven seconds into Tuesday. The new day must be noticed without a tick in the
    // first second of midnight, or the window would go on watching Monday.
    h.tickAt(H::at(1, 0, 0, 7)); // 12:00:00 AM never shown
    EXPECT_EQ(w.todayCode(), TUE);
    EXPECT_TRUE(h.text("edtLastSession").isEmpty());
    EXPECT_EQ(h.text("dbeNextActivity"), str("Tuesday only"));
    h.runUntil(H::at(1, 12, 0));
    EXPECT_EQ(h.rungActivities(), (Activities{str("Tuesday only")}));
}

// A clock set back re-positions as start-up does: what lies after the new time rings at its time, also
// a session that rang before the correction (at the wrong real time). A jump forward passes over.
struct ClockSetCase {
    const char* name;
    QTime startedAt;
    QTime setTo;
    Activities rung;
};

class ClockSetTest : public ::testing::TestWithParam<ClockSetCase> {};

TEST_P(ClockSetTest, RingsWhatLiesAfterTheNewTime) {
    const ClockSetCase& c = GetParam();
    H h;
    addSchoolMonday(h.store);
    h.start(QDateTime(H::monday(), c.startedAt));
    // Seventy seconds on the uncorrected clock come first, enough for a start at 8:39:30 to ring
    // the 8:40 session before the clock is set. The correction itself then arrives as one ordinary
    // tick.
    h.runUntil(QDateTime(H::monday(), c.startedAt).addSecs(70));
    h.tickAt(QDateTime(H::monday(), c.setTo));
    h.runUntil(H::at(0, 12, 0));
    EXPECT_EQ(h.rungActivities(), c.rung);
}

// Worked through: BackOverRungSessions rings Mathematics at 8:40:00, runs to 8:40:40 and goes back
// to 7:59:50, so all three sessions lie ahead again. In the next case the clock goes back one
// second, to 8:40:39; Mathematics is 39 seconds past, which a late tick would still ring, but it
// must not ring again. ForwardPassesOver jumps from 7:51:10 to 8:50, beyond the grace of both 8:00
// and 8:40.
INSTANTIATE_TEST_SUITE_P(
    Corrections, ClockSetTest,
    ::testing::Values(
        // Started three hours fast, then corrected as a time service does: the morning rings.
        ClockSetCase{"ThreeHoursFastCorrected",
                     QTime(10, 0),
                     QTime(7, 0),
                     {str("Assembly"), str("Mathematics"), str("Science")}},
        ClockSetCase{"BackOverRungSessions",
                     QTime(8, 39, 30),
                     QTime(7, 59, 50),
                     {str("Mathematics"), str("Assembly"), str("Mathematics"), str("Science")}},
        ClockSetCase{"BackWithinTheSecondRingsNothingTwice",
                     QTime(8, 39, 30),
                     QTime(8, 40, 39),
                     {str("Mathematics"), str("Science")}},
        ClockSetCase{"ForwardPassesOver", QTime(7, 50), QTime(8, 50), {str("Science")}}),
    [](const ::testing::TestParamInfo<ClockSetCase>& info) { return std::string(info.param.name); });

TEST(MainWindowTest, SessionInTheHourSummerTimeSkipsRingsAtThreeOClock) {
    H h;
    h.store.addSession(str("SUN"), str("02:30:00"), str("In the skipped hour"));
    h.store.addSession(str("SUN"), str("03:20:00"), str("After it"));
    const QTimeZone berlin("Europe/Berlin");
    // 1:59:58 in winter time; two seconds on the clock reads 3:00:00.
    const QDateTime utc(QDate(2027, 3, 28), QTime(0, 59, 58), QTimeZone::utc());
    RecordingMain& w = h.start(utc.toTimeZone(berlin));
    // An hour of elapsed time from 1:59:58 ends at 3:59:58 on the local clock, late enough for the
    // 3:20 session.
    h.runUntil(utc.addSecs(3600).toTimeZone(berlin));
    EXPECT_EQ(h.rungActivities(), (Activities{str("In the skipped hour"), str("After it")}));
    // The clock never reads 2:30 that night. At 3:00:00 the session looks thirty minutes late, far
    // beyond the grace, so the window has to tell a skipped hour from a delayed tick and ring it
    // at the first second after the gap.
    EXPECT_EQ(w.rings[0].at.time(), QTime(3, 0, 0));
}

// morning and afternoon are the texts expected for 8:00:00 and 13:30:00 in the given format; the
// moments of the rings are the same in all cases.
struct RegionalCase {
    const char* name;
    RegionalTime regional;
    const char* morning;
    const char* afternoon;
};

class RegionalRingTest : public ::testing::TestWithParam<RegionalCase> {};

TEST_P(RegionalRingTest, RingsWhateverTheRegionalTimeFormat) {
    const RegionalCase& c = GetParam();
    H h;
    h.store.addSession(MON, str("08:00:00"), str("Morning"));
    h.store.addSession(MON, str("13:30:00"), str("Afternoon"));
    RecordingMain& w = h.start(H::at(0, 7, 59, 58), c.regional);
    EXPECT_EQ(h.text("dbeNextSesStart"), str(c.morning));
    h.runUntil(H::at(0, 14, 0));
    ASSERT_EQ(h.rungActivities(), (Activities{str("Morning"), str("Afternoon")}));
    // The times are compared as moments, apart from the texts, so a format that changed when a
    // session rings would fail here even if its text were right.
    EXPECT_EQ(w.rings[0].at, H::at(0, 8, 0, 0));
    EXPECT_EQ(w.rings[0].lastSession, str(c.morning));
    EXPECT_EQ(w.rings[1].at, H::at(0, 13, 30, 0));
    EXPECT_EQ(w.rings[1].lastSession, str(c.afternoon));
    EXPECT_EQ(h.text("edtTrigger"), str("2:00:00 PM")) << "the clock text keeps its own format";
}

// In order: 24-hour clock, leading zero on the hour, designator before the time. With false,
// false, true and AM/PM, 13:30 is shown as "PM 1:30:00". The 24-hour cases pass empty designators.
RegionalTime regional(bool twentyFour, bool leadingZero, bool before, const char* am, const char* pm) {
    return RegionalTime{twentyFour, leadingZero, before, str(am), str(pm)};
}

INSTANTIATE_TEST_SUITE_P(
    MainWindowTest, RegionalRingTest,
    ::testing::Values(
        RegionalCase{"TwelveHour", regional(false, false, false, "AM", "PM"), "8:00:00 AM", "1:30:00 PM"},
        RegionalCase{"TwentyFourHourLeadingZero", regional(true, true, false, "", ""), "08:00:00",
                     "13:30:00"},
        RegionalCase{"TwentyFourHour", regional(true, false, false, "", ""), "8:00:00", "13:30:00"},
        RegionalCase{"TwelveHourLeadingZero", regional(false, true, false, "AM", "PM"), "08:00:00 AM",
                     "01:30:00 PM"},
        RegionalCase{"OtherDesignators", regional(false, false, false, "vorm.", "nachm."), "8:00:00 vorm.",
                     "1:30:00 nachm."},
        RegionalCase{"DesignatorBefore", regional(false, false, true, "AM", "PM"), "AM 8:00:00",
                     "PM 1:30:00"}),
    [](const auto& info) { return std::string(info.param.name); });

// The box draws its whole text: one too narrow scrolls it to the caret, so that where the caret stands
// changes what is drawn.
::testing::AssertionResult showsWhole(QWidget& window, const char* name) {
    auto* box = window.findChild<QLineEdit*>(str(name));
    if (!box || box->text().isEmpty()) {
        return ::testing::AssertionFailure() << name << ": no box, or no text in it";
    }
    box->setCursorPosition(0);
    const QImage fromTheStart = box->grab().toImage();
    box->setCursorPosition(static_cast<int>(box->text().size()));
    if (box->grab().toImage() != fromTheStart) {
        return ::testing::AssertionFailure() << name << " cuts \"" << box->text().toStdString() << "\"";
    }
    return ::testing::AssertionSuccess();
}

// Each control ends before the next begins, in the same parent.
::testing::AssertionResult sideBySide(QWidget& window, std::initializer_list<const char*> names) {
    const QWidget* before = nullptr;
    for (const char* name : names) {
        const QWidget* control = window.findChild<QWidget*>(str(name));
        if (!control) {
            return ::testing::AssertionFailure() << "no " << name;
        }
        if (before && before->geometry().right() >= control->geometry().left()) {
            return ::testing::AssertionFailure() << before->objectName().toStdString() << " covers " << name;
        }
        before = control;
    }
    return ::testing::AssertionSuccess();
}

class WholeTimeTest : public ::testing::TestWithParam<RegionalCase> {};

TEST_P(WholeTimeTest, TimesShowWholeAndNothingIsCovered) {
    H h;
    h.store.addSession(MON, str("10:30:00"), str("Period 4: History"));
    h.store.addSession(MON, str("12:58:58"), str("Period 7: Physical Education"));
    RecordingMain& w = h.start(H::at(0, 10, 29, 59), GetParam().regional);
    h.tickAt(H::at(0, 10, 30));
    h.finishRings();
    EXPECT_EQ(h.text("dbeNextSesStart"), str(GetParam().afternoon));
    for (const char* box : {"edtLastSession", "dbeNextSesStart"}) {
        EXPECT_TRUE(showsWhole(w, box));
    }
    EXPECT_TRUE(sideBySide(
        w, {"Label2", "edtLastSession", "Label9", "dbeNextSesStart", "dbeNextActivity", "bbtTimer"}));
    BellPopup* popup = w.ringPopup();
    ASSERT_TRUE(popup);
    for (const char* box : {"edtLastSession", "edtNextSession"}) {
        EXPECT_TRUE(showsWhole(*popup, box));
    }
    EXPECT_TRUE(sideBySide(*popup, {"Label2", "edtNextSession", "edtNextActivity"}));
    EXPECT_TRUE(sideBySide(*popup, {"pnlKiriAtas", "Panel1", "pnlNext"}));
    const QWidget* last = popup->findChild<QWidget*>(str("edtLastSession"));
    EXPECT_LE(last->geometry().right(), last->parentWidget()->width() - 1) << "inside its panel";
}

INSTANTIATE_TEST_SUITE_P(
    MainWindowTest, WholeTimeTest,
    ::testing::Values(
        RegionalCase{"TwelveHour", regional(false, false, false, "AM", "PM"), "", "12:58:58 PM"},
        RegionalCase{"Malay", regional(false, false, false, "PG", "PTG"), "", "12:58:58 PTG"},
        RegionalCase{"LongDesignators", regional(false, true, false, "vorm.", "nachm."), "",
                     "12:58:58 nachm."},
        RegionalCase{"DesignatorBefore", regional(false, false, true, "AM", "PM"), "", "PM 12:58:58"},
        RegionalCase{"TwentyFourHour", regional(true, true, false, "", ""), "", "12:58:58"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MainWindowTest, MissingDatabaseIsToldAndTriedAgainEveryTenSeconds) {
    H h;
    h.store.addSession(MON, str("10:00:30"), str("Half past"));
    const QString away = h.store.path() + QStringLiteral(".away");
    ASSERT_TRUE(QFile::rename(h.store.path(), away));

    RecordingMain& w = h.start(H::at(0, 10, 0));
    const QString missing =
        QStringLiteral("notice: vesmora: dbVesmora: Database file '%1' does not exist.").arg(h.store.path());
    EXPECT_EQ(h.dialogs.records(), QStringList{missing}) << "a notice that waits for nobody";
    // The bell can be seen and ended, and starts by itself once the file is there.
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(h.tray.icon.has_value());
    EXPECT_FALSE(w.timetable().isLoaded());
    EXPECT_TRUE(h.text("dbeNextSesStart").isEmpty());
    EXPECT_TRUE(h.text("dbeNextActivity").isEmpty());
    EXPECT_TRUE(w.isWatching());
    h.runUntil(H::at(0, 10, 0, 3));
    EXPECT_EQ(h.text("edtTrigger"), str("10:00:03 AM")) << "the clock keeps ticking";

    ASSERT_TRUE(QFile::rename(away, h.store.path()));
    h.runUntil(H::at(0, 10, 0, 9));
    EXPECT_FALSE(w.timetable().isLoaded()) << "tried again ten seconds after the failure";
    h.runUntil(H::at(0, 10, 0, 10));
    EXPECT_TRUE(w.timetable().isLoaded());
    EXPECT_EQ(h.text("dbeNextActivity"), str("Half past"));
    h.runUntil(H::at(0, 10, 1));
    EXPECT_EQ(h.rungActivities(), (Activities{str("Half past")}));
    EXPECT_EQ(h.dialogs.records().filter(str("dbVesmora")), QStringList{missing}) << "told once";
}

TEST(MainWindowTest, AFileKeyedOtherwiseAsksForAPasswordUntilOneOpensIt) {
    H h;
    h.store.addSession(MON, str("08:00:00"), str("Assembly"), str(""));
    h.store.exec(str("PRAGMA rekey = 'classroom'"));
    h.dialogs.answerPassword(str("wrong"));
    h.dialogs.answerPassword(str("classroom"));
    RecordingMain& w = h.start(H::at(0, 7, 59));
    EXPECT_TRUE(h.dialogs.records().isEmpty()) << "asked from the event loop, never inside the start";
    for (int i = 0; i < 3; ++i) {
        H::deliverPosted();
    }
    EXPECT_EQ(h.dialogs.records(), QStringList(2, str("password: Database authentication")));
    EXPECT_TRUE(w.timetable().isLoaded());
    h.runUntil(H::at(0, 8, 0, 1));
    EXPECT_EQ(h.rungActivities(), (Activities{str("Assembly")}));
}

TEST(MainWindowTest, FailedMidnightIsToldAndTriedAgainUntilTheFileIsBack) {
    H h;
    addSchoolMonday(h.store);
    RecordingMain& w = h.start(H::at(0, 23, 0));
    const QString away = h.store.path() + QStringLiteral(".away");
    ASSERT_TRUE(QFile::rename(h.store.path(), away));
    h.runUntil(H::at(1, 7, 0));
    ASSERT_FALSE(h.dialogs.records().isEmpty());
    for (const QString& record : h.dialogs.records()) {
        EXPECT_TRUE(record.startsWith(str("notice: vesmora: dbVesmora: Database file")))
            << record.toStdString();
    }
    EXPECT_FALSE(w.timetable().isLoaded());
    ASSERT_TRUE(QFile::rename(away, h.store.path()));
    h.runUntil(H::at(1, 9, 0));
    EXPECT_EQ(w.todayCode(), TUE);
    EXPECT_EQ(h.rungActivities(), (Activities{str("Tuesday only")})) << "the day rings once its file is back";
}

TEST(MainWindowTest, WeekRingsEverySessionOnceInOrder) {
    H h;
    Activities expected;
    const QString days[] = {str("MON"), str("TUE"), str("WED"), str("THU"),
                            str("FRI"), str("SAT"), str("SUN")};
    for (const QString& day : days) {
        for (const char* start : {"07:30:00", "12:00:00", "15:45:30"}) {
            // Day and start together make each of the 21 names unique, so a repeated, missing or
            // misplaced ring shows up in the comparison.
            const QString activity = day + QLatin1Char(' ') + str(start);
            h.store.addSession(day, str(start), activity);
            expected.push_back(activity);
        }
    }
    h.start(H::at(0, 0, 0, 0, 1));
    // The ticks fall one millisecond after each full second, and the last one, at 0:00:00.001,
    // already belongs to the next Monday. Its first session is at 7:30, so nothing rings twice.
    h.runUntil(H::at(7, 0, 0));
    EXPECT_EQ(h.rungActivities(), expected);
}

} // namespace

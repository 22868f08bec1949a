// What users typed (activities, notes, day codes, file names) is shown as typed wherever it appears:
// never read as markup, never on more lines than the control has.
#include "MainWindowHarness.h"

#include "CalendarDialog.h"
#include "HistoryDialog.h"
#include "QtDialogs.h"
#include "TimetableStore.h"

#include "support/QtPrinters.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QLabel>
#include <QMessageBox>
#include <QTableView>
#include <QTextCharFormat>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace {

using H = MainWindowHarness;

QString str(const char* text) {
    return QString::fromUtf8(text);
}

// Markup a user might type by chance or on purpose; read as markup, each would draw something else.
const QString kBold = str("<b>Maths</b> & \"Science\" <script>alert(1)</script>");
const QString kImage = str("<img src=x onerror=alert(2)> Next one");
const QString kItalic = str("file <i>bell</i>.wav not found.");

// The label holds the text and draws every character of it: markup read as such draws less.
::testing::AssertionResult drawsAsTyped(const QLabel* label, const QString& typed) {
    if (!label) {
        return ::testing::AssertionFailure() << "no label";
    }
    if (label->text() != typed) {
        return ::testing::AssertionFailure() << "holds \"" << label->text().toStdString() << "\"";
    }
    const int drawn = label->sizeHint().width();
    const int typedWidth = QFontMetrics(label->font()).horizontalAdvance(typed);
    if (drawn < typedWidth) {
        return ::testing::AssertionFailure()
               << "draws " << drawn << " px of the " << typedWidth << " px typed: read as markup";
    }
    return ::testing::AssertionSuccess();
}

// A tool tip reads as the text typed, whether Qt takes it as markup or not.
::testing::AssertionResult tipReadsAsTyped(const QString& tip, const QString& typed) {
    QTextDocument document;
    if (Qt::mightBeRichText(tip)) {
        document.setHtml(tip);
    } else {
        document.setPlainText(tip);
    }
    if (document.toPlainText() != typed) {
        return ::testing::AssertionFailure() << "reads \"" << document.toPlainText().toStdString() << "\"";
    }
    return ::testing::AssertionSuccess();
}

TEST(TypedTextTest, ThePopupsBarShowsTheActivityAsTypedOnOneLine) {
    const struct {
        QString typed;
        QString shown;
    } cases[] = {
        {kBold, kBold},
        {kImage, kImage},
        {str("Assembly\nin the hall"), str("Assembly in the hall")},
        {str("Assembly\r\nin the hall\rtoday"), str("Assembly in the hall today")},
    };
    for (const auto& c : cases) {
        H h;
        h.store.addSession(str("MON"), str("08:00:00"), c.typed);
        h.store.addSession(str("MON"), str("09:00:00"), kImage);
        RecordingMain& w = h.start(H::at(0, 7, 59, 59));
        h.tickAt(H::at(0, 8, 0));
        h.finishRings();
        ASSERT_TRUE(w.ringPopup());
        EXPECT_TRUE(drawsAsTyped(w.ringPopup()->findChild<QLabel*>(str("Label1")), c.shown))
            << c.typed.toStdString();
    }
}

TEST(TypedTextTest, ADayCodeFromTheCalendarIsShownAsTypedInEditMode) {
    H h;
    h.store.addSession(str("MON"), str("08:00:00"), str("Assembly"));
    const QString code = str("<u>MO</u>");
    h.store.exec(str("CREATE TABLE kalendar (TheDate DATE PRIMARY KEY, TheDay VARCHAR(10) NOT NULL, "
                     "Note VARCHAR(255) NOT NULL DEFAULT '')"));
    h.store.exec(str("INSERT INTO kalendar VALUES (?, ?, '')"), {H::monday(), code});
    RecordingMain& w = h.start(H::at(0, 7, 0));
    h.window->toggleEditMode();
    EXPECT_TRUE(drawsAsTyped(w.findChild<QLabel*>(str("lblFilter")), code));
}

TEST(TypedTextTest, TheCalendarAndHistoryWindowsShowNotesAndDetailsAsTyped) {
    TempStore file;
    TimetableStore store;
    store.open(file.path(), TempStore::password());
    const QDate day(2027, 1, 11);
    const QString note = str("<i>Sports</i> day & <img src=x>\nbring shoes");
    store.markDays(day, day, str("MON"), note);
    store.record(RingRecord{QDateTime(day, QTime(8, 0)), QTime(8, 0), str("MON"), kBold, RingOutcome::kRang,
                            5, kItalic});
    FakeDialogs dialogs;

    CalendarDialog calendar(store, {str("MON")}, dialogs);
    auto* days = calendar.findChild<QCalendarWidget*>(str("calDays"));
    ASSERT_TRUE(days);
    days->setSelectedDate(day);
    const QString described = str("MON: rings the MON sessions.\n") + note;
    EXPECT_TRUE(tipReadsAsTyped(days->dateTextFormat(day).toolTip(), described));
    const QLabel* selected = calendar.findChild<QLabel*>(str("lblSelected"));
    ASSERT_TRUE(selected);
    EXPECT_TRUE(selected->text().endsWith(described)) << selected->text().toStdString();
    EXPECT_EQ(selected->textFormat(), Qt::PlainText) << "the note's markup is shown, not read";
    auto* marked = calendar.findChild<QTableView*>(str("lstMarked"));
    ASSERT_TRUE(marked);
    days->setCurrentPage(2027, 1);
    EXPECT_TRUE(tipReadsAsTyped(marked->model()->index(0, 3).data(Qt::ToolTipRole).toString(), note));

    HistoryDialog history(store, dialogs);
    auto* records = history.findChild<QTableView*>(str("grdHistory"));
    ASSERT_TRUE(records);
    ASSERT_GE(records->model()->rowCount(), 1);
    EXPECT_TRUE(tipReadsAsTyped(records->model()->index(0, 6).data(Qt::ToolTipRole).toString(), kItalic));
}

// The real boxes: a name with markup in a message is shown as typed.
TEST(TypedTextTest, BoxesShowTheirTextAsTyped) {
    QtDialogs dialogs;
    dialogs.showNotice(str("vesmora"), kItalic);
    QMessageBox* notice = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(window); box && box->isVisible()) {
            notice = box;
        }
    }
    ASSERT_TRUE(notice);
    EXPECT_TRUE(drawsAsTyped(notice->findChild<QLabel*>(str("qt_msgbox_label")), kItalic));
    delete notice;
}

} // namespace

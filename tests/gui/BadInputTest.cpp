// Wrong, odd and foreign input typed through the real controls of edit mode: each gets a clear
// message or a sound result, and no edit is lost without a word.
#include "MainWindowHarness.h"
#include "WindowControls.h"

#include "FormComboBox.h"
#include "MediaChoice.h"
#include "RecordNavigator.h"
#include "TimetableGrid.h"

#include "support/PopupSteps.h"
#include "support/QtPrinters.h"

#include <QApplication>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using H = MainWindowHarness;
using Nav = RecordNavigator::Action;

QString str(const char* text) {
    return QString::fromUtf8(text);
}

// Every script and width: Latin with marks, a dash, Chinese, an emoji outside the basic plane,
// and Arabic written right to left.
const QString kForeign = str("Pelajaran Bahasa — ünïcödé 数学 😀 درس الرياضيات");

// How the user leaves a value typed into a control.
enum class Leave { Tab, Enter, PostButton, NextButton, GridRow };

const char* leaveName(Leave leave) {
    switch (leave) {
    case Leave::Tab:
        return "Tab";
    case Leave::Enter:
        return "Enter";
    case Leave::PostButton:
        return "post button";
    case Leave::NextButton:
        return "next button";
    case Leave::GridRow:
        return "grid row";
    }
    return "?";
}

// Started on Monday at 8:30 in edit mode, so that the current row is the 8:40 session; the file also
// holds days that no code is, with the quotes, the asterisk and the backslash a filter text could meet.
class BadInputTest : public WindowControls {
protected:
    void SetUp() override {
        h.store.addSession(str("MON"), str("08:00:00"), str("Assembly"));
        h.store.addSession(str("MON"), str("08:40:00"), str("Mathematics"));
        h.store.addSession(str("MON"), str("09:20:00"), str("Science"));
        h.store.addSession(str("TUE"), str("08:10:00"), str("Tuesday only"));
        for (const char* day : {"MON\"", "\"", "'", "MON'", "*", "\\", "MO\"\"N"}) {
            h.store.addSession(str(day), str("10:00:00"), str("day ") + str(day));
        }
        start();
        click("bbtTimer");
        ASSERT_FALSE(w->isWatching());
        ASSERT_EQ(field("Activity"), str("Mathematics"));
    }

    // A column of the 8:40 row, as the file holds it.
    QVariant stored(const char* column) {
        return h.store.scalar(str("SELECT %1 FROM jadual WHERE rowid = 2").arg(str(column)));
    }
    QStringList boxes() const { return h.dialogs.records(); }
    static QString errorBox(const QString& text) { return str("error: vesmora: ") + text + str("."); }

    QString shown(const char* control) const {
        if (auto* combo = w->findChild<QComboBox*>(str(control))) {
            return combo->currentText();
        }
        return h.text(control);
    }

    // Focuses the control, selects its text and types over it one character at a time, each as
    // the keyboard or an input method delivers it: a character outside the basic plane in one event.
    void typeOver(const char* name, const QString& text) {
        QWidget* control = child(name);
        control->setFocus(Qt::MouseFocusReason);
        QLineEdit* edit = qobject_cast<QLineEdit*>(control);
        if (auto* combo = qobject_cast<QComboBox*>(control)) {
            edit = combo->lineEdit();
        }
        edit->selectAll();
        for (qsizetype i = 0; i < text.size(); ++i) {
            const bool pair = text.at(i).isHighSurrogate() && i + 1 < text.size();
            const QString one = text.mid(i, pair ? 2 : 1);
            i += pair ? 1 : 0;
            const QChar c = one.at(0);
            const Qt::Key code =
                c.unicode() < 128 && c.isLetterOrNumber() ? Qt::Key(c.toUpper().unicode()) : Qt::Key_unknown;
            QTest::sendKeyEvent(QTest::Click, control, code, one, Qt::NoModifier);
        }
    }

    void leave(Leave how) {
        switch (how) {
        case Leave::Tab:
            key(Qt::Key_Tab);
            break;
        case Leave::Enter:
            key(Qt::Key_Return);
            break;
        case Leave::PostButton:
            nav(Nav::Post);
            break;
        case Leave::NextButton:
            nav(Nav::Next);
            break;
        case Leave::GridRow: {
            auto* grid = child<TimetableGrid>("DBGrid1");
            if (!child("pnlBrowse")->isEnabled()) {
                QTest::mouseDClick(child("Label8"), Qt::LeftButton);
            }
            const QRect firstRow = grid->visualRect(grid->model()->index(0, 0));
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, firstRow.center());
            break;
        }
        }
    }
};

struct RefusedTime {
    const char* control;
    const char* typed;
    Leave leave;
};

TEST_F(BadInputTest, WhatIsNotATimeOfDayIsNamedAndKeptInItsControlUntilMended) {
    const RefusedTime cases[] = {
        {"dbeSesStart", "25:00:00", Leave::Enter},
        {"dbeSesStart", "7:60", Leave::PostButton},
        {"dbeSesStart", "abc", Leave::NextButton},
        {"dbeSesStart", "12:00:00xyz", Leave::GridRow},
        {"dbeSesStart", "-1:00", Leave::Tab},
        {"dbeSesStart", "   ", Leave::Tab},
        {"dbeSesStart", "7777777777777777777777777777777777777777", Leave::PostButton},
        {"dbeSesStart", "007:30", Leave::Tab},
        {"dbeSesStart", "12:30 PMX", Leave::Tab},
        // Digits of other scripts are digits, but not of the clock: they must not read as midnight.
        {"dbeSesStart", "１２:３０", Leave::Tab},
        {"dbeSesStart", "٠٨:٤٥", Leave::PostButton},
        {"dbeSesStop", "24:00", Leave::Tab},
        {"dbeSesStop", "9:15:60", Leave::PostButton},
        {"dbeSesStop", "nine", Leave::NextButton},
        {"dbeSesStop", "13:00 PM", Leave::Enter},
    };
    for (const RefusedTime& c : cases) {
        SCOPED_TRACE(std::string(c.control) + " \"" + c.typed + "\" left by " + leaveName(c.leave));
        const qsizetype before = boxes().size();
        typeOver(c.control, str(c.typed));
        leave(c.leave);
        const QString refused = errorBox(str("'%1' is not a valid time").arg(str(c.typed)));
        // A click on the grid is refused twice: the focus it takes, then the row it chooses.
        EXPECT_EQ(boxes().mid(before),
                  c.leave == Leave::GridRow ? QStringList({refused, refused}) : QStringList{refused});
        EXPECT_EQ(focused(), child(c.control));
        EXPECT_EQ(shown(c.control), str(c.typed)) << "the typed text is still there to be mended";
        EXPECT_EQ(state(), State::Edit);
        EXPECT_EQ(row(), 1);
        EXPECT_EQ(field("Activity"), str("Mathematics"));

        key(Qt::Key_Escape);
        key(Qt::Key_Tab);
        EXPECT_NE(focused(), child(c.control)) << "the field's value, brought back, can be left";
        nav(Nav::Cancel);
    }
    EXPECT_EQ(stored("SesStart").toString(), str("08:40:00"));
    EXPECT_TRUE(stored("SesStop").isNull());
}

TEST_F(BadInputTest, EndingTheProgramWithARefusedTimeSaysSoAndKeepsWhatCouldBeWritten) {
    typeOver("dbeActivity", str("Algebra"));
    key(Qt::Key_Tab);
    typeOver("dbeSesStart", str("25:00"));
    key(Qt::Key_Tab);
    const QString refused = errorBox(str("'25:00' is not a valid time"));
    ASSERT_EQ(boxes(), QStringList{refused});
    h.window.reset();
    EXPECT_EQ(boxes(), QStringList({refused, refused})) << "the end is told, not silent";
    EXPECT_EQ(stored("SesStart").toString(), str("08:40:00"));
    EXPECT_EQ(stored("Activity").toString(), str("Algebra"));
}

struct TakenTime {
    const char* control;
    const char* typed;
    const char* inFile; // nullptr: the field is empty
    const char* shownAfter;
};

TEST_F(BadInputTest, TimesTypedLooselyAreReadAsTheClockReadsThem) {
    const TakenTime cases[] = {
        {"dbeSesStart", " 8:5 ", "08:05:00", "8:05:00 AM"},
        {"dbeSesStart", "12:00 am", "00:00:00", "12:00:00 AM"},
        {"dbeSesStop", "PM 1:15", "13:15:00", "1:15:00 PM"},
        {"dbeSesStop", "23:59:59", "23:59:59", "11:59:59 PM"},
        {"dbeSesStop", "", nullptr, ""},
    };
    for (const TakenTime& c : cases) {
        SCOPED_TRACE(std::string(c.control) + " \"" + c.typed + "\"");
        nav(Nav::Edit);
        typeOver(c.control, str(c.typed));
        if (!*c.typed) {
            key(Qt::Key_Backspace); // a blank is typed by clearing the box
        }
        nav(Nav::Post);
        const char* column = c.control == std::string("dbeSesStart") ? "SesStart" : "SesStop";
        EXPECT_EQ(stored(column), c.inFile ? QVariant(str(c.inFile)) : QVariant());
        EXPECT_EQ(shown(c.control), str(c.shownAfter));
        EXPECT_EQ(field("Activity"), str("Mathematics")) << "the cursor stays on the row in its new place";
    }
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(BadInputTest, SessionWithoutAStartIsKeptFirstOfItsDayAndNeverRings) {
    nav(Nav::Edit);
    child("dbeSesStart")->setFocus(Qt::MouseFocusReason);
    child<QLineEdit>("dbeSesStart")->selectAll();
    key(Qt::Key_Delete);
    nav(Nav::Post);
    EXPECT_TRUE(stored("SesStart").isNull()) << "an empty start is stored as no value";
    EXPECT_EQ(row(), 0) << "first among the day's rows";
    EXPECT_EQ(h.text("dbeNextSesStart"), QString());

    click("bbtTimer");
    ASSERT_TRUE(w->isWatching());
    h.runUntil(H::at(0, 23, 59, 59));
    EXPECT_EQ(h.rungActivities(), std::vector<QString>{str("Science")});
    h.runUntil(H::at(1, 8, 10, 1));
    EXPECT_EQ(h.rungActivities(), (std::vector<QString>{str("Science"), str("Tuesday only")}));
    EXPECT_TRUE(boxes().filter(str("error: ")).isEmpty()) << "only the missing tones' notices";
}

struct TooLong {
    const char* control;
    const char* field;
    int limit;
    qsizetype typed;
};

TEST_F(BadInputTest, TextLongerThanItsColumnIsRefusedWholeAndTheLongestThatFitsIsStoredUncut) {
    const TooLong cases[] = {
        {"dbeActivity", "Activity", 255, 256}, {"dbeTXT", "TXT", 255, 300},   {"dbeWAV", "WAV", 255, 256},
        {"dbeMP3", "MP3", 255, 1000},          {"dbcTone1", "Tone1", 50, 51}, {"dbcTone2", "Tone2", 50, 80},
        {"DBComboBox1", "TheDay", 10, 300},
    };
    for (const TooLong& c : cases) {
        SCOPED_TRACE(c.control);
        // Ends in a letter the length shows by, so that a cut text could not pass for the whole.
        QString text;
        for (qsizetype i = 0; i < c.typed; ++i) {
            text += QChar(char16_t(u'a' + i % 26));
        }
        const qsizetype before = boxes().size();
        nav(Nav::Edit);
        typeOver(c.control, text);
        key(Qt::Key_Tab);
        EXPECT_EQ(boxes().mid(before),
                  QStringList{errorBox(str("tblJADUAL: Field '%1' holds at most %2 characters, not %3")
                                           .arg(str(c.field))
                                           .arg(c.limit)
                                           .arg(c.typed))});
        EXPECT_EQ(focused(), child(c.control));
        EXPECT_EQ(shown(c.control), text) << "nothing is cut from what was typed";
        nav(Nav::Post);
        EXPECT_EQ(boxes().size(), before + 2) << "posting is refused the same way";
        EXPECT_EQ(state(), State::Edit);

        // Shortened to the column's width, the text is taken as it is.
        key(Qt::Key_End);
        for (qsizetype extra = c.typed - c.limit; extra > 0; --extra) {
            key(Qt::Key_Backspace);
        }
        nav(Nav::Post);
        EXPECT_EQ(boxes().size(), before + 2);
        EXPECT_EQ(state(), State::Browse);
        if (c.field != std::string("TheDay")) {
            EXPECT_EQ(stored(c.field).toString(), text.left(c.limit));
        } else {
            EXPECT_EQ(
                h.store.scalar(str("SELECT COUNT(*) FROM jadual WHERE TheDay = ?"), {text.left(c.limit)})
                    .toInt(),
                1);
        }
    }
}

TEST_F(BadInputTest, LimitsCountCharactersNotTheirUtf16Halves) {
    // 200 emoji are 200 characters, within the 255 of the activity, but 400 UTF-16 units.
    QString emoji;
    for (int i = 0; i < 200; ++i) {
        emoji += str("😀");
    }
    nav(Nav::Edit);
    typeOver("dbeActivity", emoji);
    nav(Nav::Post);
    EXPECT_TRUE(boxes().isEmpty());
    EXPECT_EQ(stored("Activity").toString(), emoji);

    // And the message of a refused text counts them the same way.
    typeOver("dbeActivity", emoji + emoji.left(112));
    key(Qt::Key_Tab);
    EXPECT_EQ(boxes(), QStringList{errorBox(
                           str("tblJADUAL: Field 'Activity' holds at most 255 characters, not 256"))});
}

TEST_F(BadInputTest, ForeignActivityIsStoredShownAndSpokenExactly) {
    nav(Nav::Edit);
    typeOver("dbeActivity", kForeign);
    // Entering the text box with "Text" chosen copies the activity; "Try" speaks that copy.
    child("dbeTXT")->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(h.text("dbeTXT"), kForeign);
    click("BitBtn9");
    EXPECT_TRUE(h.journal.entries().contains(str("speak ") + kForeign));
    nav(Nav::Post);
    EXPECT_EQ(stored("Activity").toString(), kForeign);
    EXPECT_EQ(stored("TXT").toString(), kForeign);

    // Read back from the file by a new window: the Next field, the grid, the ring, the popup.
    click("bbtTimer");
    h.window.reset();
    start();
    EXPECT_EQ(h.text("dbeNextActivity"), kForeign);
    auto* grid = child<TimetableGrid>("DBGrid1");
    const int activity = TimetableModel::Activity;
    EXPECT_EQ(grid->model()->index(1, activity).data().toString(), kForeign);

    h.journal.clear();
    h.tickAt(H::at(0, 8, 40));
    h.finishRings();
    ASSERT_TRUE(w->ringPopup());
    const QString marquee = w->ringPopup()->findChild<QLabel*>(str("Label1"))->text();
    EXPECT_EQ(h.rungActivities(), std::vector<QString>{kForeign});
    EXPECT_TRUE(h.journal.entries().contains(str("speak ") + kForeign))
        << h.journal.entries().join(str("\n")).toStdString();
    EXPECT_EQ(marquee, kForeign);
}

TEST_F(BadInputTest, ActivityWithPercentSignsReachesTheDaysPageAsTyped) {
    // The page reads its address's fragment back with the browser's decoding of percent escapes.
    const QString typed = str("Kelas 5%41 — %E0 #2 数学");
    nav(Nav::Edit);
    typeOver("dbeActivity", typed);
    nav(Nav::Post);
    click("bbtTimer");
    h.tickAt(H::at(0, 8, 40));
    h.finishRings();
    ASSERT_FALSE(h.web.navigations.isEmpty());
    const QByteArray encoded = h.web.navigations.last().toEncoded(QUrl::FullyEncoded);
    const QByteArray fragment = encoded.mid(encoded.indexOf('#') + 1);
    const QString decoded = QUrl::fromPercentEncoding(fragment);
    const QJsonArray sessions = QJsonDocument::fromJson(decoded.toUtf8()).object()[str("sessions")].toArray();
    QStringList activities;
    for (const QJsonValue& session : sessions) {
        activities << session.toObject()[str("activity")].toString();
    }
    EXPECT_EQ(activities, QStringList({str("Assembly"), typed, str("Science")})) << decoded.toStdString();
}

struct TypedFilter {
    const char* typed;
    std::vector<const char*> days; // the days of the rows shown, in order
};

TEST_F(BadInputTest, DayFilterTakesQuotesAndOtherSignsAsTextAndNeverWidens) {
    const TypedFilter cases[] = {
        {"MON\"", {"MON\""}}, {"\"", {"\""}},
        {"'", {"'"}},         {"MON'", {"MON'"}},
        {"\\", {"\\"}},       {"MO\"\"N", {"MO\"\"N"}},
        {"\"MON\"", {}},      {"MON\" OR \"TUE", {}},
        {"\"*", {"\""}},      {"MON*", {"MON", "MON", "MON", "MON\"", "MON'"}},
    };
    for (const TypedFilter& c : cases) {
        SCOPED_TRACE(c.typed);
        typeOver("cbDay", str(c.typed));
        QStringList expected;
        for (const char* day : c.days) {
            expected << str(day);
        }
        QStringList days;
        for (int row = 0; row < rows(); ++row) {
            days << dayAt(row);
        }
        EXPECT_EQ(days, expected);
        EXPECT_EQ(child<QComboBox>("cbDay")->currentText(), str(c.typed));
    }
    EXPECT_TRUE(boxes().isEmpty()) << "no letter typed breaks the filter";

    // A changed row is still posted first when the filter text holds a quote.
    typeOver("cbDay", str("MON"));
    typeOver("dbeActivity", str("Algebra"));
    typeOver("cbDay", str("\""));
    EXPECT_EQ(h.store.scalar(str("SELECT COUNT(*) FROM jadual WHERE Activity = 'Algebra'")).toInt(), 1);
}

} // namespace

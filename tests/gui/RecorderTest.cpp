#include "MainWindowHarness.h"
#include "WindowControls.h"

#include "support/ControlChecks.h"
#include "support/QtPrinters.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using H = MainWindowHarness;

QString str(const char* text) {
    return QString::fromUtf8(text);
}

// Compared as an exact text, so the carriage return between the two sentences is part of what is
// expected. The 7.1 seconds it announces are the 7100 ms that the recorder is asked for.
const QString kWarning = str("message: vesmora: Ssst, press any key to start recording.\r"
                             "you just have 7.1 sec. to keep file smaller.");

// The real window in edit mode with the recorder's panel shown, recording from a fake device.
class RecorderTest : public WindowControls {
protected:
    void SetUp() override {
        // The session goes in before start(), so the store already holds a row when the window
        // opens. The journal is emptied last, which leaves just the test's own steps in it. The
        // dialog records are not emptied, so tests that compare the whole list also rely on the
        // set-up raising no message box.
        h.store.addSession(str("MON"), str("08:00:00"), str("Assembly"));
        start();
        click("bbtTimer");
        click("BitBtn8");
        ASSERT_TRUE(child("pnlRecord")->isVisible());
        h.journal.clear();
    }

    void setName(const QString& name) { child<QLineEdit>("edtFileName")->setText(name); }
    // A file that cannot be opened reads as "(none)", which keeps a missing file apart from an
    // empty one. Folder and name are joined as they stand, so dir() has to end with a separator.
    QString saved(const QString& fileName) const {
        QFile file(h.store.dir() + fileName);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : str("(none)");
    }

    // The panel's state: "ready" or "recorded", or what is wrong with it.
    QString state() const {
        // This state() hides the base class's one of the same name, so the row's edit state is
        // read through w->timetable() here. isVisible() is also false when a parent is hidden, so
        // the answer is useful just while the panel is open.
        const bool nameEnabled = child("edtFileName")->isEnabled();
        const bool start = child("bbtStartRec")->isVisible();
        const bool stop = child("bbtStopRec")->isVisible();
        const bool online = child("lblOnline")->isVisible();
        if (nameEnabled && start && !stop && !online) {
            return str("ready");
        }
        // This covers the time during a recording as well as after it, until Stop is clicked.
        if (!nameEnabled && !start && stop && online) {
            return str("recorded");
        }
        // A mixed state is spelled out with 0 and 1, for example "name 0, start 1, stop 1, online
        // 0", so a failed comparison shows which control is off.
        return QStringLiteral("name %1, start %2, stop %3, online %4")
            .arg(nameEnabled)
            .arg(start)
            .arg(stop)
            .arg(online);
    }
    // Keeps the entries that contain "recorder ", which drops the message boxes noted in the same
    // journal. A full run leaves record, save and discard, in that order.
    QStringList recorderSteps() const { return h.journal.entries().filter(str("recorder ")); }
};

TEST_F(RecorderTest, PanelIsAsDesigned) {
    expectPlaced(*w, "pnlRecord",
                 {
                     {"Label19", "FileName", QRect(8, 8, 0, 0)},
                     {"edtFileName", "", QRect(56, 5, 89, 21)},
                     {"Edit1", ".wav", QRect(145, 5, 29, 21)},
                     {"bbtStartRec", "Start Record", QRect(5, 27, 144, 35)},
                     {"bbtStopRec", "Stop Record", QRect(4, 28, 144, 33)},
                     {"BitBtn1", "exit", QRect(149, 27, 28, 34)},
                 });
    // The two record buttons lie almost on top of each other, at (5, 27) and (4, 28), so the panel
    // depends on one of them being hidden.
    EXPECT_EQ(state(), str("ready"));
    EXPECT_TRUE(child<QLineEdit>("Edit1")->isReadOnly());
    EXPECT_EQ(child("Edit1")->focusPolicy(), Qt::ClickFocus) << "no tab stop";

    const struct {
        const char* name;
        QColor color;
        const char* hint;
    } buttons[] = {{"bbtStartRec", QColor(0, 128, 0), "Need Microphone, DatabaseNavigator in Edit mode."},
                   {"bbtStopRec", QColor(255, 0, 0), "Saving the WAV file."}};
    for (const auto& b : buttons) {
        auto* button = child<QPushButton>(b.name);
        // Qt applies a style sheet's colours and fonts when a widget is polished, normally on its
        // first show. The stop button is still hidden here, so without this call its palette and
        // font could be the defaults.
        button->ensurePolished();
        EXPECT_EQ(button->palette().color(QPalette::ButtonText), b.color) << b.name;
        EXPECT_EQ(button->font().family(), str("Comic Sans MS")) << b.name;
        EXPECT_FALSE(button->icon().isNull()) << b.name << " has a picture";
        EXPECT_EQ(button->toolTip(), str(b.hint)) << b.name;
    }

    // The label says it in red beside the panel, not beneath it, with the progress below it.
    const auto* online = child<QLabel>("lblOnline");
    online->ensurePolished();
    EXPECT_EQ(online->text(), str("You are online (Recording)"));
    EXPECT_EQ(online->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    EXPECT_EQ(online->y(), 206);
    // Positions are relative to the parent widget, so these comparisons need the label, the panel
    // and the progress bar to share one parent.
    EXPECT_GT(online->x(), child("pnlRecord")->geometry().right());
    EXPECT_LE(online->geometry().right(), child("pnlEdit")->width());
    EXPECT_GT(child("prgRecording")->y(), online->geometry().bottom());
    // isHidden() reports the bar's own flag, whereas !isVisible() would also be true because of a
    // hidden parent.
    EXPECT_TRUE(child("prgRecording")->isHidden());
    EXPECT_TRUE(child("prgInputLevel")->isHidden());

    // Tab walks the panel from the record button, with "Stop Record" first in its turn when shown.
    child("bbtStartRec")->setFocus(Qt::TabFocusReason);
    QStringList walked{QApplication::focusWidget()->objectName()};
    // Two presses go from the record button to the name box and on to the exit button. "Edit1" is
    // passed over because it takes focus by click alone.
    for (int step = 0; step < 2; ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        walked << QApplication::focusWidget()->objectName();
    }
    EXPECT_EQ(walked, QStringList({str("bbtStartRec"), str("edtFileName"), str("BitBtn1")}));
    // Stop is shown by hand while Start stays visible, a mix that state() would report as neither
    // ready nor recorded. It lets one walk prove the order of both buttons.
    child("bbtStopRec")->show();
    child("dbcTone2")->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), str("bbtStopRec"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), str("bbtStartRec"));
}

TEST_F(RecorderTest, RecordsAfterTheWarningAndSavesUnderTheTrimmedNameLeavingTheRowAlone) {
    const QString rowBefore = h.store.scalar(str("SELECT WAV || '|' || Media FROM jadual")).toString();
    setName(str("  Morning call \t"));
    QStringList seen;
    // Runs inside the click on Start, once for each step of the fake recording, so it sees the
    // panel while the recording is under way.
    h.recorder.duringRecord = [&](int recordedMs) {
        const auto* progress = child<QProgressBar>("prgRecording");
        const auto* level = child<QProgressBar>("prgInputLevel");
        // A hidden bar is written as -1, so it cannot pass for a visible bar at 0. The last number
        // is the recorder's own count, which the progress value has to match.
        seen << QStringLiteral("%1 %2 of %3, level %4 %5")
                    .arg(state())
                    .arg(progress->isVisible() ? progress->value() : -1)
                    .arg(progress->maximum())
                    .arg(level->isVisible() ? level->value() : -1)
                    .arg(recordedMs);
    };
    click("bbtStartRec");
    // The first two steps are 2366 ms, a third of 7100 rounded down, and the last one goes on to
    // the full length.
    EXPECT_EQ(seen, QStringList({str("recorded 2366 of 7100, level 75 2366"),
                                 str("recorded 4732 of 7100, level 75 4732"),
                                 str("recorded 7100 of 7100, level 25 7100")}));
    EXPECT_EQ(h.journal.entries(), QStringList({kWarning, str("recorder record 7100 ms")}))
        << "the recording begins once the warning has been closed";
    EXPECT_EQ(state(), str("recorded"));
    EXPECT_TRUE(child("prgRecording")->isHidden());
    EXPECT_TRUE(child("prgInputLevel")->isHidden());

    // The name box takes nothing until Stop; the file is named as Start accepted it.
    QTest::keyClicks(child("edtFileName"), str("x"));
    EXPECT_EQ(child<QLineEdit>("edtFileName")->text(), str("  Morning call \t"));
    click("bbtStopRec");
    EXPECT_EQ(state(), str("ready"));
    // mid(1) skips the record step checked above. The blanks and the tab around the name are gone
    // from the path, although the box still shows them.
    EXPECT_EQ(recorderSteps().mid(1),
              QStringList({str("recorder save ") + h.store.dir() + str("Morning call.wav"),
                           str("recorder discard")}));
    EXPECT_EQ(saved(str("Morning call.wav")), str("recording of 7100 ms"));
    EXPECT_FALSE(h.recorder.recording);
    EXPECT_EQ(h.dialogs.records(), QStringList{kWarning});
    EXPECT_EQ(h.store.scalar(str("SELECT WAV || '|' || Media FROM jadual")).toString(), rowBefore);
    EXPECT_EQ(w->timetable().state(), TimetableModel::State::Browse) << "the row was not put into edit";
}

TEST_F(RecorderTest, NamesThatAreBlankOrNotAPlainFileNameRecordNothing) {
    const QString blank = str("message: vesmora: no blank file name, please.");
    const QString rule =
        str("message: vesmora: The file name must be a plain name: no \"/\" or \"\\\", not \".\" or "
            "\"..\", no control characters, and at most 251 bytes.");
    // Trimming comes before the rule: " \t\r\n" becomes empty and gets the blank message, " .. "
    // is judged as "..", and a tab inside a name is left in place and refused.
    const struct {
        QString name;
        QString message;
    } cases[] = {
        {QString(), blank},
        {str("    "), blank},
        {str(" \t\r\n"), blank},
        {str("../escaped"), rule},
        {str("sub/dir"), rule},
        {str("..\\escaped"), rule},
        {str("/tmp/absolute"), rule},
        {str("."), rule},
        {str(" .. "), rule},
        {str("tab\there"), rule},
        {QString(252, QLatin1Char('n')), rule},
        {QString(126, QChar(0x00e9)), rule}, // 252 bytes in UTF-8
    };
    for (const auto& c : cases) {
        // Looking only at the boxes added since this count shows that a refusal gives exactly one
        // message. The warning would be a second one, so the name is checked before it appears.
        const qsizetype before = h.dialogs.records().size();
        setName(c.name);
        click("bbtStartRec");
        EXPECT_EQ(h.dialogs.records().mid(before), QStringList{c.message}) << c.name.toStdString();
        EXPECT_EQ(state(), str("ready")) << c.name.toStdString();
        EXPECT_TRUE(recorderSteps().isEmpty()) << c.name.toStdString();
    }
    EXPECT_EQ(QDir(h.store.dir()).entryList({str("*.wav")}, QDir::Files), QStringList());

    // Names at the edge of the rule are plain file names.
    const QStringList plain{str(".hidden"), str("a..b"), str("Pengumuman pagi"),
                            QString(251, QLatin1Char('n')), QString(125, QChar(0x00e9)) + str("n")};
    for (const QString& name : plain) {
        setName(name);
        click("bbtStartRec");
        click("bbtStopRec");
        EXPECT_EQ(saved(name + str(".wav")), str("recording of 7100 ms")) << name.toStdString();
    }
}

TEST_F(RecorderTest, WhileRecordingTheWindowTakesNoInputAndGoesOnAnswering) {
    h.recorder.holdBack = true;
    setName(str("Morning call"));
    click("bbtStartRec");
    ASSERT_TRUE(h.recorder.isRecording()) << "the click returned with the recording under way";
    EXPECT_FALSE(h.window->isEnabled()) << "clicks and keys wait for the end";
    EXPECT_TRUE(child("prgRecording")->isVisible());
    bool answered = false;
    QMetaObject::invokeMethod(
        h.window.get(), [&] { answered = true; }, Qt::QueuedConnection);
    H::deliverPosted();
    EXPECT_TRUE(answered) << "the event loop runs meanwhile";
    h.recorder.deliver();
    EXPECT_TRUE(h.window->isEnabled());
    EXPECT_TRUE(child("prgRecording")->isHidden());
    EXPECT_EQ(state(), str("recorded"));
}

TEST_F(RecorderTest, EachFailureLeavesThePanelAndTheDeviceAsDocumented) {
    const QString mciError = str("error: vesmora: MCI error.");
    const QString noMicrophone = str("error: vesmora: MCI error. No microphone connected to the computer?.");

    // The recording cannot begin: recorded, nothing held; Stop's save has no recording to write.
    h.recorder.failStart = true;
    setName(str("one"));
    click("bbtStartRec");
    EXPECT_EQ(h.dialogs.records().last(), mciError);
    EXPECT_EQ(state(), str("recorded"));
    EXPECT_FALSE(h.recorder.recording);
    EXPECT_TRUE(child("prgRecording")->isHidden());
    h.recorder.failStart = false;
    click("bbtStopRec");
    EXPECT_EQ(state(), str("ready"));
    EXPECT_EQ(h.dialogs.records().last(), mciError);
    EXPECT_EQ(saved(str("one.wav")), str("(none)"));

    // The input fails: recorded, what arrived is held, and Stop saves it and lets it go.
    h.recorder.failRecord = true;
    setName(str("two"));
    click("bbtStartRec");
    H::deliverPosted();
    EXPECT_EQ(h.dialogs.records().last(), noMicrophone);
    EXPECT_EQ(state(), str("recorded"));
    EXPECT_TRUE(child("prgRecording")->isHidden());
    ASSERT_TRUE(h.recorder.recording);
    h.recorder.failRecord = false;
    const qsizetype boxes = h.dialogs.records().size();
    click("bbtStopRec");
    EXPECT_EQ(state(), str("ready"));
    EXPECT_EQ(h.dialogs.records().size(), boxes);
    EXPECT_EQ(recorderSteps().mid(recorderSteps().size() - 2),
              QStringList({str("recorder save ") + h.store.dir() + str("two.wav"), str("recorder discard")}));
    EXPECT_EQ(saved(str("two.wav")), str("recording of 0 ms"));

    // The save fails: ready, an old file of the name untouched, and the recording let go.
    QFile old(h.store.dir() + str("three.wav"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old announcement");
    old.close();
    h.recorder.failSave = true;
    setName(str("three"));
    click("bbtStartRec");
    click("bbtStopRec");
    EXPECT_EQ(h.dialogs.records().last(), mciError);
    EXPECT_EQ(state(), str("ready"));
    EXPECT_EQ(saved(str("three.wav")), str("old announcement"));
    EXPECT_FALSE(h.recorder.recording);
}

TEST_F(RecorderTest, ExitWhileRecordedKeepsTheRecordingForStop) {
    setName(str("later"));
    click("bbtStartRec");
    click("BitBtn1");
    // Exit hides the panel and nothing more: the recorder still holds the sound, and reopening the
    // panel offers Stop instead of Start.
    EXPECT_TRUE(child("pnlRecord")->isHidden());
    EXPECT_TRUE(h.recorder.recording);
    click("BitBtn8");
    EXPECT_EQ(state(), str("recorded"));
    click("bbtStopRec");
    EXPECT_EQ(saved(str("later.wav")), str("recording of 7100 ms"));
    EXPECT_FALSE(h.recorder.recording);
}

TEST_F(RecorderTest, RecordingIntoAnExistingNameReplacesTheFile) {
    QFile old(h.store.dir() + str("DoorBell1.wav"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("the shipped tone");
    old.close();
    setName(str("DoorBell1"));
    click("bbtStartRec");
    click("bbtStopRec");
    EXPECT_EQ(saved(str("DoorBell1.wav")), str("recording of 7100 ms"));
    // The warning is the sole box, so the existing file is replaced without a question.
    EXPECT_EQ(h.dialogs.records(), QStringList{kWarning});
}

} // namespace

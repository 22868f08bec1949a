#include "MainWindowHarness.h"
#include "SettingsPanel.h"

#include "support/PopupSteps.h"
#include "support/QtPrinters.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <optional>

namespace {

using H = MainWindowHarness;

QString str(const char* text) {
    return QString::fromUtf8(text);
}

// A file that cannot be opened gives a null string, so the checks on the contents of an entry fail
// plainly when the entry is missing.
QString readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The real window on fakes for the notification area and the shell, with its autostart folders
// in a temporary folder.
class DesktopTest : public ::testing::Test {
protected:
    // Stored before the window starts, so that its timetable has one ring on day 0, a Monday. The
    // tests that watch the clock wait for this ring.
    void SetUp() override { h.store.addSession(str("MON"), str("08:00:00"), str("Assembly")); }

    // Must come before child() and click(), which go through w. The default of 07:00 is an hour
    // ahead of the stored session, so nothing rings unless a test moves the clock.
    RecordingMain& start(const QDateTime& at = H::at(0, 7, 0)) {
        w = &h.start(at);
        return *w;
    }
    // The default type lets a test reach a label or panel by name alone, without knowing its
    // class.
    template <typename T = QWidget> T* child(const char* name) const {
        T* found = w->findChild<T*>(str(name));
        EXPECT_TRUE(found) << name;
        return found;
    }
    void click(const char* button) { QTest::mouseClick(child<QAbstractButton>(button), Qt::LeftButton); }
    // The button toggles between watching and editing, so this must be called while the window is
    // watching. A failed ASSERT leaves only this helper; callers wrap it in
    // ASSERT_NO_FATAL_FAILURE to end the test as well.
    void enterEditMode() {
        click("bbtTimer");
        ASSERT_FALSE(w->isWatching());
    }
    // Reads the table directly, so it shows what was really stored and not what the controls
    // display.
    QString setting(const char* code) {
        return h.store.scalar(str("SELECT HASIL FROM setingan WHERE KODE = ?"), {str(code)}).toString();
    }
    // An UPDATE changes nothing when the row is missing, so this works only for codes the table
    // already has.
    void saveSetting(const char* code, const char* value) {
        h.store.exec(str("UPDATE setingan SET HASIL = ? WHERE KODE = ?"), {str(value), str(code)});
    }
    // The entry's file name is fixed and does not follow h.programName.
    QString machineEntry() const { return h.machineAutoStart() + str("/vesmora.desktop"); }
    QString userEntry() const { return h.userAutoStart() + str("/vesmora.desktop"); }
    // Which of the two start-up buttons the settings panel offers.
    std::pair<bool, bool> startUpButtons() const {
        // isHidden() reports the button's own state. isVisible() would also be false whenever the
        // window around it is hidden, as it is after a start with HIDE set to Y.
        return {!child("bbtStartUp")->isHidden(), !child("bbtStartUpOFF")->isHidden()};
    }

    H h;
    // Belongs to the harness. After h.window.reset() it points to a destroyed window until start()
    // sets it again.
    RecordingMain* w = nullptr;
};

TEST_F(DesktopTest, StartAddsTheIconWithTheTitleAsTipAndDropsTheTaskbarButton) {
    start();
    ASSERT_TRUE(h.tray.icon);
    EXPECT_EQ(h.tray.icon->tip, str("vesmora"));
    // QIcon does not enlarge its pictures, so asking for 64 pixels and getting 32 shows that the
    // largest one offered is 32 by 32.
    EXPECT_EQ(h.tray.icon->picture.actualSize(QSize(64, 64)), QSize(32, 32));
    EXPECT_EQ(h.journal.entries().filter(str("tray")), QStringList{str("tray add: vesmora")});
    EXPECT_EQ(w->windowType(), Qt::Tool) << "a tool window has no taskbar button";
    EXPECT_TRUE(w->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(w->isVisible());
}

TEST_F(DesktopTest, TipOfALongProgramNameIsItsFirst63Characters) {
    // The name has 6 + 70 + 9 = 85 characters. The tip keeps the first letter as a capital, turns
    // the rest to lower case and stops after 63: the six of School and 57 times b.
    h.programName = str("SCHOOL") + QString(70, QLatin1Char('B')) + str(".BELL.EXE");
    start();
    ASSERT_TRUE(h.tray.icon);
    EXPECT_EQ(h.tray.icon->tip, str("School") + QString(57, QLatin1Char('b')));
}

TEST_F(DesktopTest, LeftClickOpensThePopupAndHidesTheWindowWhenItCloses) {
    start();
    h.tray.report(TrayIcon::Click::Left);
    BellPopup* popup = w->bellPopup();
    ASSERT_TRUE(popup);
    EXPECT_TRUE(popup->isVisible());
    EXPECT_TRUE(w->isVisible()) << "the window stays as it was while the popup is open";
    popup->closePopup();
    EXPECT_FALSE(w->isVisible()) << "and goes out of the way once it has closed";
    EXPECT_EQ(h.web.navigations.size(), 1) << "one popup, with its page";
    EXPECT_TRUE(h.dialogs.records().isEmpty()) << h.dialogs.records().join(str("\n")).toStdString();
}

TEST_F(DesktopTest, LeftClickInEditModeHidesTheWindowAndTheClockStaysStopped) {
    start(H::at(0, 7, 59, 50));
    ASSERT_NO_FATAL_FAILURE(enterEditMode());
    h.tray.report(TrayIcon::Click::Left);
    ASSERT_TRUE(w->bellPopup());
    w->bellPopup()->closePopup();
    EXPECT_FALSE(w->isVisible());
    h.runUntil(H::at(0, 8, 0, 30));
    EXPECT_TRUE(w->rings.empty());
    h.tray.report(TrayIcon::Click::Right);
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->isWatching());
}

TEST_F(DesktopTest, RightClickShowsTheWindowAndBringsItToTheFront) {
    start();
    click("bbtMin");
    EXPECT_FALSE(w->isVisible());
    h.tray.report(TrayIcon::Click::Right);
    EXPECT_TRUE(w->isVisible());

    // Another window takes the focus first. Without that the last check could pass simply because
    // the main window had been active all along.
    QWidget other;
    other.show();
    other.activateWindow();
    QApplication::setActiveWindow(&other);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    h.tray.report(TrayIcon::Click::Right);
    EXPECT_TRUE(QTest::qWaitForWindowActive(w)) << "an already visible window comes to the front";
}

TEST_F(DesktopTest, OtherClicksDoNothing) {
    start();
    const TrayIcon::Click others[] = {TrayIcon::Click::Double, TrayIcon::Click::Middle};
    for (const TrayIcon::Click other : others) {
        h.tray.report(other);
        EXPECT_TRUE(w->isVisible()) << int(other);
    }
    // The same clicks again from the hidden state: a click that wrongly shows the window would go
    // unnoticed while it is visible.
    click("bbtMin");
    for (const TrayIcon::Click other : others) {
        h.tray.report(other);
        EXPECT_FALSE(w->isVisible()) << int(other);
    }
    EXPECT_TRUE(h.web.navigations.isEmpty()) << "no popup opened";
}

TEST_F(DesktopTest, MinimizeHidesTheWindowAndTheClockGoesOn) {
    // The window is hidden two seconds before the session, and the clock then runs to one second
    // after it.
    start(H::at(0, 7, 59, 58));
    click("bbtMin");
    EXPECT_FALSE(w->isVisible());
    h.runUntil(H::at(0, 8, 0, 1));
    EXPECT_EQ(h.rungActivities(), std::vector<QString>{str("Assembly")});
}

TEST_F(DesktopTest, ExitRemovesTheIconOnceAndEndsTheLoop) {
    start();
    // Drops the entry for adding the icon, so that the journal holds only what the exit does.
    h.journal.clear();
    // Queued so that the click arrives inside exec(); a request to quit made before the loop runs
    // would have no effect on it.
    QTimer::singleShot(0, w, [this] { click("bbtEXIT"); });
    // Ends a loop the click failed to end, so that a fault fails the test instead of hanging it.
    QTimer failsafe;
    failsafe.setSingleShot(true);
    QObject::connect(&failsafe, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    failsafe.start(10000);
    // The exit code tells the two ways out apart: 0 from the button, 1 from the failsafe.
    EXPECT_EQ(QCoreApplication::exec(), 0);
    failsafe.stop();
    EXPECT_FALSE(h.tray.icon);
    EXPECT_EQ(h.journal.entries(), QStringList{str("tray remove")});
    // The destructor asks for the removal a second time, and the journal shows that this finds
    // nothing to remove.
    h.window.reset();
    EXPECT_EQ(h.journal.entries(), (QStringList{str("tray remove"), str("tray remove: no icon")}))
        << "the destruction finds no icon";
}

TEST_F(DesktopTest, MidnightAddsTheIconAgainAndShowsOrHidesTheWindow) {
    start(H::at(0, 23, 59, 58));
    click("bbtMin");
    // Crossing midnight moves the day on from MON to TUE and repeats the start-up sequence. Its
    // attempt to add the icon is refused because one is already there, so there is never a second.
    h.runUntil(H::at(1, 0, 0, 1));
    EXPECT_EQ(w->todayCode(), str("TUE"));
    EXPECT_TRUE(w->isVisible()) << "HIDE is not \"Y\": a hidden window comes back at midnight";
    EXPECT_EQ(h.journal.entries().filter(str("tray")),
              (QStringList{str("tray add: vesmora"), str("tray add: refused, the icon is there")}));
    EXPECT_TRUE(h.tray.icon);

    // An icon the shell lost comes back at the next midnight; a saved HIDE "Y" hides the window then.
    h.tray.lose();
    // Written to the table and not through the check box: the midnight sequence reads the saved
    // value afresh.
    saveSetting("HIDE", "Y");
    // Brings the clock to the last second of the day, so that runUntil() then only has to cross
    // midnight.
    h.tickAt(H::at(1, 23, 59, 59));
    h.runUntil(H::at(2, 0, 0, 1));
    EXPECT_TRUE(h.tray.icon);
    EXPECT_FALSE(w->isVisible());
}

// Step 5 over one value stored in both RunOne and HIDE, or both rows missing.
struct SavedCase {
    const char* name;
    // No value means that the settings rows are deleted, which is not the same as an empty string
    // stored in them.
    std::optional<const char*> value;
    // What is expected after the start: whether each of the two start-up buttons is offered, and
    // whether the window is visible.
    bool startUp, startUpOff, visible;
};

class SavedSettingsTest : public DesktopTest, public ::testing::WithParamInterface<SavedCase> {};

TEST_P(SavedSettingsTest, StartUpReadsRunOneAndHide) {
    const SavedCase& c = GetParam();
    // The values have to be in place before start(), which reads them.
    if (c.value) {
        saveSetting("RunOne", *c.value);
        saveSetting("HIDE", *c.value);
    } else {
        h.store.exec(str("DELETE FROM setingan"));
    }
    start();
    EXPECT_EQ(startUpButtons(), std::make_pair(c.startUp, c.startUpOff));
    EXPECT_EQ(w->isVisible(), c.visible);
    // The check box mirrors HIDE: it is checked in just the cases where the window starts hidden.
    EXPECT_EQ(child<QCheckBox>("cbHide")->isChecked(), !c.visible);
    // Blanks count as empty, so a RunOne of two spaces registers the program. A missing row does
    // not.
    const bool firstRun = c.value && QString::fromUtf8(*c.value).trimmed().isEmpty();
    EXPECT_EQ(QFileInfo::exists(machineEntry()), firstRun) << "only an empty RunOne registers";
    EXPECT_TRUE(h.dialogs.records().isEmpty()) << h.dialogs.records().join(str("\n")).toStdString();
}

// Blanks around a value are ignored but case is not: " Y " acts like Y, while y is treated like
// the unknown value X, which offers both buttons and leaves the window visible. An empty RunOne
// registers at once and so ends with the same buttons as Y, but the empty HIDE does not hide the
// window. The first string becomes part of the test's name, so it must be unique and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(
    DesktopTest, SavedSettingsTest,
    ::testing::Values(SavedCase{"Y", "Y", false, true, false}, SavedCase{"N", "N", true, false, true},
                      SavedCase{"Empty", "", false, true, true}, SavedCase{"Blanks", "  ", false, true, true},
                      SavedCase{"LowerY", "y", true, true, true}, SavedCase{"X", "X", true, true, true},
                      SavedCase{"PaddedY", " Y ", false, true, false},
                      SavedCase{"MissingRows", std::nullopt, true, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DesktopTest, FirstRunRegistersOnceWithTheQuotedPath) {
    // RunOne keeps the empty value the store begins with, which makes this a first run. The blank
    // in the name is why the quotes around the path matter.
    h.programName = str("school bell");
    start();
    EXPECT_EQ(setting("RunOne"), str("Y"));
    EXPECT_EQ(startUpButtons(), std::make_pair(false, true));
    const QString entry = readFile(machineEntry());
    EXPECT_TRUE(entry.startsWith(str("[Desktop Entry]\n"))) << entry.toStdString();
    // The line breaks on both sides make sure the quoted path is the whole value of the Exec line.
    EXPECT_TRUE(entry.contains(str("\nExec=\"") + h.programPath() + str("\"\n"))) << entry.toStdString();
    EXPECT_FALSE(QFileInfo::exists(userEntry()));

    // Later starts leave the registration alone, also when it was taken away meanwhile.
    ASSERT_TRUE(QFile::remove(machineEntry()));
    // The new window opens on the same store, where RunOne is now Y, so this is no longer a first
    // run.
    h.window.reset();
    start();
    EXPECT_FALSE(QFileInfo::exists(machineEntry()));
    EXPECT_EQ(startUpButtons(), std::make_pair(false, true));
}

TEST_F(DesktopTest, FirstRunFallsBackToTheUsersFolder) {
    // The missing folder makes the registration for the whole machine fail and sends the first run
    // on to the user's folder.
    ASSERT_TRUE(QDir(h.machineAutoStart()).removeRecursively());
    start();
    EXPECT_TRUE(QFileInfo::exists(userEntry()));
    EXPECT_FALSE(QFileInfo::exists(h.machineAutoStart())) << "the machine's folder is never made";
    EXPECT_EQ(setting("RunOne"), str("Y"));
    EXPECT_EQ(startUpButtons(), std::make_pair(false, true));
    EXPECT_TRUE(h.dialogs.records().isEmpty()) << h.dialogs.records().join(str("\n")).toStdString();

    // "Release StartUp" takes the user's entry away as well.
    ASSERT_NO_FATAL_FAILURE(enterEditMode());
    click("bbtStartUpOFF");
    EXPECT_FALSE(QFileInfo::exists(userEntry()));
    EXPECT_EQ(setting("RunOne"), str("N"));
}

// Told by a notice, which waits for nobody: a box there would hold the day's first ring.
TEST_F(DesktopTest, FirstRunThatCannotRegisterAnywhereSaysWhyAndStartsAllTheSame) {
    ASSERT_TRUE(QDir(h.machineAutoStart()).removeRecursively());
    // An entry that cannot be written: a folder stands in its place.
    ASSERT_TRUE(QDir().mkpath(userEntry() + str("/blocked")));
    start(H::at(0, 7, 59, 58));
    ASSERT_EQ(h.dialogs.records().size(), 1);
    const QString box = h.dialogs.records()[0];
    const QString expected =
        str("notice: vesmora: The program could not be registered to start automatically: "
            "the folder \"%1\" does not exist; \"%2\" cannot be written: ")
            .arg(h.machineAutoStart(), userEntry());
    EXPECT_TRUE(box.startsWith(expected)) << box.toStdString();
    EXPECT_GT(box.size(), expected.size() + 1) << "the reason is given";
    EXPECT_EQ(setting("RunOne"), str("")) << "the next start tries again";
    EXPECT_EQ(startUpButtons(), std::make_pair(true, true));
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(h.tray.icon);
    h.runUntil(H::at(0, 8, 0, 1));
    EXPECT_EQ(h.rungActivities(), std::vector<QString>{str("Assembly")});
}

TEST_F(DesktopTest, RunAtStartUpAndReleaseStartUp) {
    // With N stored the start registers nothing, so the entry found later can come only from the
    // button.
    saveSetting("RunOne", "N");
    start();
    ASSERT_NO_FATAL_FAILURE(enterEditMode());
    EXPECT_EQ(startUpButtons(), std::make_pair(true, false));
    EXPECT_FALSE(QFileInfo::exists(machineEntry()));

    click("bbtStartUp");
    EXPECT_TRUE(readFile(machineEntry()).contains(str("\nExec=\"") + h.programPath() + str("\"\n")));
    EXPECT_EQ(setting("RunOne"), str("Y"));
    EXPECT_EQ(startUpButtons(), std::make_pair(false, true));

    click("bbtStartUpOFF");
    EXPECT_FALSE(QFileInfo::exists(machineEntry()));
    EXPECT_EQ(setting("RunOne"), str("N"));
    EXPECT_EQ(startUpButtons(), std::make_pair(true, false));

    // Nothing registered: releasing again is no error.
    w->settings().unregisterAutoStart();
    EXPECT_EQ(setting("RunOne"), str("N"));
    EXPECT_TRUE(h.dialogs.records().isEmpty()) << h.dialogs.records().join(str("\n")).toStdString();
}

TEST_F(DesktopTest, UnwritableAutostartLocationIsReportedAndNothingIsStored) {
    saveSetting("RunOne", "N");
    start();
    ASSERT_NO_FATAL_FAILURE(enterEditMode());
    // Put in place after the start, so that it is the button's write that meets the obstacle.
    ASSERT_TRUE(QDir().mkpath(machineEntry() + str("/blocked")));
    click("bbtStartUp");
    ASSERT_EQ(h.dialogs.records().size(), 1);
    EXPECT_TRUE(h.dialogs.records()[0].startsWith(
        str("error: vesmora: The program could not be registered to start automatically: \"%1\" cannot be "
            "written: ")
            .arg(machineEntry())))
        << h.dialogs.records()[0].toStdString();
    EXPECT_FALSE(QFileInfo::exists(userEntry())) << "only the first run falls back";
    EXPECT_EQ(setting("RunOne"), str("N"));
    EXPECT_EQ(startUpButtons(), std::make_pair(true, false));

    // A registration that cannot be taken back is reported as well.
    saveSetting("RunOne", "Y");
    h.window.reset();
    start();
    ASSERT_NO_FATAL_FAILURE(enterEditMode());
    click("bbtStartUpOFF");
    // The recorded messages outlive the window, so the first one is still counted and the new one
    // has index 1.
    ASSERT_EQ(h.dialogs.records().size(), 2);
    EXPECT_TRUE(h.dialogs.records()[1].startsWith(
        str("error: vesmora: The program could not be kept from starting automatically: \"%1\" cannot be "
            "removed: ")
            .arg(machineEntry())))
        << h.dialogs.records()[1].toStdString();
    EXPECT_EQ(setting("RunOne"), str("Y"));
    EXPECT_EQ(startUpButtons(), std::make_pair(false, true));
}

TEST_F(DesktopTest, SaveSettingStoresTheCheckBoxAndOnlyIt) {
    // One minute before midnight, so the repeat of the start-up sequence is close at hand.
    start(H::at(0, 23, 59));
    ASSERT_NO_FATAL_FAILURE(enterEditMode());
    auto* cbHide = child<QCheckBox>("cbHide");
    cbHide->click();
    ASSERT_TRUE(cbHide->isChecked());
    EXPECT_EQ(setting("HIDE"), str("N")) << "checking the box stores nothing";
    // This button writes the state of the box to the table; until then the stored value is still
    // N.
    click("BitBtn2");
    EXPECT_EQ(setting("HIDE"), str("Y"));
    cbHide->click();
    click("BitBtn2");
    EXPECT_EQ(setting("HIDE"), str("N"));

    // An unsaved check is replaced by the saved value at the next start-up sequence.
    cbHide->click();
    // Leaves edit mode, since the clock has to run for midnight to be noticed.
    click("bbtTimer");
    h.runUntil(H::at(1, 0, 0, 1));
    EXPECT_FALSE(cbHide->isChecked());
    EXPECT_TRUE(w->isVisible());

    // Without a HIDE row there is nothing to save into, and the box keeps its state at midnight.
    h.store.exec(str("DELETE FROM setingan WHERE KODE = 'HIDE'"));
    // Checked again after midnight cleared it, so the state that must survive differs from the N
    // last saved.
    cbHide->click();
    // Saving changes an existing row only. The count below shows that it does not insert a missing
    // one.
    w->settings().saveSettings();
    EXPECT_EQ(h.store.scalar(str("SELECT COUNT(*) FROM setingan WHERE KODE = 'HIDE'")).toInt(), 0);
    h.tickAt(H::at(1, 23, 59, 59));
    h.runUntil(H::at(2, 0, 0, 1));
    // With no stored value to replace it, the state of the box stays and decides: checked means
    // the window is hidden.
    EXPECT_TRUE(cbHide->isChecked());
    EXPECT_FALSE(w->isVisible());
}

TEST_F(DesktopTest, SettingDoubleClickTurnsTheDeveloperPanel) {
    start();
    ASSERT_NO_FATAL_FAILURE(enterEditMode());
    QWidget* pnlDevelop = child("pnlDevelop");
    ASSERT_TRUE(pnlDevelop->isHidden());
    QTest::mouseDClick(child("Label4"), Qt::LeftButton);
    EXPECT_FALSE(pnlDevelop->isHidden());
    // The first click returns to watch mode and the one further down enters edit mode again, where
    // the second double click turns the panel off.
    click("bbtTimer");
    // isVisible() also needs the widgets around the panel to be visible, which is more than the
    // isHidden() checks before it tell.
    EXPECT_TRUE(pnlDevelop->isVisible()) << "it stays over the grid in watch mode";
    click("bbtTimer");
    QTest::mouseDClick(child("Label4"), Qt::LeftButton);
    EXPECT_TRUE(pnlDevelop->isHidden());
}

TEST_F(DesktopTest, WebLinksOpenTheDonationFormAndTheDownloadPage) {
    // The addresses and texts are set before start(), so the window has them from the beginning.
    h.settings.donationPageAddress = str("https://pay.example.org/");
    // Left unencoded, the ampersand would end the value after "bell" and begin a new key. The
    // comparison of the decoded items below shows that it comes back within one value.
    h.settings.donationRecipient = str("bell&co@example.org");
    h.settings.donationItem = str("Vesmora for St. Mary's");
    start();
    ASSERT_NO_FATAL_FAILURE(enterEditMode());
    // The order of these two clicks decides the indexes below: the donation address is opened
    // first, the download page second.
    click("BitBtn6");
    QTest::mouseClick(child("Label20"), Qt::LeftButton);
    ASSERT_EQ(h.shell.opened.size(), 2);

    const QUrl donation = h.shell.opened[0];
    EXPECT_EQ(donation.scheme(), str("https"));
    EXPECT_EQ(donation.host(), str("pay.example.org"));
    EXPECT_EQ(donation.path(), str("/cgi-bin/webscr"));
    // A list of pairs and not a map, so the order of the keys is compared as well as their values.
    const QList<std::pair<QString, QString>> expected{{str("cmd"), str("_donations")},
                                                      {str("business"), str("bell&co@example.org")},
                                                      {str("item_name"), str("Vesmora for St. Mary's")},
                                                      {str("no_shipping"), str("0")},
                                                      {str("no_note"), str("1")},
                                                      {str("tax"), str("0")},
                                                      {str("currency_code"), str("USD")},
                                                      {str("lc"), str("ID")},
                                                      {str("bn"), str("PP-DonationsBF")},
                                                      {str("charset"), str("UTF-8")}};
    EXPECT_EQ(QUrlQuery(donation).queryItems(QUrl::FullyDecoded), expected)
        << "the keys in their order; a value cannot add a key of its own";

    // The download page is a local file in the pages folder beside the store, opened through the
    // same shell as the web address.
    EXPECT_EQ(h.shell.opened[1], QUrl::fromLocalFile(h.store.dir() + str("pages/download.html")));
}

} // namespace

#include "RealDesktop.h"

#include "support/RunTool.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {

QString env(const char* name) {
    return qEnvironmentVariable(name);
}

QString str(const char* text) {
    return QString::fromUtf8(text);
}

// The program as a user starts it, under a window manager.
class SmokeTest : public RealDesktopTest {
protected:
    void startOnTheSampleTimetable(QString& window) {
        window = RealDesktopTest::startOnTheSampleTimetable();
        ASSERT_FALSE(window.isEmpty())
            << "no visible window captioned \"Vesmora v3.01\": " << desktopState(str("^Vesmora v3\\.01$"));
    }

    // trayer, a system-tray host, at the screen's top right; its panel window.
    void startTray(QString& panel) {
        ASSERT_NO_FATAL_FAILURE(startDisplay());
        const QString log = folder() + str("/trayer.log");
        m_tray.setStandardOutputFile(log, QIODevice::Append);
        m_tray.setStandardErrorFile(log, QIODevice::Append);
        m_tray.start(str("trayer"),
                     {str("--edge"), str("top"), str("--align"), str("right"), str("--widthtype"),
                      str("request"), str("--height"), str("32"), str("--transparent"), str("false")});
        ASSERT_TRUE(m_tray.waitForStarted()) << "trayer is not installed";
        panel = findWindow(str("^panel$"), 15);
        if (panel.isEmpty()) {
            QFile said(log);
            said.open(QIODevice::ReadOnly);
            FAIL()
                << "trayer shows no panel; it " << (m_tray.state() == QProcess::Running ? "runs" : "ended")
                << " and said: " << said.readAll().toStdString() << "; the windows are: "
                << runTool(str("xwininfo"), {str("-root"), str("-tree")}).value_or(QString()).toStdString();
        }
    }

    // The program's icon: its window embedded in the panel, looked for over some seconds.
    static QString trayIcon(const QString& panel) {
        QString icon;
        waitFor(
            [&] {
                const QString tree =
                    runTool(str("xwininfo"), {str("-tree"), str("-id"), panel}).value_or(QString());
                const QRegularExpression embedded(
                    str("(0x[0-9a-f]+) \"vesmora\": \\(\"vesmora\" \"vesmora\"\\)"));
                if (const QRegularExpressionMatch match = embedded.match(tree); match.hasMatch()) {
                    icon = QString::number(match.captured(1).toULongLong(nullptr, 16));
                }
                return !icon.isEmpty();
            },
            10);
        return icon;
    }

    QProcess m_tray;

    void TearDown() override {
        endProcess(m_tray);
        RealDesktopTest::TearDown();
    }
};

TEST_F(SmokeTest, MainWindowAppearsWithItsCaption) {
    QString window;
    ASSERT_NO_FATAL_FAILURE(startOnTheSampleTimetable(window));
    EXPECT_EQ(runTool(str("xdotool"), {str("getwindowname"), window}), str("Vesmora v3.01"));
    const auto geometry = runTool(str("xdotool"), {str("getwindowgeometry"), window});
    ASSERT_TRUE(geometry);
    EXPECT_TRUE(geometry->contains(str("Geometry: 828x471"))) << geometry->toStdString();

    // A created database has no RunOne yet: the first run registers the program, its path quoted.
    QFile entry(autoStartFolder() + str("/vesmora.desktop"));
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly)) << "no autostart entry after the first run";
    EXPECT_TRUE(QString::fromUtf8(entry.readAll())
                    .contains(str("\nExec=\"") + m_dir.filePath(str("vesmora")) + str("\"\n")));

    // Let the clock show its first seconds before the picture is taken.
    QThread::msleep(1500);
    screenshot(window, env("VESMORA_SCREENSHOT"));
}

TEST_F(SmokeTest, EditScheduleOpensTheEditingForm) {
    QString window;
    ASSERT_NO_FATAL_FAILURE(startOnTheSampleTimetable(window));
    // The clock stands still in edit mode: let it show a time first.
    QThread::msleep(1500);
    // "Edit schedule" stands at the right of the top bar.
    ASSERT_TRUE(runTool(str("xdotool"), {str("mousemove"), str("--window"), window, str("594"), str("19"),
                                         str("click"), str("1")}));
    std::optional<QString> geometry;
    for (int attempt = 0; attempt < 50; ++attempt) {
        geometry = runTool(str("xdotool"), {str("getwindowgeometry"), window});
        if (geometry && geometry->contains(str("Geometry: 828x600"))) {
            break;
        }
        QThread::msleep(100);
    }
    ASSERT_TRUE(geometry);
    EXPECT_TRUE(geometry->contains(str("Geometry: 828x600"))) << geometry->toStdString();
    QThread::msleep(500);
    screenshot(window, env("VESMORA_EDIT_SCREENSHOT"));
}

// The program's icon in a real notification area: trayer, a system-tray host, at the screen's top right.
TEST_F(SmokeTest, TrayIconHidesShowsAndOpensThePopup) {
    QString panel;
    ASSERT_NO_FATAL_FAILURE(startTray(panel));
    QString window;
    ASSERT_NO_FATAL_FAILURE(startOnTheSampleTimetable(window));
    EXPECT_TRUE(runTool(str("xprop"), {str("-id"), window, str("_NET_WM_WINDOW_TYPE")})
                    ->contains(str("_NET_WM_WINDOW_TYPE_UTILITY")))
        << "a tool window, which a taskbar leaves out";
    const QString icon = trayIcon(panel);
    ASSERT_FALSE(icon.isEmpty()) << "no icon of the program in the notification area";

    auto clickIcon = [&](const char* button) {
        return runTool(str("xdotool"), {str("mousemove"), str("--window"), icon, str("8"), str("8"),
                                        str("click"), str(button)});
    };
    auto visible = [](const QString& id) {
        return runTool(str("xwininfo"), {str("-id"), id}).value_or(QString()).contains(str("IsViewable"));
    };
    // "Minimize" hides the window; a right click on the icon brings it back.
    ASSERT_TRUE(runTool(str("xdotool"), {str("mousemove"), str("--window"), window, str("785"), str("16"),
                                         str("click"), str("1")}));
    for (int attempt = 0; attempt < 50 && visible(window); ++attempt) {
        QThread::msleep(100);
    }
    ASSERT_FALSE(visible(window)) << "\"Minimize\" did not hide the window";
    ASSERT_TRUE(clickIcon("3"));
    for (int attempt = 0; attempt < 50 && !visible(window); ++attempt) {
        QThread::msleep(100);
    }
    EXPECT_TRUE(visible(window)) << "a right click on the icon did not show the window";

    // A left click opens the popup on demand.
    ASSERT_TRUE(clickIcon("1"));
    const QString popup = findWindow(str("^Vesmora$"), 20);
    ASSERT_FALSE(popup.isEmpty()) << "no popup after a left click on the icon";
    EXPECT_TRUE(visible(window)) << "the window stays while the popup is open";

    // The icon still takes a click: a second popup opens over the first. Apart by more than a
    // double-click's time, the two clicks are two.
    QThread::msleep(1000);
    ASSERT_TRUE(clickIcon("1"));
    qsizetype popups = 0;
    for (int attempt = 0; attempt < 100 && popups < 2; ++attempt) {
        popups =
            runTool(str("xdotool"), {str("search"), str("--onlyvisible"), str("--name"), str("^Vesmora$")})
                .value_or(QString())
                .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                .size();
        QThread::msleep(100);
    }
    EXPECT_EQ(popups, 2) << "a left click while a popup is open opens another";
}

TEST_F(SmokeTest, PopupOpensAlongTheBottomAtARing) {
    // A session a few seconds from now, on the day it falls on.
    const QDateTime start = QDateTime::currentDateTime().addSecs(5);
    const QString day = QLocale::c().toString(start.date(), str("ddd")).toUpper();
    ASSERT_NO_FATAL_FAILURE(
        importRows(QStringLiteral("%1,%2,,Morning assembly in the hall,DoorBell1,notify,T,,,\n")
                       .arg(day, start.time().toString(str("HH:mm:ss")))));
    ASSERT_NO_FATAL_FAILURE(startBell());

    const QString popup = findWindow(str("^Vesmora$"), 40);
    ASSERT_FALSE(popup.isEmpty()) << "no popup captioned \"Vesmora\" after the ring";
    // Xvfb's screen is 1280 by 1024 and has no panels: the work area is the whole screen, and the popup's
    // frame lies along its bottom, across its width.
    const QRect screen(0, 0, 1280, 1024);
    EXPECT_TRUE(waitFor([&] { return frameGeometry(popup).bottom() == screen.bottom(); }, 5))
        << "the popup's frame ends at " << frameGeometry(popup).bottom();
    EXPECT_EQ(frameGeometry(popup).left(), 0);
    EXPECT_EQ(frameGeometry(popup).width(), 1280);
    EXPECT_EQ(clientGeometry(popup).height(), 200);

    // Let the page load before the picture is taken. The activity blinks: of a few pictures, the largest
    // is one that shows it.
    QThread::msleep(3000);
    const QString file = env("VESMORA_POPUP_SCREENSHOT");
    qint64 largest = -1;
    for (int shot = 0; shot < 4; ++shot) {
        const QString candidate = m_dir.filePath(QStringLiteral("popup-%1.png").arg(shot));
        screenshot(popup, candidate);
        if (QFileInfo(candidate).size() > largest) {
            largest = QFileInfo(candidate).size();
            QFile::remove(file);
            QFile::copy(candidate, file);
        }
        QThread::msleep(130);
    }
    EXPECT_TRUE(QFileInfo(file).size() > 0);
}

// A screen too small for the designed window: at twice the size, 1280 by 1024 pixels hold 640 by 512.
TEST_F(SmokeTest, OnASmallScreenTheWindowAndItsButtonsStayOnIt) {
    ASSERT_NO_FATAL_FAILURE(importSampleTimetable());
    ASSERT_NO_FATAL_FAILURE(startBell({str("QT_SCALE_FACTOR=2")}));
    const QString window = findWindow(str("^Vesmora v3\\.01$"), 20);
    ASSERT_FALSE(window.isEmpty()) << desktopState(str("^Vesmora v3\\.01$"));
    const QRect screen(0, 0, 1280, 1024);
    EXPECT_TRUE(waitFor([&] { return screen.contains(frameGeometry(window)); }, 5))
        << "frame at " << frameGeometry(window).x() << "," << frameGeometry(window).y() << " "
        << frameGeometry(window).width() << "x" << frameGeometry(window).height();

    // The top bar's buttons keep their distance from its right edge: clicked there, they act.
    auto clickFromTheRight = [&](int designedCentre) {
        const int x = clientGeometry(window).width() - 2 * (828 - designedCentre);
        return runTool(str("xdotool"), {str("mousemove"), str("--window"), window, QString::number(x),
                                        str("32"), str("click"), str("1")});
    };
    const int watchHeight = clientGeometry(window).height();
    ASSERT_TRUE(clickFromTheRight(591)); // "Edit schedule"
    EXPECT_TRUE(waitFor([&] { return clientGeometry(window).height() > watchHeight; }, 5))
        << "\"Edit schedule\" did not open the editing form";
    EXPECT_TRUE(waitFor([&] { return screen.contains(frameGeometry(window)); }, 5)) << "in edit mode";
    ASSERT_TRUE(clickFromTheRight(591)); // "Timer ON/CloseEdit"
    EXPECT_TRUE(waitFor([&] { return clientGeometry(window).height() == watchHeight; }, 5));
    ASSERT_TRUE(clickFromTheRight(672)); // "EXIT"
    EXPECT_TRUE(m_bell.waitForFinished(10000)) << "\"EXIT\" did not end the program";
}

// Under a window manager the main window may have a close button although it asks for none.
TEST_F(SmokeTest, TheWindowManagersCloseHidesTheWindowAndTheBellGoesOn) {
    QString window;
    ASSERT_NO_FATAL_FAILURE(startOnTheSampleTimetable(window));
    const QString id = QStringLiteral("0x%1").arg(window.toULongLong(), 0, 16);
    ASSERT_TRUE(runTool(str("wmctrl"), {str("-i"), str("-c"), id})) << "wmctrl could not ask for the close";
    EXPECT_TRUE(waitFor([&] { return !viewable(window); }, 5)) << "the window did not hide";
    EXPECT_FALSE(m_bell.waitForFinished(2000)) << "the program ended";
}

// Nobody sits at a bell PC: a ring's boxes stay open while the ring goes on to its popup, one box per text
// however many rings tell it, each above the main window and the popup.
TEST_F(SmokeTest, MissingFilesAreToldWithoutHoldingUpTheRing) {
    const QDateTime first = QDateTime::currentDateTime().addSecs(4);
    const QDateTime second = first.addSecs(5);
    const QString row = str("%1,%2,,Assembly,missingtone,notify,W,,hello.wav,\n");
    auto at = [](const QDateTime& time) {
        return time.time().toString(str("HH:mm:ss"));
    };
    const QString day = QLocale::c().toString(first.date(), str("ddd")).toUpper();
    ASSERT_NO_FATAL_FAILURE(importRows(row.arg(day, at(first)) + row.arg(day, at(second))));
    ASSERT_NO_FATAL_FAILURE(startBell());
    const QString window = findWindow(str("^Vesmora v3\\.01$"), 20);
    ASSERT_FALSE(window.isEmpty()) << desktopState(str("^Vesmora v3\\.01$"));

    const QString popup = findWindow(str("^Vesmora$"), 20);
    ASSERT_FALSE(popup.isEmpty()) << "the ring waited for a click";
    EXPECT_EQ(visibleDialogs().size(), 2)
        << "\"file missingtone.wav not found.\" and \"file hello.wav not found.\"";
    QThread::msleep(
        static_cast<unsigned long>(std::max<qint64>(0, QDateTime::currentDateTime().msecsTo(second))) + 3000);
    const QStringList dialogs = visibleDialogs();
    EXPECT_EQ(dialogs.size(), 2) << "the second ring's boxes are the first one's";
    const QStringList popups = visibleWindows(str("^Vesmora$"));
    EXPECT_EQ(popups.size(), 1);
    for (const QString& dialog : dialogs) {
        EXPECT_TRUE(stackedAbove(dialog, QStringList{window} + popups))
            << stackingOrder().join(str(" ")).toStdString();
    }

    // A box takes its click while the popup waits.
    ASSERT_FALSE(dialogs.isEmpty());
    ASSERT_TRUE(runTool(str("xdotool"),
                        {str("windowactivate"), str("--sync"), dialogs.last(), str("key"), str("Return")}));
    EXPECT_TRUE(waitFor([] { return visibleDialogs().size() == 1; }, 5)) << "the box did not close";
}

// In edit mode: the pickers and "Delete record?" open above the main window, which stays on top.
TEST_F(SmokeTest, EditModesDialogsOpenAboveTheWindow) {
    // Edit mode opens on today's sessions, and the sample week has none at the weekend: the navigator's
    // delete needs a row.
    const QString today = QLocale::c().toString(QDate::currentDate(), str("ddd")).toUpper();
    ASSERT_NO_FATAL_FAILURE(importRows(today + str(",00:00:01,,Early duty,DoorBell1,,T,,,\n")));
    QString window;
    ASSERT_NO_FATAL_FAILURE(startOnTheSampleTimetable(window));
    auto click = [&](int x, int y) {
        return runTool(str("xdotool"), {str("mousemove"), str("--window"), window, QString::number(x),
                                        QString::number(y), str("click"), str("1")});
    };
    ASSERT_TRUE(click(594, 19)); // "Edit schedule"
    ASSERT_TRUE(waitFor([&] { return clientGeometry(window).height() == 600; }, 5));
    const struct {
        const char* name;
        int x, y;
    } buttons[] = {
        {"the WAV picker", 303, 492}, {"the MP3 picker", 303, 516}, {"the navigator's delete", 283, 570}};
    for (const auto& button : buttons) {
        SCOPED_TRACE(button.name);
        ASSERT_TRUE(click(button.x, button.y));
        QStringList dialogs;
        EXPECT_TRUE(waitFor([&] { return (dialogs = visibleDialogs()).size() == 1; }, 10));
        ASSERT_EQ(dialogs.size(), 1);
        EXPECT_TRUE(stackedAbove(dialogs.front(), {window})) << stackingOrder().join(str(" ")).toStdString();
        // Escape answers Cancel: nothing is deleted or picked.
        ASSERT_TRUE(runTool(str("xdotool"), {str("windowactivate"), str("--sync"), dialogs.front(),
                                             str("key"), str("Escape")}));
        EXPECT_TRUE(waitFor([] { return visibleDialogs().isEmpty(); }, 5));
    }
}

// Without a timetable file the error box says so, above the window, and the bell can still be seen and
// ended: its window and its icon are there.
TEST_F(SmokeTest, WithoutATimetableFileTheWindowAndIconAreThere) {
    ASSERT_TRUE(QFile::remove(folder() + str("/jadual.ab")));
    QString panel;
    ASSERT_NO_FATAL_FAILURE(startTray(panel));
    ASSERT_NO_FATAL_FAILURE(startBell());
    const QString window = findWindow(str("^Vesmora v3\\.01$"), 20);
    ASSERT_FALSE(window.isEmpty()) << "no main window: " << desktopState(str("^Vesmora v3\\.01$"));
    QStringList dialogs;
    EXPECT_TRUE(waitFor([&] { return (dialogs = visibleDialogs()).size() == 1; }, 10)) << "no error box";
    ASSERT_EQ(dialogs.size(), 1);
    EXPECT_TRUE(stackedAbove(dialogs.front(), {window})) << stackingOrder().join(str(" ")).toStdString();
    EXPECT_FALSE(trayIcon(panel).isEmpty()) << "no icon in the notification area";

    ASSERT_TRUE(runTool(str("xdotool"),
                        {str("windowactivate"), str("--sync"), dialogs.front(), str("key"), str("Return")}));
    EXPECT_TRUE(waitFor([] { return visibleDialogs().isEmpty(); }, 5));
    EXPECT_TRUE(viewable(window));
    ASSERT_TRUE(runTool(str("xdotool"), {str("mousemove"), str("--window"), window, str("672"), str("16"),
                                         str("click"), str("1")})); // "EXIT"
    EXPECT_TRUE(m_bell.waitForFinished(10000)) << "\"EXIT\" did not end the program";
}

} // namespace

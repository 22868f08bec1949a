// The real program asked to end by the system while it holds a change not yet written: signals, a session
// manager's log-out and checkpoint, and the X server going away; and while a bell popup waits.
#include "RealDesktop.h"
#include "WindowPing.h"
#include "support/RunTool.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLocale>

#include <gtest/gtest.h>

#include <string>

#include <signal.h>
#include <sys/types.h>

namespace {

QString str(const char* text) {
    return QString::fromUtf8(text);
}

QString today() {
    return QLocale::c().toString(QDate::currentDate(), str("ddd")).toUpper();
}

// The environments of a process's children, one variable a line; Linux's process folder.
QStringList environmentsOfChildren(qint64 parent) {
    QStringList environments;
    for (const QString& entry : QDir(str("/proc")).entryList(QDir::Dirs)) {
        QFile stat(str("/proc/%1/stat").arg(entry));
        if (!entry.toLongLong() || !stat.open(QIODevice::ReadOnly)) {
            continue;
        }
        // "pid (name) state ppid ...": the name may hold spaces, never a ") ".
        const QList<QByteArray> fields = stat.readAll().split(')').last().trimmed().split(' ');
        if (fields.size() > 1 && fields.at(1).toLongLong() == parent) {
            QFile environ(str("/proc/%1/environ").arg(entry));
            if (environ.open(QIODevice::ReadOnly)) {
                environments << QLatin1Char('\n') +
                                    QString::fromLocal8Bit(environ.readAll().replace('\0', '\n'));
            }
        }
    }
    return environments;
}

// Reads the next line a helper program tells, some seconds at most; empty when none came.
QString nextLine(QProcess& process, int seconds) {
    for (int wait = 0; wait < seconds * 10 && !process.canReadLine(); ++wait) {
        process.waitForReadyRead(100);
    }
    return process.canReadLine() ? QString::fromLocal8Bit(process.readLine()).trimmed() : QString();
}

class QuitTest : public RealDesktopTest {
protected:
    void SetUp() override {
        RealDesktopTest::SetUp();
        // As a desktop starts it: a shell's background job, ctest's among them, would ignore Ctrl+C.
        m_bell.setChildProcessModifier([] {
            ::signal(SIGINT, SIG_DFL);
            ::signal(SIGHUP, SIG_DFL);
        });
    }

    void TearDown() override {
        RealDesktopTest::TearDown();
        // Ended by its input, it takes its sockets away.
        if (m_sessionManager.state() != QProcess::NotRunning) {
            m_sessionManager.closeWriteChannel();
            m_sessionManager.waitForFinished(5000);
        }
        endProcess(m_sessionManager);
    }

    // A quiet session of today, late, so that nothing rings.
    void startOnALateSession(const QStringList& environment = {}) {
        ASSERT_NO_FATAL_FAILURE(importRows(today() + str(",23:59:59,,Late duty,,,W,,,\n")));
        ASSERT_NO_FATAL_FAILURE(startBell(environment));
        m_window = findWindow(str("^Vesmora v3\\.01$"), 20);
        ASSERT_FALSE(m_window.isEmpty()) << "no main window: " << desktopState(str("^Vesmora v3\\.01$"));
    }

    // A quiet ring in a few seconds, with a later session that keeps the window's caption; its popup open.
    void startOnARingAndSeeItsPopup(const QStringList& environment = {}) {
        const QTime start = QTime::currentTime().addSecs(6);
        const QTime last(23, 59, 59);
        if (start < QTime::currentTime() || start >= last) {
            GTEST_SKIP() << "the sessions would fall on the next day";
        }
        ASSERT_NO_FATAL_FAILURE(
            importRows(QStringLiteral("%1,%2,,Quiet ring,,,W,,,\n%1,%3,,Last,,,W,,,\n")
                           .arg(today(), start.toString(str("HH:mm:ss")), last.toString(str("HH:mm:ss")))));
        ASSERT_NO_FATAL_FAILURE(startBell(environment));
        ASSERT_FALSE(findWindow(str("^Vesmora$"), 30).isEmpty()) << "no popup at the ring";
    }

    // Edit mode, the Activity box typed over and left with Tab: the row is changed, and not yet written.
    void typeAnActivityAndLeaveTheBox(const QString& activity) {
        auto click = [&](int x, int y) {
            return runTool(str("xdotool"), {str("mousemove"), str("--window"), m_window, QString::number(x),
                                            QString::number(y), str("click"), str("1")});
        };
        ASSERT_TRUE(click(594, 19)); // "Edit schedule"
        ASSERT_TRUE(waitFor([&] { return clientGeometry(m_window).height() == 600; }, 10))
            << "no editing form";
        ASSERT_TRUE(click(214, 393)); // the Activity box, dbeActivity
        ASSERT_TRUE(runTool(str("xdotool"), {str("key"), str("ctrl+a")}));
        ASSERT_TRUE(runTool(str("xdotool"), {str("type"), activity}));
        ASSERT_TRUE(runTool(str("xdotool"), {str("key"), str("Tab")}));
        ASSERT_TRUE(windowHasHandledItsInput(m_window, 10)) << "the window does not answer";
        ASSERT_FALSE(timetableHas(activity)) << "the change was written already: nothing would be pending";
    }

    bool timetableHas(const QString& activity) {
        return tool({str("export"), folder()})
            .value_or(QString())
            .contains(QLatin1Char(',') + activity + QLatin1Char(','));
    }

    void expectTheBellEnds(int exitCode) {
        ASSERT_TRUE(m_bell.waitForFinished(20000)) << "the bell did not end";
        EXPECT_EQ(m_bell.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(m_bell.exitCode(), exitCode);
    }

    // The test's own session manager; the bell started with its address registers with it.
    void startSessionManager(QString& address) {
        m_sessionManager.start(qEnvironmentVariable("VESMORA_TEST_DIR") + str("/session-manager"), {});
        ASSERT_TRUE(m_sessionManager.waitForStarted());
        address = nextLine(m_sessionManager, 10);
        ASSERT_TRUE(address.startsWith(str("SESSION_MANAGER="))) << address.toStdString();
    }

    QString m_window;
    QProcess m_sessionManager;
};

struct EndSignal {
    int number;
    const char* activity;
};

class QuitBySignal : public QuitTest, public ::testing::WithParamInterface<EndSignal> {};

TEST_P(QuitBySignal, EndsTheBellAsExitDoesAndTheChangeIsWritten) {
    ASSERT_NO_FATAL_FAILURE(startOnALateSession());
    ASSERT_NO_FATAL_FAILURE(typeAnActivityAndLeaveTheBox(str(GetParam().activity)));
    ASSERT_EQ(::kill(static_cast<pid_t>(m_bell.processId()), GetParam().number), 0);
    ASSERT_NO_FATAL_FAILURE(expectTheBellEnds(0));
    EXPECT_TRUE(timetableHas(str(GetParam().activity))) << tool({str("export"), folder()})->toStdString();
}

INSTANTIATE_TEST_SUITE_P(LogOutShutdownCtrlCHangUp, QuitBySignal,
                         ::testing::Values(EndSignal{SIGTERM, "Ended by SIGTERM"},
                                           EndSignal{SIGINT, "Ended by SIGINT"},
                                           EndSignal{SIGHUP, "Ended by SIGHUP"}),
                         [](const ::testing::TestParamInfo<EndSignal>& info) {
                             return std::string(info.param.activity).substr(9);
                         });

// The popup's wait refuses a window close: the end must not depend on the windows agreeing to close.
TEST_F(QuitTest, ASignalEndsTheBellWhileAPopupWaits) {
    ASSERT_NO_FATAL_FAILURE(startOnARingAndSeeItsPopup());
    ASSERT_EQ(::kill(static_cast<pid_t>(m_bell.processId()), SIGTERM), 0);
    ASSERT_NO_FATAL_FAILURE(expectTheBellEnds(0));
}

TEST_F(QuitTest, ALogOutSavesTheChangeWithoutCancellingAndEndsTheBell) {
    QString address;
    ASSERT_NO_FATAL_FAILURE(startSessionManager(address));
    ASSERT_NO_FATAL_FAILURE(startOnALateSession({address}));
    ASSERT_EQ(nextLine(m_sessionManager, 20), str("registered"));
    ASSERT_NO_FATAL_FAILURE(typeAnActivityAndLeaveTheBox(str("Saved at log-out")));

    m_sessionManager.write("logout\n");
    EXPECT_EQ(nextLine(m_sessionManager, 20), str("saved 1")) << "the bell did not save, or cancelled";
    EXPECT_TRUE(timetableHas(str("Saved at log-out"))) << "the change was not written by the save";
    m_sessionManager.write("die\n");
    EXPECT_EQ(nextLine(m_sessionManager, 20), str("closed"));
    ASSERT_NO_FATAL_FAILURE(expectTheBellEnds(0));
}

// A checkpoint saves the session without ending it: the change is written and the bell rings on.
TEST_F(QuitTest, ACheckpointWritesTheChangeAndTheBellGoesOn) {
    QString address;
    ASSERT_NO_FATAL_FAILURE(startSessionManager(address));
    ASSERT_NO_FATAL_FAILURE(startOnALateSession({address}));
    ASSERT_EQ(nextLine(m_sessionManager, 20), str("registered"));
    ASSERT_NO_FATAL_FAILURE(typeAnActivityAndLeaveTheBox(str("Saved at a checkpoint")));

    m_sessionManager.write("checkpoint\n");
    EXPECT_EQ(nextLine(m_sessionManager, 20), str("saved 1"));
    EXPECT_TRUE(timetableHas(str("Saved at a checkpoint")));
    EXPECT_FALSE(m_bell.waitForFinished(2000)) << "the bell ended";
    EXPECT_TRUE(viewable(m_window));
}

TEST_F(QuitTest, ALogOutEndsTheBellWhileAPopupWaits) {
    QString address;
    ASSERT_NO_FATAL_FAILURE(startSessionManager(address));
    ASSERT_NO_FATAL_FAILURE(startOnARingAndSeeItsPopup({address}));
    ASSERT_EQ(nextLine(m_sessionManager, 5), str("registered"));
    // The popup's page viewer is the bell's own; the session would save it and start it again alone.
    const QStringList children = environmentsOfChildren(m_bell.processId());
    EXPECT_FALSE(children.isEmpty()) << "no page viewer beside the popup";
    for (const QString& environment : children) {
        EXPECT_FALSE(environment.contains(str("\nSESSION_MANAGER=")));
    }

    m_sessionManager.write("logout\n");
    EXPECT_EQ(nextLine(m_sessionManager, 20), str("saved 1"));
    m_sessionManager.write("die\n");
    EXPECT_EQ(nextLine(m_sessionManager, 20), str("closed"));
    ASSERT_NO_FATAL_FAILURE(expectTheBellEnds(0));
}

// Qt's X11 plugin ends the process with exit(1) from the event loop when the connection breaks.
TEST_F(QuitTest, TheXServerGoingAwayStillWritesTheChange) {
    ASSERT_NO_FATAL_FAILURE(startOnALateSession());
    ASSERT_NO_FATAL_FAILURE(typeAnActivityAndLeaveTheBox(str("Kept without a display")));
    m_display.stop();
    ASSERT_NO_FATAL_FAILURE(expectTheBellEnds(1));
    EXPECT_TRUE(timetableHas(str("Kept without a display")))
        << tool({str("export"), folder()})->toStdString();
}

} // namespace

#include "RealDesktop.h"

#include "support/RunTool.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString str(const char* text) {
    return QString::fromUtf8(text);
}

// One bell per program folder: later starts of the real program, as a second autostart entry or a
// double click makes them.
class InstanceTest : public RealDesktopTest {
protected:
    void TearDown() override {
        endProcess(m_other);
        forgetBellOf(m_otherDir.path());
        RealDesktopTest::TearDown();
    }

    void start(QProcess& process, const QString& programFile) {
        process.setProcessEnvironment(bellEnvironment());
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        process.start(programFile, {});
        ASSERT_TRUE(process.waitForStarted());
    }

    // Another start of the program file in the bell's folder: it ends at once, and well.
    void startAgainAndSeeItEnd() {
        QProcess again;
        ASSERT_NO_FATAL_FAILURE(start(again, m_dir.filePath(str("vesmora"))));
        ASSERT_TRUE(again.waitForFinished(10000)) << "a second start in the folder went on running";
        EXPECT_EQ(again.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(again.exitCode(), 0);
    }

    static QStringList mainWindows() { return visibleWindows(str("^Vesmora v3\\.01$")); }

    QTemporaryDir m_otherDir;
    QProcess m_other;
};

TEST_F(InstanceTest, ASecondStartInTheFolderBringsBackTheWindowButAnotherFolderRunsAlongside) {
    const QString window = startOnTheSampleTimetable();
    ASSERT_FALSE(window.isEmpty()) << "no visible window captioned \"Vesmora v3.01\": "
                                   << desktopState(str("^Vesmora v3\\.01$"));
    // "Minimize"
    ASSERT_TRUE(runTool(str("xdotool"), {str("mousemove"), str("--window"), window, str("785"), str("16"),
                                         str("click"), str("1")}));
    ASSERT_TRUE(waitFor([&] { return !viewable(window); }, 5)) << "\"Minimize\" did not hide the window";

    ASSERT_NO_FATAL_FAILURE(startAgainAndSeeItEnd());
    EXPECT_TRUE(waitFor([&] { return viewable(window); }, 5)) << "the running bell's window stayed hidden";
    EXPECT_EQ(mainWindows(), QStringList{window});
    EXPECT_EQ(m_bell.state(), QProcess::Running);

    // A copy of the program in another folder is a bell of its own.
    ASSERT_TRUE(m_otherDir.isValid());
    ASSERT_TRUE(QFile::copy(m_dir.filePath(str("vesmora")), m_otherDir.filePath(str("vesmora"))));
    ASSERT_TRUE(QFile::copy(m_dir.filePath(str("vesmora.ini")), m_otherDir.filePath(str("vesmora.ini"))));
    ASSERT_TRUE(tool({str("create"), m_otherDir.path()}));
    ASSERT_NO_FATAL_FAILURE(start(m_other, m_otherDir.filePath(str("vesmora"))));
    EXPECT_TRUE(waitFor([] { return mainWindows().size() == 2; }, 20)) << mainWindows().size();
    EXPECT_EQ(m_other.state(), QProcess::Running);
    EXPECT_EQ(m_bell.state(), QProcess::Running);
}

// The bell waits in the popup's modal loop, its window hidden since the start (the saved HIDE).
TEST_F(InstanceTest, ASecondStartShowsTheWindowWhileThePopupIsOpen) {
    const QDateTime now = QDateTime::currentDateTime();
    const QTime start = now.time().addSecs(8);
    const QTime last(23, 59, 59);
    if (start < now.time() || start >= last) {
        GTEST_SKIP() << "the sessions would fall on the next day";
    }
    const QStringList days{str("SUN"), str("MON"), str("TUE"), str("WED"),
                           str("THU"), str("FRI"), str("SAT")};
    const QString today = days.at(now.date().dayOfWeek() % 7);
    // No tone and a WAV announcement without a file name: the ring is the popup alone. A later
    // session keeps the window's caption, which the end of the day changes.
    ASSERT_NO_FATAL_FAILURE(
        importRows(QStringLiteral("%1,%2,,Quiet ring,,,W,,,\n%1,%3,,Last,,,W,,,\n")
                       .arg(today, start.toString(str("HH:mm:ss")), last.toString(str("HH:mm:ss")))));
    ASSERT_TRUE(tool({str("set"), folder(), str("HIDE"), str("Y")}));
    ASSERT_NO_FATAL_FAILURE(startBell());
    const QString popup = findWindow(str("^Vesmora$"), 30);
    ASSERT_FALSE(popup.isEmpty()) << "no popup at the ring";
    ASSERT_TRUE(mainWindows().isEmpty()) << "the saved HIDE left the window shown";

    ASSERT_NO_FATAL_FAILURE(startAgainAndSeeItEnd());
    const QString window = findWindow(str("^Vesmora v3\\.01$"), 5);
    EXPECT_FALSE(window.isEmpty()) << "the window did not come while the popup was open";
    EXPECT_TRUE(viewable(popup)) << "the popup stays open";
    EXPECT_EQ(mainWindows().size(), 1);
}

} // namespace

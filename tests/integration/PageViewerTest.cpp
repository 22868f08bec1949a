// The popup's page in its viewer program: what the bell sees of the viewer, and that a viewer that
// crashes, hangs or is missing never holds a ring or the popup's bar.
#include "ClickableImage.h"
#include "MainWindowHarness.h"
#include "PageProcessView.h"
#include "PageProtocol.h"

#include "support/PopupSteps.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <sys/types.h>

namespace {

using H = MainWindowHarness;

QString str(const char* text) {
    return QString::fromUtf8(text);
}

QString viewerProgram() {
    return qEnvironmentVariable("VESMORA_BIN_DIR") + str("/vesmora-page");
}

bool processGone(qint64 pid) {
    return ::kill(static_cast<pid_t>(pid), 0) == -1 && errno == ESRCH;
}

TEST(PageViewerProgram, ReportsEachPageAndEndsWithItsInput) {
    QTemporaryDir dir;
    const QString page = dir.filePath(str("page.html"));
    QFile file(page);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<html><head><title>Period one</title></head><body>Mathematics</body></html>");
    file.close();

    QProcess viewer;
    viewer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    viewer.start(viewerProgram(), {});
    ASSERT_TRUE(viewer.waitForStarted()) << viewer.errorString().toStdString();
    const auto nextReport = [&viewer]() -> std::optional<PageProtocol::Message> {
        while (!viewer.canReadLine()) {
            if (!viewer.waitForReadyRead(30000)) {
                return std::nullopt;
            }
        }
        return PageProtocol::parse(viewer.readLine());
    };
    viewer.write(PageProtocol::sizeLine(400, 300));
    viewer.write(PageProtocol::openLine(QUrl::fromLocalFile(page)));
    const auto loaded = nextReport();
    ASSERT_TRUE(loaded) << "no report from the viewer";
    EXPECT_EQ(loaded->kind, PageProtocol::Message::Kind::Loaded);
    EXPECT_TRUE(loaded->ok);
    EXPECT_EQ(loaded->title, str("Period one"));

    // A line it does not understand is passed over; the next page is still shown.
    viewer.write("scroll 10\n");
    viewer.write(PageProtocol::openLine(QUrl::fromLocalFile(dir.filePath(str("missing.html")))));
    const auto missing = nextReport();
    ASSERT_TRUE(missing);
    EXPECT_FALSE(missing->ok);

    // The end of its input is the bell gone, whichever way it went.
    viewer.closeWriteChannel();
    EXPECT_TRUE(viewer.waitForFinished(10000)) << "the viewer outlived its input";
    EXPECT_EQ(viewer.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(viewer.exitCode(), 0);
}

// The real main window on fakes, its popups real and their pages in the real viewer program.
class ViewerFaultTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"pages/about.html", "pages/style.css", "DoorBell1.wav", "notify.wav"}) {
            QDir().mkpath(h.store.dir() + str("pages"));
            ASSERT_TRUE(QFile::copy(qEnvironmentVariable("VESMORA_BIN_DIR") + QLatin1Char('/') + str(name),
                                    h.store.dir() + str(name)))
                << name;
        }
        h.store.addSession(str("MON"), str("08:00:00"), str("Assembly"));
        h.store.addSession(str("MON"), str("08:01:00"), str("Mathematics"));
        h.pages = &pages;
    }

    void start() { h.start(H::at(0, 7, 59, 59)); }

    // The popup's page view and its viewer, once the page has been reported loaded.
    static PageProcessView* loadedView(BellPopup& popup) {
        auto* view = popup.findChild<PageProcessView*>(str("wbPage"));
        if (view == nullptr) {
            ADD_FAILURE() << "no page view in the popup";
            return nullptr;
        }
        if (!QTest::qWaitFor([&] { return !view->title().isEmpty(); }, 30000)) {
            ADD_FAILURE() << "the page was never reported loaded";
        }
        return view;
    }

    // The bar goes on: the marquee moves and blinks.
    static void expectTheBarWorking(BellPopup& popup) {
        auto* marquee = popup.findChild<QLabel*>(str("Label1"));
        const int from = marquee->x();
        const bool hidden = marquee->isHidden();
        QTest::qWait(300);
        EXPECT_NE(marquee->x(), from) << "the marquee stopped";
        EXPECT_TRUE(QTest::qWaitFor([&] { return marquee->isHidden() != hidden; }, 1000)) << "no blink";
    }

    // The second session rings after whatever the first popup's viewer went through.
    void expectTheNextRing() {
        inNextPopup([](BellPopup&) {});
        h.tickAt(H::at(0, 8, 1));
        h.finishRings();
        EXPECT_EQ(h.rungActivities(), (std::vector<QString>{str("Assembly"), str("Mathematics")}));
        EXPECT_TRUE(h.dialogs.records().isEmpty()) << h.dialogs.records().join(str("; ")).toStdString();
    }

    H h;
    PageProcessViewFactory pages{viewerProgram()};
};

TEST_F(ViewerFaultTest, ACrashedViewerIsStartedAgainOnceThenReportedAndThePopupGoesOn) {
    start();
    inNextPopup([&](BellPopup& popup) {
        PageProcessView* view = loadedView(popup);
        ASSERT_TRUE(view);
        EXPECT_EQ(view->title(), str("Vesmora"));
        QSignalSpy reports(view, &WebView::loadFinished);
        const qint64 first = view->viewerProcessId();
        ASSERT_NE(first, 0);
        ::kill(static_cast<pid_t>(first), SIGKILL);
        // A new viewer shows the page again in the same place.
        ASSERT_TRUE(QTest::qWaitFor([&] { return reports.size() == 1; }, 30000)) << "no second viewer";
        EXPECT_TRUE(reports.takeFirst().first().toBool());
        EXPECT_EQ(view->title(), str("Vesmora"));
        const qint64 second = view->viewerProcessId();
        EXPECT_NE(second, first);
        ASSERT_NE(second, 0);

        // Once more, and the page is given up: a failed load, told once, and no third viewer.
        ::kill(static_cast<pid_t>(second), SIGKILL);
        EXPECT_TRUE(QTest::qWaitFor([&] { return reports.size() == 1; }, 5000));
        ASSERT_EQ(reports.size(), 1);
        EXPECT_FALSE(reports.first().first().toBool()) << "a crash is a page that failed";
        expectTheBarWorking(popup);
        EXPECT_EQ(reports.size(), 1) << "told once";
        EXPECT_EQ(view->viewerProcessId(), 0) << "no viewer started again";
    });
    h.tickAt(H::at(0, 8, 0));
    h.finishRings();
    expectTheNextRing();
}

TEST_F(ViewerFaultTest, AHungViewerNeverHoldsTheBellAndIsEndedWithItsPopup) {
    start();
    qint64 viewer = 0;
    inNextPopup([&](BellPopup& popup) {
        PageProcessView* view = loadedView(popup);
        ASSERT_TRUE(view);
        viewer = view->viewerProcessId();
        ASSERT_NE(viewer, 0);
        ::kill(static_cast<pid_t>(viewer), SIGSTOP);
        // Every resize is a line to the viewer, which no longer reads them: more than a pipe holds.
        for (int i = 0; i < 4000; ++i) {
            view->resize(300 + i % 500, 100 + i % 300);
        }
        popup.findChild<ClickableImage*>(str("Image1"))->clicked();
        expectTheBarWorking(popup);
    });
    h.tickAt(H::at(0, 8, 0));
    h.finishRings();
    EXPECT_TRUE(QTest::qWaitFor([&] { return processGone(viewer); }, 10000))
        << "the hung viewer outlived its popup";
    expectTheNextRing();
}

TEST_F(ViewerFaultTest, WithoutTheViewerProgramThePopupShowsItsBarAndTheBellRings) {
    PageProcessViewFactory missing{h.store.dir() + str("no-such-viewer")};
    h.pages = &missing;
    start();
    inNextPopup([&](BellPopup& popup) {
        auto* view = popup.findChild<PageProcessView*>(str("wbPage"));
        ASSERT_TRUE(view);
        // The missing program is told once the start has failed, which the event loop brings.
        EXPECT_TRUE(QTest::qWaitFor([&] { return view->viewerProcessId() == 0; }, 5000));
        EXPECT_TRUE(view->title().isEmpty());
        expectTheBarWorking(popup);
    });
    h.tickAt(H::at(0, 8, 0));
    h.finishRings();
    expectTheNextRing();
}

TEST_F(ViewerFaultTest, EveryViewerEndsWithItsPopup) {
    start();
    std::vector<qint64> viewers;
    const auto keepViewer = [&](BellPopup& popup) {
        if (PageProcessView* view = loadedView(popup)) {
            viewers.push_back(view->viewerProcessId());
        }
    };
    inNextPopup(keepViewer);
    h.tickAt(H::at(0, 8, 0));
    h.finishRings();
    inNextPopup(keepViewer);
    h.tickAt(H::at(0, 8, 1));
    h.finishRings();
    ASSERT_EQ(viewers.size(), 2u);
    for (const qint64 viewer : viewers) {
        EXPECT_NE(viewer, 0);
        EXPECT_TRUE(QTest::qWaitFor([&] { return processGone(viewer); }, 10000)) << "viewer " << viewer;
    }
}

} // namespace

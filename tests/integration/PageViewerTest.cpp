// The popup's page in its viewer program: what the bell sees of the viewer, what a page can reach from
// each kind of viewer, and that a viewer that crashes, hangs or is missing never holds a ring or the
// popup's bar.
#include "ClickableImage.h"
#include "MainWindowHarness.h"
#include "PageProcessView.h"
#include "PageProtocol.h"
#include "RealDesktop.h"

#include "support/PopupSteps.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <optional>
#include <pwd.h>
#include <sys/types.h>
#include <unistd.h>
#include <utility>
#include <vector>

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

// A web server on this computer: every address answers with the same page, and each request is counted.
class PageServer {
public:
    explicit PageServer(QByteArray page) : m_page(std::move(page)) {
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { answer(*socket); });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    QString origin() const { return str("http://127.0.0.1:%1").arg(m_server.serverPort()); }
    QUrl address(const char* path) const { return QUrl(origin() + str(path)); }
    int requests() const { return m_requests; }

private:
    void answer(QTcpSocket& socket) {
        QByteArray& request = m_partial[&socket];
        request += socket.readAll();
        if (!request.contains("\r\n\r\n")) {
            return;
        }
        m_partial.remove(&socket);
        ++m_requests;
        socket.write("HTTP/1.0 200 OK\r\nContent-Type: text/html\r\nContent-Length: " +
                     QByteArray::number(m_page.size()) + "\r\n\r\n" + m_page);
        socket.disconnectFromHost();
    }

    QTcpServer m_server;
    QByteArray m_page;
    QHash<QTcpSocket*, QByteArray> m_partial;
    int m_requests = 0;
};

const QByteArray kRemotePage = "<html><head><title>Remote lesson</title></head><body>Chemistry</body></html>";

// The process and those it started, as they are now.
std::vector<qint64> processTree(qint64 root) {
    std::vector<qint64> tree{root};
    QHash<qint64, std::vector<qint64>> children;
    for (const QString& entry : QDir(str("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        QFile stat(str("/proc/%1/stat").arg(entry));
        if (!number || !stat.open(QIODevice::ReadOnly)) {
            continue;
        }
        // The parent is the second field after the name, which ends at the last parenthesis.
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1) {
            children[fields[1].toLongLong()].push_back(pid);
        }
    }
    for (std::size_t i = 0; i < tree.size(); ++i) {
        for (const qint64 child : children.value(tree[i])) {
            tree.push_back(child);
        }
    }
    return tree;
}

QByteArray statusField(qint64 pid, const QByteArray& name) {
    QFile status(str("/proc/%1/status").arg(pid));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith(QByteArray(name + ':'))) {
                return line.mid(name.size() + 1).trimmed();
            }
        }
    }
    return {};
}

// A process of the tree that runs as Chromium's sandbox keeps a renderer: under a seccomp filter, in a
// process namespace of its own.
bool hasSandboxedProcess(const std::vector<qint64>& tree) {
    const QString ours = QFile::symLinkTarget(str("/proc/self/ns/pid"));
    return std::any_of(tree.begin(), tree.end(), [&](qint64 pid) {
        return statusField(pid, "Seccomp") == "2" &&
               QFile::symLinkTarget(str("/proc/%1/ns/pid").arg(pid)) != ours;
    });
}

// The viewer program as an ordinary user's bell starts it. The engine's sandbox refuses root, so a test
// running as root starts it as nobody, through a script the bell runs in its place.
class UserViewer {
public:
    UserViewer() {
        if (::geteuid() != 0) {
            m_program = viewerProgram();
            return;
        }
        const passwd* nobody = ::getpwnam("nobody");
        if (nobody == nullptr) {
            m_failed = str("there is no user nobody to run the viewer as");
            return;
        }
        // nobody's home and the engine's folders, where the viewer writes what it keeps.
        const QByteArray home = QFile::encodeName(m_home.path());
        if (::chown(home.constData(), nobody->pw_uid, nobody->pw_gid) != 0) {
            m_failed = str("the viewer's home could not be given to nobody");
            return;
        }
        const QString asNobody = str("exec setpriv --reuid=%1 --regid=%2 --clear-groups -- ")
                                     .arg(nobody->pw_uid)
                                     .arg(nobody->pw_gid);
        if (QProcess::execute(str("sh"), {str("-c"), asNobody + str("test -x ") + viewerProgram()}) != 0) {
            m_failed = str("nobody cannot run %1").arg(viewerProgram());
            return;
        }
        m_program = m_script.filePath(str("vesmora-page"));
        QFile script(m_program);
        if (!script.open(QIODevice::WriteOnly)) {
            m_failed = str("the script could not be written");
            return;
        }
        const QString folders = m_home.path();
        script.write(str("#!/bin/sh\nexport HOME=%1 XDG_RUNTIME_DIR=%1 XDG_CACHE_HOME=%1/cache "
                         "XDG_CONFIG_HOME=%1/config XDG_DATA_HOME=%1/data\ncd \"$HOME\"\n%2%3 \"$@\"\n")
                         .arg(folders, asNobody, viewerProgram())
                         .toUtf8());
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // Why the viewer cannot be run so, or empty.
    const QString& failed() const { return m_failed; }
    const QString& program() const { return m_program; }

private:
    QTemporaryDir m_home;
    QTemporaryDir m_script;
    QString m_program;
    QString m_failed;
};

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

// A page that looks for what lies beyond its folder: it reports what it got in the address it goes to
// next, which becomes its title, and that page is a link to the web all over. Styles apply from
// wherever they come, so they show what was served.
const char* const kProbePage = R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>probe</title><link rel="stylesheet" href="probe.css">
<link rel="stylesheet" href="..%2Foutside.css"><link rel="stylesheet" href="linked.css"></head>
<body><img id="own" src="dot.png"><img src="ORIGIN/picture.png"><iframe id="frame" src="file:///etc/passwd"></iframe>
<a id="away" href="ORIGIN/lesson.html" style="position:fixed;left:0;top:0;width:100%;height:100%"></a>
<script>
if (location.search.length > 1) {
  document.title = decodeURIComponent(location.search.slice(1));
} else {
  window.addEventListener('load', async () => {
    const seen = {};
    try { seen.passwd = await (await fetch('file:///etc/passwd')).text(); } catch (e) { seen.passwd = 'refused'; }
    try {
      const request = new XMLHttpRequest();
      request.open('GET', '/etc/hostname', false);
      request.send();
      seen.hostname = request.responseText;
    } catch (e) { seen.hostname = 'refused'; }
    try { seen.frame = document.getElementById('frame').contentDocument.body.textContent; } catch (e) { seen.frame = 'refused'; }
    try { seen.remote = await (await fetch('ORIGIN/data')).text(); } catch (e) { seen.remote = 'refused'; }
    seen.style = getComputedStyle(document.body).backgroundColor;
    seen.outside = getComputedStyle(document.body).color + ' ' + getComputedStyle(document.body).outlineColor;
    seen.picture = document.getElementById('own').naturalWidth;
    seen.fragment = decodeURIComponent(location.hash.slice(1));
    location.replace('?' + encodeURIComponent(JSON.stringify(seen)) + location.hash);
  });
}
</script></body></html>
)";

QByteArray fileText(const char* path) {
    QFile file(str(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed() : QByteArray();
}

TEST(PageViewerProgram, APageOfItsOwnReachesNothingButItsFolder) {
    OwnDisplay display;
    const QString noDisplay = display.start(str("640x480x24"), false);
    ASSERT_TRUE(noDisplay.isEmpty()) << noDisplay.toStdString();
    PageServer server(kRemotePage);
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath(str("pages")));
    const auto write = [&](const char* name, const QByteArray& content) {
        QFile file(dir.filePath(str("pages/") + str(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    };
    write("probe.html", QByteArray(kProbePage).replace("ORIGIN", server.origin().toUtf8()));
    write("probe.css", "body { background-color: rgb(1, 2, 3); }");
    // Beside the folder, named through it by an escaped slash and by a link.
    write("../outside.css", "body { color: rgb(4, 5, 6); }");
    write("../linked.css", "body { outline-color: rgb(7, 8, 9); }");
    ASSERT_TRUE(QFile::link(dir.filePath(str("linked.css")), dir.filePath(str("pages/linked.css"))));
    QImage picture(3, 2, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(dir.filePath(str("pages/dot.png"))));

    // On a screen, where a click on the page is the user's.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(str("QT_QPA_PLATFORM"), str("xcb"));
    environment.insert(str("DISPLAY"), display.name());
    QProcess viewer;
    viewer.setProcessEnvironment(environment);
    viewer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    viewer.start(viewerProgram(), {});
    ASSERT_TRUE(viewer.waitForStarted()) << viewer.errorString().toStdString();
    // Read from the event loop, so that the server answers meanwhile.
    const auto nextReport = [&viewer]() -> std::optional<PageProtocol::Message> {
        if (!QTest::qWaitFor([&] { return viewer.canReadLine(); }, 30000)) {
            return std::nullopt;
        }
        return PageProtocol::parse(viewer.readLine());
    };
    viewer.write(PageProtocol::sizeLine(400, 300));
    QUrl page = QUrl::fromLocalFile(dir.filePath(str("pages/probe.html")));
    page.setFragment(str("Assembly"));
    viewer.write(PageProtocol::openLine(page));
    std::optional<PageProtocol::Message> report;
    do {
        report = nextReport();
    } while (report && !report->title.startsWith(QLatin1Char('{')));
    ASSERT_TRUE(report) << "the page reported nothing";
    const QJsonObject seen = QJsonDocument::fromJson(report->title.toUtf8()).object();
    ASSERT_FALSE(seen.isEmpty()) << report->title.toStdString();

    const QString passwd = QString::fromUtf8(fileText("/etc/passwd").left(16));
    const QString hostname = QString::fromUtf8(fileText("/etc/hostname"));
    EXPECT_EQ(seen[str("passwd")].toString(), str("refused"));
    EXPECT_EQ(seen[str("hostname")].toString(), str("refused"));
    EXPECT_FALSE(seen[str("frame")].toString().contains(passwd)) << "the frame's file was read";
    EXPECT_EQ(seen[str("remote")].toString(), str("refused"));
    EXPECT_EQ(seen[str("outside")].toString(), str("rgb(0, 0, 0) rgb(0, 0, 0)"))
        << "a style beside the folder came";
    // What it needs still comes: its own style and picture, and the bell's texts in its address.
    EXPECT_EQ(seen[str("style")].toString(), str("rgb(1, 2, 3)"));
    EXPECT_EQ(seen[str("picture")].toInt(), 3);
    EXPECT_EQ(seen[str("fragment")].toString(), str("Assembly"));

    // A click on its link is refused too: the viewer does not go to the web.
    QProcess click;
    click.setProcessEnvironment(environment);
    click.start(str("xdotool"), {str("mousemove"), str("200"), str("150"), str("click"), str("1")});
    ASSERT_TRUE(click.waitForFinished()) << "xdotool is not installed";
    const auto away = nextReport();
    ASSERT_TRUE(away) << "the click was not taken";
    EXPECT_FALSE(away->ok) << away->title.toStdString();
    EXPECT_EQ(server.requests(), 0) << "the page reached the web";

    viewer.closeWriteChannel();
    EXPECT_TRUE(viewer.waitForFinished(10000));
}

// Each address in its kind of viewer, as an ordinary user's bell shows it.
class ViewerKindTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!m_user.failed().isEmpty()) {
            GTEST_SKIP() << m_user.failed().toStdString();
        }
    }

    UserViewer m_user;
    PageServer m_server{kRemotePage};
};

TEST_F(ViewerKindTest, AWebAddressInAPageSettingIsShownInTheEnginesSandbox) {
    H h;
    h.store.addSession(str("MON"), str("08:00:00"), str("Assembly"));
    h.settings.productPageAddress = m_server.address("/lesson.html").toString();
    PageProcessViewFactory pages{m_user.program()};
    h.pages = &pages;
    h.start(H::at(0, 7, 59, 59));
    bool shown = false;
    inNextPopup([&](BellPopup& popup) {
        auto* view = popup.findChild<PageProcessView*>(str("wbPage"));
        ASSERT_TRUE(view);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !view->title().isEmpty(); }, 30000)) << "no page loaded";
        EXPECT_EQ(view->title(), str("Remote lesson"));
        const std::vector<qint64> viewer = processTree(view->viewerProcessId());
        EXPECT_GT(viewer.size(), 1u) << "the page runs in the viewer's own process";
        EXPECT_TRUE(hasSandboxedProcess(viewer)) << "no process of the viewer is in the sandbox";
        shown = true;
    });
    h.tickAt(H::at(0, 8, 0));
    h.finishRings();
    EXPECT_TRUE(shown);
}

TEST_F(ViewerKindTest, OneViewShowsEachAddressInItsKindOfViewer) {
    QWidget window;
    PageProcessView view(m_user.program(), &window);
    view.resize(400, 300);
    window.show();
    QSignalSpy loads(&view, &WebView::loadFinished);
    // The viewer's processes once it has shown the address.
    const auto show = [&](const QUrl& address) -> std::vector<qint64> {
        loads.clear();
        view.navigate(address);
        if (!QTest::qWaitFor([&] { return !loads.isEmpty(); }, 30000)) {
            ADD_FAILURE() << "no load reported for " << address.toString().toStdString();
            return {};
        }
        EXPECT_TRUE(loads.first().first().toBool()) << address.toString().toStdString();
        return processTree(view.viewerProcessId());
    };
    const auto ended = [](const std::vector<qint64>& viewer) {
        return QTest::qWaitFor([&] { return std::all_of(viewer.begin(), viewer.end(), processGone); }, 10000);
    };
    const QUrl own = QUrl::fromLocalFile(qEnvironmentVariable("VESMORA_BIN_DIR") + str("/pages/about.html"));

    const std::vector<qint64> light = show(own);
    EXPECT_EQ(view.title(), str("Vesmora"));
    EXPECT_EQ(light.size(), 1u) << "the program's own page is not in the viewer's one process";
    const std::vector<qint64> web = show(m_server.address("/lesson.html"));
    EXPECT_EQ(view.title(), str("Remote lesson"));
    EXPECT_TRUE(hasSandboxedProcess(web)) << "no process of the viewer is in the sandbox";
    EXPECT_TRUE(ended(light)) << "the light viewer outlived its page";
    const std::vector<qint64> again = show(own);
    EXPECT_EQ(again.size(), 1u);
    EXPECT_TRUE(ended(web)) << "the web viewer outlived its page";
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

#include "PageProcessView.h"

#include "PageProtocol.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QResizeEvent>
#include <QTimer>

#include <utility>

namespace {

// Long enough for the web engine's own orderly end, short enough that nothing lingers.
constexpr int kViewerEndTimeout = 3000;
// A viewer that ends on its own is started again this many times.
constexpr int kRestarts = 1;

} // namespace

PageProcessView::PageProcessView(const QString& viewerProgram, QWidget* parent)
    : WebView(parent), m_viewerProgram(viewerProgram) {
    // The viewer's window goes inside this one, made with its window when that is shown.
    setAttribute(Qt::WA_NativeWindow);
    // White, as the page is, until the viewer's window covers it.
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
}

PageProcessView::~PageProcessView() {
    letViewerGo();
}

void PageProcessView::letViewerGo() {
    if (!m_viewer) {
        return;
    }
    QProcess* viewer = std::exchange(m_viewer, nullptr);
    viewer->disconnect(this);
    // The viewer ends at the end of its input; it is freed once it has, and ended if it has not in time.
    viewer->setParent(nullptr);
    QObject::connect(viewer, &QProcess::finished, viewer, &QObject::deleteLater);
    QTimer::singleShot(kViewerEndTimeout, viewer, [viewer] { viewer->kill(); });
    viewer->closeWriteChannel();
    if (viewer->state() == QProcess::NotRunning) {
        viewer->deleteLater();
    }
    m_pending.clear();
    m_title.clear();
}

qint64 PageProcessView::viewerProcessId() const {
    return m_viewer ? m_viewer->processId() : 0;
}

void PageProcessView::startViewer() {
    m_viewer = new QProcess(this);
    m_viewer->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    connect(m_viewer, &QProcess::readyReadStandardOutput, this, &PageProcessView::readViewer);
    connect(m_viewer, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) {
            qWarning("The page viewer did not start: %s", qUtf8Printable(m_viewer->errorString()));
            reportFailure();
        }
    });
    connect(m_viewer, &QProcess::finished, this, &PageProcessView::viewerEnded);
    // A part of the bell, not a program of the session: a session manager would save it and start it alone.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("SESSION_MANAGER"));
    m_viewer->setProcessEnvironment(environment);
    // The page goes into this widget's own window, which the popup's bar around it never covers.
    const WId into = winId();
    QStringList arguments{QLatin1String(PageProtocol::kIntoOption), QString::number(into)};
    m_viewerKind = PageProtocol::viewerFor(m_address);
    if (m_viewerKind == PageProtocol::Viewer::Web) {
        arguments << QLatin1String(PageProtocol::kWebOption);
    }
    m_viewer->start(m_viewerProgram, arguments);
    send(PageProtocol::sizeLine(width(), height()));
    send(PageProtocol::openLine(m_address));
}

void PageProcessView::viewerEnded(int exitCode, QProcess::ExitStatus status) {
    qWarning("The page viewer ended: %s", status == QProcess::CrashExit
                                              ? qUtf8Printable(m_viewer->errorString())
                                              : qUtf8Printable(QStringLiteral("exit code %1").arg(exitCode)));
    // Its window went with it; a new viewer draws into the same place, once, so that a viewer that
    // cannot run is not started over and over for as long as the popup stays.
    if (m_restarts < kRestarts) {
        ++m_restarts;
        std::exchange(m_viewer, nullptr)->deleteLater();
        m_pending.clear();
        m_title.clear();
        startViewer();
        return;
    }
    reportFailure();
}

void PageProcessView::reportFailure() {
    if (!m_reportedFailure) {
        m_reportedFailure = true;
        Q_EMIT loadFinished(false);
    }
}

void PageProcessView::navigate(const QUrl& address) {
    m_address = address;
    // An address for the other kind of viewer is shown by a new one of that kind, in the same place.
    if (m_viewer && m_viewerKind != PageProtocol::viewerFor(address)) {
        letViewerGo();
    }
    // A page for a window not yet on the screen waits for it: its window is only made when it is shown.
    if (m_viewer) {
        send(PageProtocol::openLine(address));
    } else if (isVisible()) {
        startViewer();
    }
}

void PageProcessView::showEvent(QShowEvent* event) {
    WebView::showEvent(event);
    if (!m_viewer && !m_address.isEmpty()) {
        startViewer();
    }
}

void PageProcessView::send(const QByteArray& line) {
    // Written without waiting: a viewer that has hung only fills its pipe, never holds the bell.
    if (m_viewer && m_viewer->state() != QProcess::NotRunning) {
        m_viewer->write(line);
    }
}

void PageProcessView::readViewer() {
    m_pending += m_viewer->readAllStandardOutput();
    qsizetype end = 0;
    while ((end = m_pending.indexOf('\n')) >= 0) {
        const QByteArray line = m_pending.left(end + 1);
        m_pending.remove(0, end + 1);
        const auto message = PageProtocol::parse(line);
        if (message && message->kind == PageProtocol::Message::Kind::Loaded) {
            m_title = message->title;
            Q_EMIT loadFinished(message->ok);
        }
    }
}

void PageProcessView::resizeEvent(QResizeEvent* event) {
    WebView::resizeEvent(event);
    send(PageProtocol::sizeLine(event->size().width(), event->size().height()));
}

PageProcessViewFactory::PageProcessViewFactory(QString viewerProgram)
    : m_viewerProgram(std::move(viewerProgram)) {
    if (m_viewerProgram.isEmpty()) {
        // Beside the program in a build or a portable folder; installed, among the program's helpers.
        const QDir program(QCoreApplication::applicationDirPath());
        m_viewerProgram = program.filePath(QStringLiteral("vesmora-page"));
        const QString installed = QDir(program.filePath(QStringLiteral(VESMORA_HELPERS_FROM_PROGRAM)))
                                      .filePath(QStringLiteral("vesmora-page"));
        if (!QFileInfo(m_viewerProgram).isExecutable() && QFileInfo(installed).isExecutable()) {
            m_viewerProgram = QDir::cleanPath(installed);
        }
    }
}

WebView* PageProcessViewFactory::create(QWidget* parent) {
    return new PageProcessView(m_viewerProgram, parent);
}

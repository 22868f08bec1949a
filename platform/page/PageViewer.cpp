#include "PageViewer.h"

#include "PageFolderScheme.h"
#include "QtWebView.h"
#include "WebEngineSetup.h"

#include <QApplication>
#include <QEvent>
#include <QMetaObject>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWindow>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <thread>

PageViewer::PageViewer(WId host, PageProtocol::Viewer kind) {
    QWebEngineProfile* profile = QWebEngineProfile::defaultProfile();
    // No page gets at the user's files through the engine's file addresses, nor, from one, at the network.
    profile->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    profile->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    if (kind == PageProtocol::Viewer::Local) {
        m_pages = std::make_unique<PageFolderScheme>(profile);
    }
    m_view = std::make_unique<QtWebView>();
    // Never a window of the window manager's: it is placed inside the bell's window, or stays apart.
    m_view->setWindowFlags(Qt::FramelessWindowHint | Qt::BypassWindowManagerHint);
    m_view->setObjectName(QStringLiteral("wbPage"));
    if (host != 0) {
        m_host = QWindow::fromWinId(host);
        // The window is made again when the engine first draws (for OpenGL); each one goes inside.
        m_view->installEventFilter(this);
    }
    connect(m_view.get(), &WebView::loadFinished, this, [this](bool ok) {
        const QByteArray line = PageProtocol::loadedLine(ok, m_view->title());
        std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stdout);
        std::fflush(stdout);
    });
}

bool PageViewer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_view.get() && event->type() == QEvent::WinIdChange) {
        QMetaObject::invokeMethod(this, &PageViewer::placeInHost, Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}

void PageViewer::placeInHost() {
    QWindow* window = m_view->windowHandle();
    if (m_host && window && window->parent() != m_host) {
        window->setParent(m_host);
        window->setPosition(0, 0);
    }
}

PageViewer::~PageViewer() {
    m_view.reset();
    delete m_host;
}

void PageViewer::handle(const QByteArray& line) {
    const auto message = PageProtocol::parse(line);
    if (!message) {
        std::fprintf(stderr, "vesmora-page: not understood: %s\n", line.trimmed().constData());
        return;
    }
    switch (message->kind) {
    case PageProtocol::Message::Kind::Open:
        m_view->navigate(m_pages ? m_pages->addressOf(message->address) : message->address);
        if (!m_view->isVisible()) {
            // Out of sight until it is inside the bell's window.
            m_view->move(m_host ? -20000 : 0, 0);
            m_view->show();
            placeInHost();
        }
        break;
    case PageProtocol::Message::Kind::Size:
        m_view->setGeometry(0, 0, message->width, message->height);
        break;
    case PageProtocol::Message::Kind::Loaded:
        break;
    }
}

namespace {

QtMessageHandler s_defaultHandler = nullptr;

// The viewer draws without OpenGL on purpose; the notes that say so would fill the bell's log.
void passOverOpenGLNotes(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.startsWith(QLatin1String("QXcbIntegration: Cannot create platform OpenGL context")) ||
        message.trimmed() == QLatin1String("No suitable graphics backend found") ||
        message == QLatin1String("Sandboxing disabled by user.")) {
        return;
    }
    s_defaultHandler(type, context, message);
}

bool hasOption(int argc, char* argv[], const char* option) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], option) == 0) {
            return true;
        }
    }
    return false;
}

} // namespace

int runPageViewer(int argc, char* argv[]) {
    s_defaultHandler = qInstallMessageHandler(passOverOpenGLNotes);
    // The engine's processes are settled before the application is made, so before Qt reads the options.
    const PageProtocol::Viewer kind = hasOption(argc, argv, PageProtocol::kWebOption)
                                          ? PageProtocol::Viewer::Web
                                          : PageProtocol::Viewer::Local;
    if (kind == PageProtocol::Viewer::Web) {
        prepareSandboxedWebEngine();
    } else {
        prepareLightWebEngine();
        PageFolderScheme::registerScheme();
    }
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    WId host = 0;
    const QStringList arguments = QApplication::arguments();
    const qsizetype into = arguments.indexOf(QLatin1String(PageProtocol::kIntoOption));
    if (into >= 0 && into + 1 < arguments.size()) {
        host = static_cast<WId>(arguments.at(into + 1).toULongLong());
    }
    PageViewer viewer(host, kind);
    // The input is read on a thread of its own, the one way that works for a pipe on every system. The
    // end of the input is the program's only way to end, so the thread has stopped reading by then.
    std::thread reader([&viewer] {
        std::string line;
        while (std::getline(std::cin, line)) {
            QMetaObject::invokeMethod(
                &viewer, [&viewer, bytes = QByteArray::fromStdString(line)] { viewer.handle(bytes); },
                Qt::QueuedConnection);
        }
        // Straight out of the loop: the window may be gone with the bell's, and cannot be asked to close.
        QMetaObject::invokeMethod(
            qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
    });
    const int code = QApplication::exec();
    reader.join();
    return code;
}

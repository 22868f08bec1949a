#include "WebEngineSetup.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QtGlobal>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

void allowRunningAsRoot() {
#ifdef Q_OS_UNIX
    // The engine's sandbox refuses to run as root; an ordinary user keeps it.
    if (geteuid() == 0) {
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    }
#endif
}

void drawInSoftware(const char* processFlags) {
    allowRunningAsRoot();
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    // Its own complaints stay out of the bell's log; a viewer that crashes is reported by the bell.
    flags += ' ';
    flags += processFlags;
    flags += " --disable-gpu --log-level=3";
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.simplified());
    qputenv("QT_QUICK_BACKEND", "software");
    qputenv("QT_XCB_GL_INTEGRATION", "none");
    // The engine lists its drawing set-up whenever it finds no OpenGL, which here is by design.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false"));
}

} // namespace

void prepareWebEngine() {
    // The engine draws through contexts shared with the application's, which must exist from its start.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    allowRunningAsRoot();
}

void prepareLightWebEngine() {
    // The page renders in the viewer's own process, and no GPU process is started: each further process
    // maps the engine's library again, and OpenGL alone would load the whole software rasteriser.
    drawInSoftware("--single-process");
}

void prepareSandboxedWebEngine() {
    // A page from elsewhere runs in the engine's own processes, the only ones its sandbox can hold.
    drawInSoftware("");
}

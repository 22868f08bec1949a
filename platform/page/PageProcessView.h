#pragma once

#include "PageProtocol.h"
#include "WebView.h"

#include <QString>

#include <QProcess>

// A page shown by a viewer program of its own (vesmora-page), its window inside this widget: the web
// engine is loaded only while a page is shown, its drawing never makes the bell's window be composed
// again, and a page that crashes or hangs takes only the viewer with it. A viewer that ends by itself
// is started again once. The program's own pages get the light viewer, any other address the sandboxed
// one (PageProtocol::viewerFor).
class PageProcessView : public WebView {
    Q_OBJECT

public:
    PageProcessView(const QString& viewerProgram, QWidget* parent);
    // The viewer is told to end and is let go of; it is ended by force if it does not within seconds.
    ~PageProcessView() override;

    void navigate(const QUrl& address) override;
    QString title() const override { return m_title; }
    // The viewer's process id while it runs, else 0.
    qint64 viewerProcessId() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void startViewer();
    // Tells the viewer to end and lets it go, as the view's end does.
    void letViewerGo();
    void viewerEnded(int exitCode, QProcess::ExitStatus status);
    void reportFailure();
    void readViewer();
    void send(const QByteArray& line);

    QString m_viewerProgram;
    QProcess* m_viewer = nullptr;
    PageProtocol::Viewer m_viewerKind = PageProtocol::Viewer::Local;
    QUrl m_address;
    QByteArray m_pending;
    QString m_title;
    bool m_reportedFailure = false;
    int m_restarts = 0;
};

class PageProcessViewFactory : public WebViewFactory {
public:
    // The viewer program beside the bell's own, unless named.
    explicit PageProcessViewFactory(QString viewerProgram = QString());

    WebView* create(QWidget* parent) override;

private:
    QString m_viewerProgram;
};

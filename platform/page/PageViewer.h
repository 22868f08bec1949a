#pragma once

#include "PageProtocol.h"

#include <QObject>
#include <QWidget>

#include <memory>

class PageFolderScheme;
class QtWebView;
class QWindow;

// The page viewer's side: a page on the web engine in a frameless window of its own, placed inside
// the bell's window when it names one, led by the lines on its standard input. The light viewer shows
// only the program's own pages, the web viewer any address.
class PageViewer : public QObject {
    Q_OBJECT

public:
    PageViewer(WId host, PageProtocol::Viewer kind);
    ~PageViewer() override;

    void handle(const QByteArray& line);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeInHost();

    std::unique_ptr<PageFolderScheme> m_pages;
    std::unique_ptr<QtWebView> m_view;
    QWindow* m_host = nullptr;
};

// The viewer program: vesmora-page [--into WINDOW] [--web].
int runPageViewer(int argc, char* argv[]);

#pragma once

#include <QObject>
#include <QWidget>

#include <memory>

class QtWebView;
class QWindow;

// The page viewer's side: a page on the web engine in a frameless window of its own, placed inside
// the bell's window when it names one, led by the lines on its standard input.
class PageViewer : public QObject {
    Q_OBJECT

public:
    explicit PageViewer(WId host);
    ~PageViewer() override;

    void handle(const QByteArray& line);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeInHost();

    std::unique_ptr<QtWebView> m_view;
    QWindow* m_host = nullptr;
};

// The viewer program: vesmora-page [--into WINDOW].
int runPageViewer(int argc, char* argv[]);

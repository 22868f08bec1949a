/*
 * Fills the widget with a web engine view, without margins, and passes on its loadFinished signal;
 * navigate() returns before the page has loaded.
 */
#include "QtWebView.h"

#include <QVBoxLayout>
#include <QWebEngineView>

QtWebView::QtWebView(QWidget* parent) : WebView(parent), m_view(new QWebEngineView(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    connect(m_view, &QWebEngineView::loadFinished, this, &WebView::loadFinished);
}

void QtWebView::navigate(const QUrl& address) {
    m_view->load(address);
}

QString QtWebView::title() const {
    return m_view->title();
}

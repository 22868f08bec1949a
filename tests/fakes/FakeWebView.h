#pragma once

#include "WebView.h"

#include <QList>
#include <QUrl>

// Records the addresses it was told to show; a scripted address is refused with an error.
class FakeWebView : public WebView {
    Q_OBJECT

public:
    using WebView::WebView;

    void Navigate(const QUrl& address) override;

    QList<QUrl> navigations;
};

class FakeWebViewFactory : public WebViewFactory {
public:
    WebView* create(QWidget* parent) override;

    // Navigating to this address throws, as a refusing web view would.
    QUrl refused;
    // Every address any popup's view was told to show, in order.
    QList<QUrl> navigations;
};

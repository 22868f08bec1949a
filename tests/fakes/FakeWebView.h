#pragma once

#include "WebView.h"

#include <QList>
#include <QUrl>

class FakeWebViewFactory;

// Shows nothing; records the addresses it was told to show with its factory.
class FakeWebView : public WebView {
    Q_OBJECT

public:
    FakeWebView(FakeWebViewFactory& factory, QWidget* parent) : WebView(parent), m_factory(factory) {}

    void navigate(const QUrl& address) override;
    QString title() const override { return {}; }

private:
    FakeWebViewFactory& m_factory;
};

class FakeWebViewFactory : public WebViewFactory {
public:
    WebView* create(QWidget* parent) override { return new FakeWebView(*this, parent); }

    // Navigating to this address throws, as a refusing web view would.
    QUrl refused;
    // Every address any popup's view was told to show, in order.
    QList<QUrl> navigations;
};

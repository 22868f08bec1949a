#pragma once

#include <QUrl>
#include <QWidget>

// A widget that shows the page at an address, and a page of its own when that cannot be loaded.
class WebView : public QWidget {
    Q_OBJECT

public:
    using QWidget::QWidget;

    virtual void navigate(const QUrl& address) = 0;
    // The shown page's title, once it has been loaded.
    virtual QString title() const = 0;

Q_SIGNALS:
    // The page has been loaded, or failed to load.
    void loadFinished(bool ok);
};

class WebViewFactory {
public:
    virtual ~WebViewFactory() = default;

    virtual WebView* create(QWidget* parent) = 0;
};

#pragma once

#include "WebView.h"

class QWebEngineView;

// Pages on the system's web engine; a page that fails to load shows the engine's own error page.
class QtWebView : public WebView {
    Q_OBJECT

public:
    explicit QtWebView(QWidget* parent = nullptr);

    void navigate(const QUrl& address) override;
    QString title() const override;

private:
    QWebEngineView* m_view;
};

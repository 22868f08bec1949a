/*
 * Lets callers create web views knowing only the WebView interface.
 */
#pragma once

#include "WebView.h"

class QtWebViewFactory : public WebViewFactory {
public:
    WebView* create(QWidget* parent) override;
};

#include "PageViews.h"
#include "QtWebViewFactory.h"
#include "WebEngineSetup.h"

// The page on the web engine in the bell's own process and window, for the benchmark to compare.
void preparePageViews() {
    prepareWebEngine();
}

std::unique_ptr<WebViewFactory> createPageViews() {
    return std::make_unique<QtWebViewFactory>();
}

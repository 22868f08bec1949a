#include "PageProcessView.h"
#include "PageViews.h"

#include <QCoreApplication>

void preparePageViews() {
    // The page's window is the popup's one native child; the bar beside it stays in the popup's own.
    QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
}

std::unique_ptr<WebViewFactory> createPageViews() {
    return std::make_unique<PageProcessViewFactory>();
}

/*
 * Makes web views that their parent, if given, owns and deletes.
 */
#include "QtWebViewFactory.h"

#include "QtWebView.h"

WebView* QtWebViewFactory::create(QWidget* parent) {
    return new QtWebView(parent);
}

#pragma once

#include "WebView.h"

#include <memory>

// How the bell's popup shows its page; each program's build picks one of the files that define these.
// Called before the application object is made.
void preparePageViews();
std::unique_ptr<WebViewFactory> createPageViews();

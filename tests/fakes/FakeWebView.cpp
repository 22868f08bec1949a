#include "FakeWebView.h"

#include "Errors.h"

namespace {

class RefusingWebView : public FakeWebView {
public:
    RefusingWebView(FakeWebViewFactory& factory, QWidget* parent) : FakeWebView(parent), m_factory(factory) {}

    void Navigate(const QUrl& address) override {
        m_factory.navigations << address;
        if (address == m_factory.refused) {
            throw Error(QStringLiteral("The page cannot be shown."));
        }
        FakeWebView::Navigate(address);
    }

private:
    FakeWebViewFactory& m_factory;
};

} // namespace

void FakeWebView::Navigate(const QUrl& address) {
    navigations << address;
    Q_EMIT loadFinished(true);
}

WebView* FakeWebViewFactory::create(QWidget* parent) {
    return new RefusingWebView(*this, parent);
}

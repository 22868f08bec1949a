/*
 * Records each address with the factory, then throws or reports the load finished before
 * returning.
 */
#include "FakeWebView.h"

#include "Errors.h"

void FakeWebView::navigate(const QUrl& address) {
    m_factory.navigations << address;
    if (address == m_factory.refused) {
        throw Error(QStringLiteral("The page cannot be shown."));
    }
    Q_EMIT loadFinished(true);
}

#include "support/PopupSteps.h"

#include "BellPopup.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

void tryInPopup(std::function<void(BellPopup&)> step, int triesLeft) {
    // A timer rather than a queued call, which a speaking voice's wait would deliver before the popup.
    QTimer::singleShot(10, [step = std::move(step), triesLeft]() mutable {
        auto* popup = qobject_cast<BellPopup*>(QApplication::activeModalWidget());
        if (!popup) {
            ASSERT_GT(triesLeft, 0) << "no popup is shown";
            tryInPopup(std::move(step), triesLeft - 1);
            return;
        }
        const QPointer<BellPopup> guard(popup);
        step(*popup);
        if (guard) {
            guard->closePopup();
        }
    });
}

} // namespace

void inNextPopup(std::function<void(BellPopup&)> step) {
    tryInPopup(std::move(step), 3000);
}

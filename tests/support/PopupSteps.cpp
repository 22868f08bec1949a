#include "support/PopupSteps.h"

#include "BellPopup.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>

namespace {

// Watches the application for the next popup shown, once.
class NextPopup : public QObject {
public:
    explicit NextPopup(std::function<void(BellPopup&)> step) : m_step(std::move(step)) {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* popup = qobject_cast<BellPopup*>(watched);
        if (event->type() != QEvent::Show || !popup || m_seen) {
            return false;
        }
        m_seen = true;
        qApp->removeEventFilter(this);
        // Once the popup's showing is over, never inside it.
        QMetaObject::invokeMethod(
            qApp,
            [step = std::move(m_step), guard = QPointer<BellPopup>(popup), self = this] {
                self->deleteLater();
                if (!guard) {
                    return;
                }
                step(*guard);
                if (guard) {
                    guard->closePopup();
                }
            },
            Qt::QueuedConnection);
        return false;
    }

private:
    std::function<void(BellPopup&)> m_step;
    bool m_seen = false;
};

} // namespace

void inNextPopup(std::function<void(BellPopup&)> step) {
    new NextPopup(std::move(step));
}

#include "SystemClock.h"

#include <QTimer>

QDateTime SystemClock::now() const {
    return QDateTime::currentDateTime();
}

void SystemClock::callAfter(int milliseconds, QObject* context, std::function<void()> done) {
    // Precise: a ring's one-second steps would otherwise drift by up to 5 %.
    QTimer::singleShot(milliseconds, Qt::PreciseTimer, context, std::move(done));
}

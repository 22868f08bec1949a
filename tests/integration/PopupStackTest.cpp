#include "RealDesktop.h"

#include <QDateTime>
#include <QLocale>

#include <gtest/gtest.h>

namespace {

QString str(const char* text) {
    return QString::fromUtf8(text);
}

using PopupStackTest = RealDesktopTest;

TEST_F(PopupStackTest, EachRingLeavesOnlyItsOwnPopupOnTheScreen) {
    // Three silent sessions 4 s apart, each on the day it falls on: no tone, a WAV announcement without a
    // file.
    const QDateTime first = QDateTime::currentDateTime().addSecs(6);
    QString rows;
    for (int k = 0; k < 3; ++k) {
        const QDateTime start = first.addSecs(4 * k);
        rows += QStringLiteral("%1,%2,,Session %3,,,W,,,\n")
                    .arg(QLocale::c().toString(start.date(), str("ddd")).toUpper(),
                         start.time().toString(str("HH:mm:ss")))
                    .arg(k + 1);
    }
    ASSERT_NO_FATAL_FAILURE(importRows(rows));
    ASSERT_NO_FATAL_FAILURE(startBell());

    // Every popup is a window of its own: a ring's popup is the one not seen before.
    QStringList seen;
    for (int ring = 1; ring <= 3; ++ring) {
        QString newest;
        ASSERT_TRUE(waitFor(
            [&] {
                for (const QString& window : visibleWindows(str("^Vesmora$"))) {
                    if (!seen.contains(window)) {
                        newest = window;
                        return true;
                    }
                }
                return false;
            },
            30))
            << "no new popup captioned \"Vesmora\" at ring " << ring;
        seen << newest;
        EXPECT_TRUE(waitFor([&] { return visibleWindows(str("^Vesmora$")) == QStringList{newest}; }, 3))
            << "ring " << ring << " leaves these popups visible: "
            << visibleWindows(str("^Vesmora$")).join(str(" ")).toStdString();
    }
}

} // namespace

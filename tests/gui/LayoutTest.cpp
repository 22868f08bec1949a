#include "LayoutFaults.h"
#include "MainWindowHarness.h"

#include "CalendarDialog.h"
#include "HistoryDialog.h"
#include "Translations.h"

#include "support/QtPrinters.h"

#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

using H = MainWindowHarness;

QString str(const char* text) {
    return QString::fromUtf8(text);
}

void editing(RecordingMain& main) {
    if (main.isWatching()) {
        main.toggleEditMode();
    }
}

struct Window {
    const char* name;
    std::function<QWidget*(RecordingMain&)> open;
};

const Window kWindows[] = {
    {"main window watching",
     [](RecordingMain& main) -> QWidget* {
         return &main;
     }},
    {"main window with the developer panel",
     [](RecordingMain& main) -> QWidget* {
         main.toggleDeveloperPanel();
         return &main;
     }},
    {"main window editing",
     [](RecordingMain& main) -> QWidget* {
         editing(main);
         return &main;
     }},
    {"main window recording",
     [](RecordingMain& main) -> QWidget* {
         editing(main);
         QTest::mouseClick(main.findChild<QPushButton*>(str("BitBtn8")), Qt::LeftButton);
         return &main;
     }},
    {"bell popup",
     [](RecordingMain& main) -> QWidget* {
         return main.viewBellPopup();
     }},
    {"calendar",
     [](RecordingMain& main) -> QWidget* {
         editing(main);
         main.openCalendar();
         return main.calendarWindow();
     }},
    {"history",
     [](RecordingMain& main) -> QWidget* {
         editing(main);
         main.openHistory();
         return main.historyWindow();
     }},
};

class LayoutTest : public ::testing::TestWithParam<const char*> {};

TEST_P(LayoutTest, EveryWindowShowsItsTextsWholeAndNoControlCoversAnother) {
    const Translations translations(QLocale(str(GetParam())),
                                    {qEnvironmentVariable("VESMORA_BIN_DIR") + str("/translations/")});
    for (const Window& window : kWindows) {
        SCOPED_TRACE(window.name);
        H h;
        h.store.addSession(str("MON"), str("07:15:00"), str("Assembly"));
        h.store.addSession(str("MON"), str("08:40:00"), str("Mathematics"));
        RecordingMain& main = h.start(H::at(0, 7, 30), RegionalTime::fromLocale(QLocale(str(GetParam()))));
        QWidget* shown = window.open(main);
        ASSERT_TRUE(shown);
        QTest::qWait(0);
        SCOPED_TRACE(QStringLiteral("%1x%2 at scale %3")
                         .arg(shown->width())
                         .arg(shown->height())
                         .arg(shown->devicePixelRatio())
                         .toStdString());
        EXPECT_EQ(cutTexts(*shown), QStringList());
        EXPECT_EQ(overlappingControls(*shown), QStringList());
        EXPECT_EQ(controlsOutsideTheirParent(*shown), QStringList());
        EXPECT_EQ(cutBoxes(*shown, {str("edtLastSession"), str("dbeNextSesStart"), str("edtNextSession"),
                                    str("edtTrigger"), str("dbeSesStart")}),
                  QStringList());
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, LayoutTest, ::testing::Values("ms_MY", "id_ID"));

} // namespace

#include "LayoutFaults.h"
#include "MainWindowHarness.h"

#include "CalendarDialog.h"
#include "HistoryDialog.h"
#include "Translations.h"

#include "support/QtPrinters.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QMap>
#include <QPushButton>
#include <QRegularExpression>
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

// The texts a window shows a user or a screen reader, by control and kind: captions, titles, tool tips,
// accessible names and descriptions.
QMap<QString, QString> shownTexts(QWidget& window) {
    QMap<QString, QString> texts;
    for (QWidget* control : window.findChildren<QWidget*>()) {
        if (!control->isVisibleTo(&window) || control->objectName().isEmpty() ||
            control->objectName().startsWith(str("qt_"))) {
            continue;
        }
        const QString name = control->objectName();
        if (const auto* label = qobject_cast<const QLabel*>(control)) {
            texts.insert(name + str(" text"), label->text());
        } else if (const auto* button = qobject_cast<const QAbstractButton*>(control)) {
            texts.insert(name + str(" text"), button->text());
        } else if (const auto* group = qobject_cast<const QGroupBox*>(control)) {
            texts.insert(name + str(" title"), group->title());
        }
        texts.insert(name + str(" tool tip"), control->toolTip());
        texts.insert(name + str(" name"), control->accessibleName());
        texts.insert(name + str(" description"), control->accessibleDescription());
    }
    return texts;
}

// What stays the same in every language: the timetable's data, file types, numbers and the product's name.
bool isSameInEveryLanguage(const QString& text) {
    static const QRegularExpression same(
        str("^(|[A-Z]{3}|Assembly|Mathematics|WAV|MP3|\\.wav|Donate|Vesmora|[0-9: APMGTR]*|<=.*)$"));
    return same.match(text).hasMatch();
}

// Where each shown control of a window stands in the control holding it, by name.
struct Place {
    QString parent;
    QRect rect;
};
QMap<QString, Place> places(QWidget& window) {
    QMap<QString, Place> found;
    for (QWidget* control : window.findChildren<QWidget*>()) {
        if (control->isVisibleTo(&window) && !control->isWindow() && !control->objectName().isEmpty() &&
            !control->objectName().startsWith(str("qt_")) && !isPartOfAControl(control)) {
            found.insert(control->objectName(), {control->parentWidget()->objectName(), control->geometry()});
        }
    }
    return found;
}

// Pairs of controls the translation put out of the design's reading order: of two controls side by side
// the left one no longer left, of two one above the other the upper one no longer above.
QStringList outOfReadingOrder(const QMap<QString, Place>& designed, const QMap<QString, Place>& translated) {
    QStringList out;
    for (auto a = designed.cbegin(); a != designed.cend(); ++a) {
        for (auto b = designed.cbegin(); b != designed.cend(); ++b) {
            if (a == b || a.value().parent != b.value().parent || !translated.contains(a.key()) ||
                !translated.contains(b.key())) {
                continue;
            }
            const QRect was[2] = {a.value().rect, b.value().rect};
            const QRect is[2] = {translated[a.key()].rect, translated[b.key()].rect};
            // A box given up to nothing on a narrow screen, or an empty marquee, stands nowhere in the order.
            if (was[0].isEmpty() || was[1].isEmpty() || is[0].isEmpty() || is[1].isEmpty()) {
                continue;
            }
            const bool sideBySide = was[0].top() <= was[1].bottom() && was[1].top() <= was[0].bottom();
            const bool oneAbove = was[0].left() <= was[1].right() && was[1].left() <= was[0].right();
            if ((sideBySide && was[0].right() < was[1].left() && is[0].left() >= is[1].left()) ||
                (oneAbove && was[0].bottom() < was[1].top() && is[0].top() >= is[1].top())) {
                out << a.key() + str(" / ") + b.key();
            }
        }
    }
    return out;
}

TEST_P(LayoutTest, EveryShownTextIsTranslatedAndInTheDesignsReadingOrder) {
    for (const Window& window : kWindows) {
        SCOPED_TRACE(window.name);
        QMap<QString, QString> languages[2];
        QMap<QString, Place> placed[2];
        for (const bool translated : {false, true}) {
            const Translations translations(
                QLocale(str(translated ? GetParam() : "en_US")),
                {qEnvironmentVariable("VESMORA_BIN_DIR") + str("/translations/")});
            H h;
            h.store.addSession(str("MON"), str("07:15:00"), str("Assembly"));
            h.store.addSession(str("MON"), str("08:40:00"), str("Mathematics"));
            RecordingMain& main = h.start(H::at(0, 7, 30));
            QWidget* shown = window.open(main);
            ASSERT_TRUE(shown);
            languages[translated] = shownTexts(*shown);
            placed[translated] = places(*shown);
        }
        QStringList untranslated;
        for (auto english = languages[0].cbegin(); english != languages[0].cend(); ++english) {
            // The developer panel's buttons are captioned with their names.
            const bool ownName = english.key().startsWith(english.value() + QLatin1Char(' '));
            if (languages[1].value(english.key()) == english.value() && !ownName &&
                !isSameInEveryLanguage(english.value())) {
                untranslated << english.key() + str(": ") + english.value();
            }
        }
        EXPECT_EQ(untranslated, QStringList());
        EXPECT_EQ(outOfReadingOrder(placed[0], placed[1]), QStringList());
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, LayoutTest, ::testing::Values("ms_MY", "id_ID"));

} // namespace

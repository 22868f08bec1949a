// The bell popup as the X server shows it under a window manager, the viewer program's page in it: colours
// and places are the design's, the pictures' and the pages' own, written out here.
#include "RealDesktop.h"

#include "BellPopup.h"
#include "FakeClock.h"
#include "FakeDialogs.h"
#include "PageProcessView.h"
#include "PageViews.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QScreen>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

QString str(const char* text) {
    return QString::fromUtf8(text);
}

// BellPopup.ui: the bar's panels and their line edits, the marquee's text, the close panel around its button.
const QRgb kBarGreen = qRgb(0, 128, 0);
const QRgb kMarqueeYellow = qRgb(255, 255, 0);
const QRgb kClosePanel = qRgb(192, 220, 192);
const QRgb kExitText = qRgb(255, 0, 0);
// The red of the exit panels on Sundays and Thursdays, as the screen shows it.
const QRgb kExitRed = qRgb(255, 0, 0);
// red-cross.png (Image1, Image3), traffic-light.png's casing (Image2), open-door.png's frame (bbtCLOSE).
const QRgb kCross = qRgb(208, 16, 16);
const QRgb kTrafficLight = qRgb(48, 48, 48);
const QRgb kDoor = qRgb(184, 122, 58);
// pages/style.css: the page's body and its header band; the timetable's head row on today.html.
const QRgb kPageBody = qRgb(244, 248, 244);
const QRgb kPageHeader = qRgb(0, 128, 0);
const QRgb kTableHead = qRgb(192, 220, 192);

// A picture of 20 by 20 with 124 opaque pixels; most of it is seen wherever it is shown whole.
constexpr int kCrossPixels = 100;
// The marquee's 19-pixel bold text, a word or more of it in the panel.
constexpr int kMarqueePixels = 100;

// BellPopup.ui's places in the popup's inside: a bar 30 high in a 1-pixel frame, panels 96, 368, rest,
// 50, 10.
struct Places {
    int width;
    QRect bar() const { return {0, 0, width, 30}; }
    QRect marquee() const { return {97, 1, 368, 28}; }
    // The left panel above its line edit, and the "NEXT:" panel right of its texts.
    QRect leftPanel() const { return {19, 1, 77, 5}; }
    QRect nextPanel() const { return {785, 1, width - 61 - 785, 28}; }
    // The exit panel left of Image1, and Image1 itself; the panel at the very end, Image3 clipped by it.
    QRect exitPanel() const { return {width - 61, 1, 29, 28}; }
    QRect image1() const { return {width - 32, 1, 21, 28}; }
    QRect exitRealPanel() const { return {width - 11, 1, 10, 28}; }
    // Compact: the end panel 60 wide with Image3 at 30 in it.
    QRect compactExitPanel() const { return {width - 61, 1, 30, 28}; }
    QRect image3() const { return {width - 31, 1, 21, 28}; }
    // Below the bar, left of the page's scroll bar.
    QRect page(int height) const { return {0, 30, width - 20, height - 30}; }
};

int count(const QImage& image, const QRect& area, QRgb colour) {
    const QRect inside = area.intersected(image.rect());
    int found = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            found += image.pixel(x, y) == colour ? 1 : 0;
        }
    }
    return found;
}

bool all(const QImage& image, const QRect& area, QRgb colour) {
    return area.intersected(image.rect()) == area &&
           count(image, area, colour) == area.width() * area.height();
}

// The colours most found in the area, for a failure's message.
std::string colours(const QImage& image, const QRect& area) {
    std::map<QRgb, int> found;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            ++found[image.pixel(x, y)];
        }
    }
    std::vector<std::pair<int, QRgb>> ranked;
    for (const auto& [colour, pixels] : found) {
        ranked.emplace_back(pixels, colour);
    }
    std::sort(ranked.rbegin(), ranked.rend());
    QString text;
    for (std::size_t i = 0; i < ranked.size() && i < 4; ++i) {
        const QColor colour(ranked[i].second);
        text += QStringLiteral("(%1,%2,%3)x%4 ")
                    .arg(colour.red())
                    .arg(colour.green())
                    .arg(colour.blue())
                    .arg(ranked[i].first);
    }
    return text.toStdString();
}

// The page shown below the bar: its body and its header band, neither the white nor the black of no page.
bool pageShown(const QImage& inside, const QRect& area) {
    return count(inside, area, kPageBody) > area.width() * area.height() / 5 &&
           count(inside, area, kPageHeader) > 0;
}

bool marqueeShown(const QImage& inside, const Places& at) {
    return count(inside, at.marquee(), kMarqueeYellow) >= kMarqueePixels;
}

// A step in an open popup once its page has loaded; grabs follow until one `shows` it, as the marquee blinks.
struct Stage {
    std::function<void(BellPopup&)> enter;
    std::function<bool(const QImage&)> shows;
    // Only a grab like the one before counts: the viewer lays the page out again after a resize.
    bool still = false;
};

// A popup on the real viewer program and the shipped pages, at a moment of the fake clock.
class PopupLookTest : public ::testing::Test {
protected:
    static QString binDir() { return qEnvironmentVariable("VESMORA_BIN_DIR"); }

    static BellPages shippedPages() {
        const auto page = [](const char* name) {
            return QUrl::fromLocalFile(binDir() + str("/pages/") + str(name));
        };
        return {page("about.html"), page("about-mirror.html"), page("second.html"), page("today.html")};
    }

    // The popup shown modally as a ring shows it; its inside on the screen at the end of each stage.
    std::vector<QImage> showModal(const QDateTime& now, const std::vector<Stage>& stages) {
        FakeClock clock(now);
        PageProcessViewFactory views(binDir() + str("/vesmora-page"));
        BellPopup popup(clock, views, shippedPages(), HandlerGuard(m_dialogs, str("Vesmora")));
        // Times that fit the designed boxes, which keep their places; a longer one grows its box.
        popup.handOver(str("08:00:00"), str("Assembly"), str("08:45:00"), str("Mathematics"));
        auto* page = popup.findChild<WebView*>(str("wbPage"));
        EXPECT_TRUE(page);
        bool loaded = false;
        if (page) {
            QObject::connect(page, &WebView::loadFinished, &popup, [&](bool ok) {
                EXPECT_TRUE(ok) << "the page did not load";
                loaded = true;
            });
        }
        std::vector<QImage> grabs;
        QImage previous;
        bool entered = false;
        QElapsedTimer waited;
        waited.start();
        QTimer grabber;
        grabber.setInterval(50);
        QObject::connect(&grabber, &QTimer::timeout, &popup, [&] {
            if (grabs.size() == stages.size()) {
                return;
            }
            if (!loaded) {
                if (waited.elapsed() > 30000) {
                    ADD_FAILURE() << "the page did not report its load within 30 s";
                    popup.closePopup();
                }
                return;
            }
            const Stage& stage = stages[grabs.size()];
            if (!entered) {
                entered = true;
                waited.restart();
                if (stage.enter) {
                    stage.enter(popup);
                }
                return;
            }
            const QPoint origin = popup.mapToGlobal(QPoint(0, 0));
            const QImage inside = QGuiApplication::primaryScreen()
                                      ->grabWindow(0, origin.x(), origin.y(), popup.width(), popup.height())
                                      .toImage()
                                      .convertToFormat(QImage::Format_RGB32);
            const bool settled = !stage.still || inside == previous;
            previous = inside;
            if ((settled && stage.shows(inside)) || waited.elapsed() > 20000) {
                grabs.push_back(inside);
                previous = QImage();
                entered = false;
                if (grabs.size() == stages.size()) {
                    popup.closePopup();
                }
            }
        });
        grabber.start();
        // The test's own loop runs until the popup has closed; the popup itself waits for nothing.
        QEventLoop untilClosed;
        QObject::connect(&popup, &BellPopup::closed, &untilClosed, &QEventLoop::quit);
        popup.showPopup();
        if (!popup.closeRequested()) {
            untilClosed.exec();
        }
        return grabs;
    }

    // Kept beside the build for a person to look at, named after the case.
    static void keep(const QImage& inside, const QString& name) {
        const QString folder = qEnvironmentVariable("VESMORA_LOOK_SCREENSHOTS");
        if (!folder.isEmpty() && QDir().mkpath(folder)) {
            inside.save(QDir(folder).filePath(name + str(".png")));
        }
    }

    FakeDialogs m_dialogs;
};

TEST_F(PopupLookTest, EachWeekdayShowsTheGreenBarItsExitPanelsTheMarqueeAndItsPageBelow) {
    struct Day {
        const char* name;
        int december; // its date in December 2026
        bool redExits;
        bool timetablePage; // today.html, the only page with a table
    };
    const Day week[] = {
        {"Sunday", 13, true, false},     {"Monday", 14, false, false}, {"Tuesday", 15, false, false},
        {"Wednesday", 16, false, false}, {"Thursday", 17, true, true}, {"Friday", 18, false, false},
        {"Saturday", 19, false, true},
    };
    std::vector<QImage> bars;
    for (const Day& day : week) {
        SCOPED_TRACE(day.name);
        std::optional<Places> at;
        const auto shows = [&](const QImage& inside) {
            at = Places{inside.width()};
            return pageShown(inside, at->page(inside.height())) && marqueeShown(inside, *at);
        };
        const std::vector<QImage> grabs =
            showModal(QDateTime(QDate(2026, 12, day.december), QTime(8, 0)), {{{}, shows}});
        ASSERT_EQ(grabs.size(), 1u);
        const QImage& inside = grabs.front();
        keep(inside, QStringLiteral("watch-%1").arg(str(day.name).toLower()));
        ASSERT_EQ(inside.height(), 200) << "the popup is not its full height";

        EXPECT_TRUE(all(inside, at->leftPanel(), kBarGreen)) << colours(inside, at->leftPanel());
        EXPECT_TRUE(all(inside, at->nextPanel(), kBarGreen)) << colours(inside, at->nextPanel());
        EXPECT_GT(count(inside, at->marquee(), kBarGreen), 368 * 28 / 2) << colours(inside, at->marquee());
        EXPECT_TRUE(marqueeShown(inside, *at))
            << "no marquee text in its panel: " << colours(inside, at->marquee());

        const QRgb exits = day.redExits ? kExitRed : kBarGreen;
        EXPECT_TRUE(all(inside, at->exitPanel(), exits)) << colours(inside, at->exitPanel());
        EXPECT_TRUE(all(inside, at->exitRealPanel(), exits)) << colours(inside, at->exitRealPanel());
        EXPECT_GE(count(inside, at->image1(), kCross), kCrossPixels) << colours(inside, at->image1());
        EXPECT_EQ(count(inside, at->bar(), kCross), count(inside, at->image1(), kCross))
            << "a red cross elsewhere in the bar than at the exit panel's right end";

        const QRect page = at->page(inside.height());
        EXPECT_TRUE(pageShown(inside, page)) << "no page below the bar: " << colours(inside, page);
        EXPECT_EQ(count(inside, page, kTableHead) > 0, day.timetablePage) << colours(inside, page);
        bars.push_back(inside.copy(at->bar()));
    }

    // The bar is green every day: outside the marquee and the exit panels, its frame included, one picture.
    ASSERT_EQ(bars.size(), std::size(week));
    const Places at{bars.front().width()};
    for (std::size_t day = 1; day < bars.size(); ++day) {
        ASSERT_EQ(bars[day].size(), bars.front().size());
        int differing = 0;
        QPoint first;
        for (int y = 0; y < bars[day].height(); ++y) {
            for (int x = 0; x < bars[day].width(); ++x) {
                const bool moving = at.marquee().contains(x, y) || x >= at.exitPanel().left();
                if (!moving && bars[day].pixel(x, y) != bars.front().pixel(x, y) && differing++ == 0) {
                    first = QPoint(x, y);
                }
            }
        }
        EXPECT_EQ(differing, 0) << week[day].name << "'s bar differs from " << week[0].name << "'s first at ("
                                << first.x() << "," << first.y()
                                << "): " << colours(bars[day], QRect(first, QSize(1, 1))) << "against "
                                << colours(bars.front(), QRect(first, QSize(1, 1)));
    }
}

TEST_F(PopupLookTest, BeforeTwoThousandThirteenTheCompactBarEndsInTheRedCrossThatCloses) {
    std::optional<Places> at;
    const auto shows = [&](const QImage& inside) {
        at = Places{inside.width()};
        return count(inside, at->image3(), kCross) >= kCrossPixels && marqueeShown(inside, *at);
    };
    // A Monday.
    const std::vector<QImage> grabs = showModal(QDateTime(QDate(2012, 6, 4), QTime(8, 0)), {{{}, shows}});
    ASSERT_EQ(grabs.size(), 1u);
    const QImage& inside = grabs.front();
    keep(inside, str("compact"));
    ASSERT_EQ(inside.height(), 60) << "the popup is not compact";
    EXPECT_GE(count(inside, at->image3(), kCross), kCrossPixels) << colours(inside, at->image3());
    EXPECT_TRUE(all(inside, at->compactExitPanel(), kBarGreen)) << colours(inside, at->compactExitPanel());
    EXPECT_EQ(count(inside, at->bar(), kCross), count(inside, at->image3(), kCross))
        << "the maximising cross is shown in the compact bar";
    EXPECT_TRUE(marqueeShown(inside, *at)) << colours(inside, at->marquee());
}

TEST_F(PopupLookTest, MaximisedThePageFillsTheScreenWithoutTheBar) {
    const auto watching = [](const QImage& inside) {
        const Places at{inside.width()};
        return pageShown(inside, at.page(inside.height()));
    };
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Filled from its top by the page: its header band where the bar was, its body below.
    const auto maximised = [&](const QImage& inside) {
        return inside.height() > screen.height() / 2 &&
               all(inside, QRect(0, 0, inside.width() - 20, 1), kPageHeader) &&
               pageShown(inside, QRect(0, 0, inside.width() - 20, inside.height()));
    };
    const std::vector<QImage> grabs =
        showModal(QDateTime(QDate(2026, 12, 14), QTime(8, 0)),
                  {{{}, watching}, {[](BellPopup& popup) { popup.maximise(); }, maximised, true}});
    ASSERT_EQ(grabs.size(), 2u);
    const QImage& inside = grabs.back();
    keep(inside, str("maximised"));
    EXPECT_GT(inside.width(), screen.width() * 9 / 10);
    EXPECT_GT(inside.height(), screen.height() * 9 / 10);
    const Places at{inside.width()};
    // The bar's frame, its traffic light and its texts are gone from where the bar was.
    EXPECT_TRUE(all(inside, QRect(0, 0, inside.width() - 20, 1), kPageHeader)) << colours(inside, at.bar());
    EXPECT_EQ(count(inside, at.bar(), kTrafficLight), 0) << colours(inside, at.bar());
    EXPECT_EQ(count(inside, at.bar(), kMarqueeYellow), 0) << colours(inside, at.bar());
    EXPECT_EQ(count(inside, inside.rect(), kCross), 0) << "a red cross of the bar is still shown";
    EXPECT_GT(count(inside, inside.rect(), kPageBody), inside.width() * inside.height() / 2)
        << colours(inside, inside.rect());
}

// Disabled while the page's window covers the close panel, which is drawn in the popup's own window.
TEST_F(PopupLookTest, MaximisedTheCloseButtonFloatsOverThePage) {
    // BellPopup.ui: the close panel at (73, 486), 72 by 78, its button at (11, 11) in it, 48 by 54.
    const QRect panel(73, 486, 72, 78);
    const QRect button(84, 497, 48, 54);
    const auto shown = [&](const QImage& inside) {
        return count(inside, panel, kClosePanel) > 0 && count(inside, button, kDoor) > 0;
    };
    const std::vector<QImage> grabs =
        showModal(QDateTime(QDate(2026, 12, 14), QTime(8, 0)),
                  {{{},
                    [](const QImage& inside) {
                        return pageShown(inside, Places{inside.width()}.page(inside.height()));
                    }},
                   {[](BellPopup& popup) { popup.maximise(); }, shown, true}});
    ASSERT_EQ(grabs.size(), 2u);
    const QImage& inside = grabs.back();
    keep(inside, str("maximised-close"));
    // Its own colour 3 pixels wide inside its frame, green around the button, the door and the red "eXit".
    EXPECT_EQ(count(inside, panel, kClosePanel), 70 * 76 - 64 * 70) << colours(inside, panel);
    EXPECT_GT(count(inside, panel.adjusted(5, 5, -5, -5), kBarGreen), 0) << colours(inside, panel);
    EXPECT_GT(count(inside, button, kDoor), 100) << colours(inside, button);
    EXPECT_GT(count(inside, button, kExitText), 20) << colours(inside, button);
}

} // namespace

// The display first, for the application to connect to; the page views prepared as the program does.
int main(int argc, char* argv[]) {
    ::testing::InitGoogleTest(&argc, argv);
    OwnDisplay display;
    const QString failed = display.start(str("1280x1024x24"), true);
    if (!failed.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(failed));
        return 1;
    }
    qputenv("DISPLAY", display.name().toLocal8Bit());
    preparePageViews();
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}

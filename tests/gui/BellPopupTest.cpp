#include "MainWindowHarness.h"

#include "ClickableImage.h"
#include "ErrorBox.h"

#include "support/PopupSteps.h"
#include "support/QtPrinters.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using H = MainWindowHarness;

QString str(const char* text) {
    return QString::fromUtf8(text);
}

// The four addresses all differ, two of them just in their path, so a popup that picks the wrong
// page cannot match by chance.
const BellPages kPages{QUrl(str("https://one.example/product")), QUrl(str("https://two.example/product")),
                       QUrl(str("https://one.example/second")), QUrl(str("https://shop.example/"))};

// A missing control is recorded as a failure under its name and null is returned. EXPECT is used
// because the ASSERT macros work only in functions that return void.
template <typename T = QWidget> T* child(QWidget& parent, const char* name) {
    auto* found = parent.findChild<T*>(str(name));
    EXPECT_TRUE(found) << name;
    return found;
}

// Works for edit boxes only; the labels of the popup are read through child<QLabel>.
QString text(QWidget& parent, const char* name) {
    return child<QLineEdit>(parent, name)->text();
}

// Reads the background from the widget's palette rather than from painted pixels, so the popup
// need not be on screen.
QColor colour(QWidget& parent, const char* name) {
    return child(parent, name)->palette().color(QPalette::Window);
}

// A popup made on its own, at a chosen moment, without the main window.
struct LonePopup {
    explicit LonePopup(const QDateTime& now) : clock(now) {}

    // A second call destroys the popup made before, so a reference from an earlier call must not
    // be used after it.
    BellPopup& make() {
        popup = std::make_unique<BellPopup>(clock, web, kPages, HandlerGuard(dialogs, str("Vesmora")));
        return *popup;
    }

    FakeClock clock;
    FakeDialogs dialogs;
    FakeWebViewFactory web;
    // Declared last so that it is destroyed first, while the clock, dialogs and web factory it was
    // made with still exist.
    std::unique_ptr<BellPopup> popup;
};

// The bar colour, the exit colour and the page vary independently: Sunday and Saturday share a red
// bar, but only Sunday has red exits and they open different pages. Hence a full row for each day.
TEST(BellPopupTest, WeekdaySetsTheBarColourAndThePage) {
    struct Day {
        int offset; // days after Monday
        QColor bar;
        bool redExits;
        QUrl page;
    };
    const Day days[] = {
        {6, QColor(255, 0, 0), true, kPages.secondPage},       // Sunday
        {0, QColor(0, 0, 255), false, kPages.productPage},     // Monday
        {1, QColor(0, 128, 0), false, kPages.productMirror},   // Tuesday
        {2, QColor(192, 220, 192), false, kPages.productPage}, // Wednesday
        {3, QColor(166, 202, 240), true, kPages.shopReferral}, // Thursday
        {4, QColor(192, 192, 192), false, kPages.secondPage},  // Friday
        {5, QColor(255, 0, 0), false, kPages.shopReferral},    // Saturday
    };
    const QColor green(0, 128, 0);
    for (const Day& day : days) {
        // A popup made at 23:59 keeps that day's look.
        LonePopup lone(H::at(day.offset, 23, 59, 59));
        BellPopup& popup = lone.make();
        const std::string weekday = lone.clock.now().date().toString(str("dddd")).toStdString();
        EXPECT_EQ(colour(popup, "pnlTOP"), day.bar) << weekday;
        const QColor exits = day.redExits ? QColor(255, 0, 0) : green;
        EXPECT_EQ(colour(popup, "pnlExit"), exits) << weekday;
        EXPECT_EQ(colour(popup, "pnlExitReal"), exits) << weekday;
        // These panels stay green on every day, also on Sunday and Thursday when the exit panels
        // turn red.
        for (const char* panel : {"pnlKiriAtas", "Panel1", "pnlNext"}) {
            EXPECT_EQ(colour(popup, panel), green) << weekday << " " << panel;
        }
        // Comparing the whole list also proves that creation navigates exactly once.
        EXPECT_EQ(lone.web.navigations, QList<QUrl>{day.page}) << weekday;
        EXPECT_EQ(popup.pageAddress(), day.page.toString()) << weekday;
    }
}

TEST(BellPopupTest, LayoutFollowsTheYear) {
    struct Layout {
        QDateTime at;
        bool exitShown;
        int exitRealWidth;
        int height;
    };
    // The two moments are one second apart, on either side of the new year of 2013, so they pin
    // the exact point where the layout changes.
    const Layout layouts[] = {
        {QDateTime(QDate(2012, 12, 31), QTime(23, 59, 59)), false, 60, 60},
        {QDateTime(QDate(2013, 1, 1), QTime(0, 0)), true, 10, 200},
    };
    for (const Layout& l : layouts) {
        LonePopup lone(l.at);
        BellPopup& popup = lone.make();
        const std::string year = std::to_string(l.at.date().year());
        // isHidden is asked, not isVisible: the popup is never shown here, and a child of an
        // unshown window is never visible, whatever its own setting.
        EXPECT_EQ(!child(popup, "pnlExit")->isHidden(), l.exitShown) << year;
        EXPECT_EQ(child(popup, "pnlExitReal")->width(), l.exitRealWidth) << year;
        EXPECT_EQ(popup.height(), l.height) << year;
        // The saved height must equal the designed one, since a later test tells a maximised popup
        // by its height differing from it.
        EXPECT_EQ(popup.savedHeight(), l.height) << year;
    }
}

TEST(BellPopupTest, WindowIsAsDesigned) {
    LonePopup lone(H::at(0, 8, 0));
    BellPopup& popup = lone.make();
    EXPECT_EQ(popup.windowTitle(), str("Vesmora"));
    EXPECT_TRUE(popup.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_FALSE(popup.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(popup.windowFlags().testFlag(Qt::WindowSystemMenuHint));
    EXPECT_EQ(child(popup, "pnlTOP")->height(), 30);
    // The marquee tests rest on this geometry: the panel's left edge is 97, and its right edge in
    // the bar is 97 + 368 = 465.
    EXPECT_EQ(child(popup, "Panel1")->geometry(), QRect(97, 1, 368, 28));
    EXPECT_EQ(child<QLabel>(popup, "Label1")->text(),
              str("Teks berjalan, misal: Snack Time! dan lain-lain."));
    EXPECT_EQ(child<QLabel>(popup, "Label2")->text(), str("NEXT:"));
    EXPECT_TRUE(child(popup, "pnlCLOSE")->isHidden());
    EXPECT_TRUE(child(popup, "pnlPEMBANTU")->isHidden());
    const auto* exitButton = child<QToolButton>(popup, "bbtCLOSE");
    EXPECT_EQ(exitButton->text(), str("eXit"));
    EXPECT_EQ(exitButton->toolTip(), str("Close this Vesmora-PopUp Windows."));
    EXPECT_EQ(exitButton->cursor().shape(), Qt::PointingHandCursor);
    const struct {
        const char* name;
        int interval;
    } timers[] = {{"tmrJalan", 10}, {"tmrKedip", 200}, {"tmrAutoClose", 600000}};
    // The timers must already run on a popup that was only created, not shown. The last interval,
    // 600000 ms, is ten minutes.
    for (const auto& t : timers) {
        const auto* timer = popup.findChild<QTimer*>(str(t.name));
        ASSERT_TRUE(timer) << t.name;
        EXPECT_EQ(timer->interval(), t.interval) << t.name;
        EXPECT_TRUE(timer->isActive()) << t.name;
    }
}

// Runs the marquee and returns where the label stood after each tick.
std::vector<int> marquee(BellPopup& popup, int ticks) {
    std::vector<int> lefts;
    // The steps are called directly and no event loop runs in between, so the popup's own timers
    // cannot move the label and each entry is exactly one step.
    for (int i = 0; i < ticks; ++i) {
        popup.stepMarquee();
        lefts.push_back(child<QLabel>(popup, "Label1")->x());
    }
    return lefts;
}

TEST(BellPopupTest, LongActivityRunsOutLeftAndComesBackFromTheRight) {
    LonePopup lone(H::at(0, 8, 0));
    BellPopup& popup = lone.make();
    popup.handOver({}, str("Mathematics and science in the great hall"), {}, {});
    auto* label = child<QLabel>(popup, "Label1");
    // Measured only after the handover, because the label's width follows its text.
    const int width = label->width();
    // The width depends on the font of the machine, so the test first makes sure that the text
    // really is a long one: above 92 the wrap position lies left of the start at 5.
    ASSERT_GT(width, 92);
    ASSERT_EQ(label->x(), 5);
    // At this position the label's right edge, counted from the panel, has reached 97. A label 200
    // wide wraps at 97 - 200 = -103, which is 108 ticks from the start at 5.
    const int wrap = 97 - width;
    const int toWrap = 5 - wrap; // ticks from the start to the wrap position
    // Enough ticks for the run to the wrap, the jump, a full run from 465 and the second jump. For
    // a width of 200 that is 108 + 1 + 465 + 103 + 1 = 678, so the last index is 677, the one
    // checked last.
    const std::vector<int> lefts = marquee(popup, toWrap + 1 + 465 - wrap + 1);
    EXPECT_EQ(lefts[0], 4);
    EXPECT_EQ(lefts[toWrap - 1], wrap);
    EXPECT_EQ(lefts[toWrap], 465) << "restarts at the panel's right edge in the bar";
    EXPECT_EQ(lefts[toWrap + 1], 464);
    EXPECT_EQ(lefts[toWrap + 465 - wrap], wrap);
    EXPECT_EQ(lefts[toWrap + 465 - wrap + 1], 465) << "and so on, in a loop";
}

// With a width of 92 or less the wrap position is 97 - 92 = 5 or more, so the label starts at or
// past it and the very first tick sends it to 465. The spaces around the text are trimmed first.
TEST(BellPopupTest, ShortActivityJumpsAtOnce) {
    LonePopup lone(H::at(0, 8, 0));
    BellPopup& popup = lone.make();
    popup.handOver({}, str("  Go "), {}, {});
    auto* label = child<QLabel>(popup, "Label1");
    EXPECT_EQ(label->text(), str("Go"));
    ASSERT_LE(label->width(), 92);
    const int wrap = 97 - label->width();
    // A label 30 wide wraps at 67: it stands at 465 after the first tick, at 67 at index 465 - 67
    // = 398, and at 465 again at index 399.
    const std::vector<int> lefts = marquee(popup, 2 + 465 - wrap + 1);
    EXPECT_EQ(lefts[0], 465);
    EXPECT_EQ(lefts[1], 464);
    EXPECT_EQ(lefts[465 - wrap], wrap);
    EXPECT_EQ(lefts[465 - wrap + 1], 465);
}

TEST(BellPopupTest, BlinkTogglesTheLabel) {
    LonePopup lone(H::at(0, 8, 0));
    BellPopup& popup = lone.make();
    auto* label = child<QLabel>(popup, "Label1");
    std::vector<bool> shown;
    for (int i = 0; i < 4; ++i) {
        // The label starts shown, so the first call hides it and the calls then alternate.
        popup.blink();
        shown.push_back(!label->isHidden());
    }
    EXPECT_EQ(shown, (std::vector<bool>{false, true, false, true}));
}

TEST(BellPopupTest, CreationErrorIsReportedAndThePopupStillShown) {
    H h;
    h.store.addSession(str("MON"), str("08:00:00"), str("Assembly"));
    h.settings.productPageAddress = str("https://refused.example/");
    h.web.refused = QUrl(h.settings.productPageAddress);
    h.start(H::at(0, 7, 0));
    BellPopup* popup = h.window->viewBellPopup();
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(text(*popup, "edtNextActivity"), str("Assembly"));
    EXPECT_EQ(h.dialogs.records(),
              QStringList{str("error: ") + applicationTitle(h.store.dir() + str("vesmora")) +
                          str(": The page cannot be shown.")});
}

TEST(BellPopupTest, ARingsPopupTellsItsCreationErrorInANoticeThatWaitsForNobody) {
    H h;
    h.store.addSession(str("MON"), str("08:00:00"), str("Assembly"), str(""));
    h.settings.productPageAddress = str("https://refused.example/");
    h.web.refused = QUrl(h.settings.productPageAddress);
    h.start(H::at(0, 7, 59, 59));
    h.tickAt(H::at(0, 8, 0));
    h.finishRings();
    ASSERT_TRUE(h.window->ringPopup());
    EXPECT_TRUE(h.window->ringPopup()->isVisible());
    EXPECT_TRUE(h.dialogs.records().contains(str("notice: ") +
                                             applicationTitle(h.store.dir() + str("vesmora")) +
                                             str(": The page cannot be shown.")))
        << h.dialogs.records().join(str("\n")).toStdString();
    EXPECT_TRUE(h.dialogs.records().filter(str("error: ")).isEmpty());
}

TEST(BellPopupTest, ShippedPagesAreLocalFilesHandedTheDaysTimetable) {
    H h;
    h.store.addSession(str("MON"), str("08:00:00"), str("Assembly"));
    h.store.addSession(str("MON"), str("08:40:00"), str("Mathematics"));
    h.store.addSession(str("TUE"), str("08:00:00"), str("Tuesday only"));
    h.start(H::at(0, 8, 20)); // a Monday shows the product page
    h.window->viewBellPopup();
    ASSERT_EQ(h.web.navigations.size(), 1);
    const QUrl shown = h.web.navigations[0];
    EXPECT_EQ(shown.adjusted(QUrl::RemoveFragment),
              QUrl::fromLocalFile(h.store.dir() + str("pages/about.html")));
    const QJsonObject day = QJsonDocument::fromJson(shown.fragment().toUtf8()).object();
    EXPECT_EQ(day[str("day")].toString(), str("MON"));
    EXPECT_EQ(day[str("next")].toInt(), 1);
    const QJsonArray sessions = day[str("sessions")].toArray();
    ASSERT_EQ(sessions.size(), 2);
    EXPECT_EQ(sessions[0].toObject()[str("start")].toString(), str("8:00:00 AM"));
    EXPECT_EQ(sessions[1].toObject()[str("activity")].toString(), str("Mathematics"));
}

class PopupTest : public ::testing::Test {
public:
    void SetUp() override {
        h.store.addSession(str("MON"), str("08:00:00"), str(" Assembly "));
        h.store.addSession(str("MON"), str("08:00:05"), str("Roll call"));
        h.store.addSession(str("MON"), str("08:40:00"), str("Mathematics"));
    }
    RecordingMain& start(const QDateTime& at) { return h.start(at); }
    struct Shown {
        QString lastSession, marquee, nextSession, nextActivity;
        bool operator==(const Shown&) const = default;
    };

protected:
    static Shown shown(BellPopup& popup) {
        return {text(popup, "edtLastSession"), child<QLabel>(popup, "Label1")->text(),
                text(popup, "edtNextSession"), text(popup, "edtNextActivity")};
    }

    H h;
};

// GoogleTest finds this by argument lookup, so it must stay in the same namespace as the fixture;
// without it a mismatch would not print the texts readably.
void PrintTo(const PopupTest::Shown& s, std::ostream* os) {
    *os << "{" << s.lastSession.toStdString() << " | " << s.marquee.toStdString() << " | "
        << s.nextSession.toStdString() << " | " << s.nextActivity.toStdString() << "}";
}

TEST_F(PopupTest, RingHandsOverTheSessionThatBeganAndTheNextOne) {
    RecordingMain& w = start(H::at(0, 7, 59, 59));
    h.tickAt(H::at(0, 8, 0));
    h.finishRings();
    BellPopup* popup = w.ringPopup();
    ASSERT_TRUE(popup);
    EXPECT_EQ(shown(*popup),
              (Shown{str("8:00:00 AM"), str("Assembly"), str("8:00:05 AM"), str("Roll call")}));
    EXPECT_EQ(w.bellPopup(), popup);
    EXPECT_TRUE(popup->isVisible());
    EXPECT_FALSE(popup->isModal()) << "the other windows go on answering";
    // The frame too stands inside the work area.
    EXPECT_EQ(popup->frameGeometry().bottom(), popup->screen()->availableGeometry().bottom())
        << "along the bottom";
    EXPECT_EQ(popup->frameGeometry().width(), popup->screen()->availableGeometry().width()) << "full width";
    popup->closePopup();
    H::deliverPosted();
    EXPECT_EQ(w.bellPopup(), nullptr) << "freed on close";
    EXPECT_EQ(w.ringPopup(), nullptr);
}

TEST_F(PopupTest, AtTheEndOfTheDayTheNextFieldsShowTheLastSession) {
    RecordingMain& w = start(H::at(0, 8, 39, 59));
    h.tickAt(H::at(0, 8, 40));
    h.finishRings();
    ASSERT_TRUE(w.ringPopup());
    EXPECT_EQ(shown(*w.ringPopup()),
              (Shown{str("8:40:00 AM"), str("Mathematics"), str("8:40:00 AM"), str("Mathematics")}));
}

TEST_F(PopupTest, ManualViewBeforeTheFirstRingShowsOnlyTheNextSession) {
    start(H::at(0, 7, 0));
    BellPopup* popup = h.window->viewBellPopup();
    EXPECT_EQ(shown(*popup), (Shown{QString(), QString(), str("8:00:00 AM"), str("Assembly")}));
}

TEST_F(PopupTest, LeftAloneItClosesAfterTenMinutes) {
    start(H::at(0, 7, 0));
    BellPopup* popup = h.window->viewBellPopup();
    popup->closeUnlessMaximised();
    EXPECT_TRUE(popup->closeRequested());
    EXPECT_FALSE(popup->isVisible());
}

TEST_F(PopupTest, MaximisedItNeverClosesByItself) {
    start(H::at(0, 7, 0));
    BellPopup& popup = *h.window->viewBellPopup();
    popup.findChild<ClickableImage*>(str("Image1"))->clicked();
    // The window system resizes the window in its own time.
    for (int i = 0; i < 100 && popup.height() == popup.savedHeight(); ++i) {
        QTest::qWait(10);
    }
    EXPECT_TRUE(child(popup, "pnlTOP")->isHidden());
    EXPECT_TRUE(child(popup, "pnlCLOSE")->isVisible());
    EXPECT_NE(popup.height(), popup.savedHeight());
    for (int i = 0; i < 3; ++i) {
        popup.closeUnlessMaximised();
    }
    EXPECT_FALSE(popup.closeRequested());
    child<QToolButton>(popup, "bbtCLOSE")->click();
    EXPECT_TRUE(popup.closeRequested());
}

TEST_F(PopupTest, RedCrossClosesIt) {
    start(QDateTime(QDate(2012, 12, 17), QTime(7, 0))); // the compact layout shows the cross at the right
    BellPopup* popup = h.window->viewBellPopup();
    popup->findChild<ClickableImage*>(str("Image3"))->clicked();
    EXPECT_TRUE(popup->closeRequested());
}

TEST_F(PopupTest, RingWhileAPopupIsOpenReplacesIt) {
    RecordingMain& w = start(H::at(0, 7, 59, 59));
    h.tickAt(H::at(0, 8, 0));
    h.finishRings();
    const QPointer<BellPopup> first = w.ringPopup();
    ASSERT_TRUE(first);
    bool firstClosed = false;
    QObject::connect(first.data(), &BellPopup::closed, [&] { firstClosed = true; });
    const QPointer<QWidget> firstPage = first->findChild<WebView*>(str("wbPage"));
    ASSERT_TRUE(firstPage);
    const QRect place = first->geometry();

    h.tickAt(H::at(0, 8, 0, 5));
    // The ring's sound played out, nothing delivered meanwhile: the older popup is seen as it was left.
    while (h.bell->isRinging() && h.clock.runNext()) {
    }
    BellPopup* newer = w.ringPopup();
    ASSERT_TRUE(newer);
    EXPECT_NE(newer, first.data());
    EXPECT_EQ(w.bellPopup(), newer);
    EXPECT_TRUE(firstClosed) << "the older popup closed at once";
    EXPECT_EQ(shown(*newer),
              (Shown{str("8:00:05 AM"), str("Roll call"), str("8:40:00 AM"), str("Mathematics")}));
    EXPECT_EQ(newer->geometry(), place) << "at the same place";
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->isVisible());
    for (const char* name : {"tmrJalan", "tmrKedip", "tmrAutoClose"}) {
        EXPECT_FALSE(first->findChild<QTimer*>(str(name))->isActive()) << name;
    }
    H::deliverPosted();
    EXPECT_TRUE(first.isNull()) << "freed, not kept beneath the newer one";
    EXPECT_TRUE(firstPage.isNull()) << "with its page";
    EXPECT_TRUE(newer->findChild<WebView*>(str("wbPage"))) << "the newer one keeps its own";
    EXPECT_EQ(w.rings.size(), 2u);
}

TEST_F(PopupTest, ManualViewWhileAPopupIsOpenStacksOnIt) {
    RecordingMain& w = start(H::at(0, 7, 0));
    BellPopup* older = w.viewBellPopup();
    BellPopup* newer = w.viewBellPopup();
    EXPECT_EQ(w.bellPopup(), newer);
    EXPECT_TRUE(older->isVisible()) << "the older popup stays open";
    EXPECT_FALSE(older->closeRequested());
    newer->closePopup();
    H::deliverPosted();
    EXPECT_TRUE(older->isVisible());
    EXPECT_TRUE(older->findChild<WebView*>(str("wbPage"))) << "with its page";
    EXPECT_TRUE(older->findChild<QTimer*>(str("tmrJalan"))->isActive()) << "and its marquee";
    EXPECT_EQ(w.bellPopup(), nullptr) << "cleared when the newer one closed";
}

} // namespace

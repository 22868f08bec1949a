#pragma once

#include "HandlerGuard.h"

#include <QColor>
#include <QList>
#include <QMargins>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

namespace Ui {
class BellPopup;
}
class Clock;
class QTimer;
class QLineEdit;
class WebView;
class WebViewFactory;

// The pages the popup shows by weekday.
struct BellPages {
    QUrl productPage;
    QUrl productMirror;
    QUrl secondPage;
    QUrl shopReferral;
};

// The bell popup: the session that has just begun and the next one, over the weekday's page.
class BellPopup : public QWidget {
    Q_OBJECT

public:
    static constexpr int kCompactHeight = 60;
    static constexpr int kFullHeight = 200;
    static constexpr int kMarqueeInterval = 10;
    static constexpr int kBlinkInterval = 200;
    static constexpr int kAutoCloseInterval = 600000;

    struct DayLook {
        QColor bar;
        bool redExits;
        int button; // 1 to 7: btnWeb1 to btnWeb7
    };
    // Weekday 1 is Sunday, 7 Saturday.
    static DayLook dayLook(int weekday);

    BellPopup(Clock& clock, WebViewFactory& web, BellPages pages, const HandlerGuard& guard,
              QWidget* parent = nullptr);
    ~BellPopup() override;

    // The session that has just begun and the one that comes next.
    void handOver(const QString& lastSession, const QString& lastActivity, const QString& nextSession,
                  const QString& nextActivity);
    // Shows the popup and returns at once; closed() tells when it has gone.
    void showPopup();
    // The popup leaves the screen at once, lets go of its timers and its page, and says closed(); its
    // owner frees it. A popup closed already stays so.
    void closePopup();
    bool closeRequested() const { return m_closeRequested; }

    // The marquee moves a pixel left, and comes back from the right once it has run out.
    void stepMarquee();
    void blink();
    // The ten minutes are over: the popup closes, unless it has been maximised.
    void closeUnlessMaximised();
    // The page over the whole screen: the bar goes, the close panel floats over it.
    void maximise();

    // The height the popup was made with; another one means it has been maximised.
    int savedHeight() const { return m_savedHeight; }
    // The address of the page shown.
    const QString& pageAddress() const { return m_pageAddress; }

Q_SIGNALS:
    // The popup has closed, by its own buttons, the ten minutes, the window system or closePopup().
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void setUpForToday();
    // The hidden weekday buttons' pages.
    void showProductPage();
    void showProductMirror();
    void showSecondPage();
    void showShopReferral();
    void showPage(const QUrl& address);
    void showActivityInMarquee();
    // The times' boxes as wide as their texts need, their panels with them; the marquee gives way.
    void fitTimes();
    void fitLayout();
    void alignToWorkArea();
    void alignWithItsFrame();
    // The handler run in the guard, so that its error is shown rather than thrown into Qt.
    std::function<void()> guarded(void (BellPopup::*handler)());
    void addTimer(const char* name, int interval, void (BellPopup::*handler)());
    void releasePage();

    std::unique_ptr<Ui::BellPopup> m_ui;
    Clock& m_clock;
    BellPages m_pages;
    HandlerGuard m_guard;
    WebView* m_page = nullptr;
    QList<QTimer*> m_timers;
    bool m_closeRequested = false;
    QMargins m_placedFrame;
    int m_savedHeight = 0;
    QString m_pageAddress;
    // A time's box as designed, and what moves or grows beside it when it is given a width.
    struct TimeBox {
        QLineEdit* box;
        int designedWidth;
        std::function<void(int)> makeRoom;
    };
    std::vector<TimeBox> m_timeBoxes;
};

#pragma once

#include "HandlerGuard.h"

#include <QColor>
#include <QList>
#include <QMargins>
#include <QUrl>
#include <QWidget>

#include <memory>

namespace Ui {
class BellPopup;
}
class Clock;
class QEventLoop;
class QTimer;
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
    // Shows the popup and returns when it has been closed.
    void ShowModal();
    // Ends the modal wait, which returns once control is back in it. Told so from outside (by a newer
    // ring), the popup also leaves the screen at once and lets go of its timers and its page, since it
    // may wait beneath the newer popup for as long as that one is open.
    void Close();
    bool closeRequested() const { return m_closeRequested; }

    void FormCreate();
    void btnWeb1Click();
    void btnWeb2Click();
    void btnWeb3Click();
    void btnWeb4Click();
    void btnWeb5Click();
    void btnWeb6Click();
    void btnWeb7Click();
    void edtLastActivityChange();
    void tmrJalanTimer();
    void tmrKedipTimer();
    void tmrAutoCloseTimer();
    void Image1Click();
    void Image3Click();
    void bbtCLOSEClick();
    void FormResize();
    void FormClose();

    int SavedHeight = 0;
    QString PageAddress;

Q_SIGNALS:
    // The popup has closed; it is freed once its modal wait has returned.
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void showPage(const QUrl& address);
    void alignToWorkArea();
    void alignWithItsFrame();
    void addTimer(const char* name, int interval, void (BellPopup::*handler)());
    // The popup's own ways to close: its buttons, the ten minutes, the window system.
    void endModalWait();
    void releasePage();

    std::unique_ptr<Ui::BellPopup> ui;
    Clock& m_clock;
    BellPages m_pages;
    HandlerGuard m_guard;
    WebView* wbPage = nullptr;
    QList<QTimer*> m_timers;
    QEventLoop* m_modalLoop = nullptr;
    bool m_closeRequested = false;
    QMargins m_placedFrame;
};

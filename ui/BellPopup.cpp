#include "BellPopup.h"

#include "Clock.h"
#include "Text.h"
#include "TextFit.h"
#include "WebView.h"
#include "WholeText.h"
#include "WindowPlacement.h"
#include "ui_BellPopup.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QShortcut>
#include <QTimer>

#include <array>
#include <utility>

namespace {

const QColor clRed(255, 0, 0);
const QColor clBlue(0, 0, 255);
const QColor clGreen(0, 128, 0);
const QColor clMoneyGreen(192, 220, 192);
const QColor clSkyBlue(166, 202, 240);
const QColor clSilver(192, 192, 192);

void paintPanel(QWidget* panel, const QColor& colour) {
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, colour);
    panel->setPalette(palette);
}

} // namespace

BellPopup::DayLook BellPopup::dayLook(int weekday) {
    static const std::array<DayLook, 7> looks{{
        {clRed, true, 7},
        {clBlue, false, 1},
        {clGreen, false, 2},
        {clMoneyGreen, false, 3},
        {clSkyBlue, true, 4},
        {clSilver, false, 5},
        {clRed, false, 6},
    }};
    return looks.at(static_cast<std::size_t>(weekday - 1));
}

BellPopup::BellPopup(Clock& clock, WebViewFactory& web, BellPages pages, const HandlerGuard& guard,
                     QWidget* parent)
    : QWidget(parent), m_ui(std::make_unique<Ui::BellPopup>()), m_clock(clock), m_pages(std::move(pages)),
      m_guard(guard) {
    m_ui->setupUi(this);
    QFont designFont = font();
    designFont.setPixelSize(11);
    setFont(designFont);
    for (QWidget* bold : std::initializer_list<QWidget*>{m_ui->Label1, m_ui->bbtCLOSE}) {
        QFont big = bold->font();
        big.setPixelSize(19);
        bold->setFont(big);
    }
    if (textfit::isTranslated()) {
        textfit::fitRow({m_ui->Label2, m_ui->edtNextSession, m_ui->edtNextActivity}, m_ui->edtNextActivity);
    }
    // The left panel is as wide as its box needs; the next session's panel takes the width left.
    const int lastWidth = m_ui->edtLastSession->width();
    const int panelWidth = m_ui->pnlKiriAtas->minimumWidth();
    m_timeBoxes.push_back({m_ui->edtLastSession, lastWidth, [this, lastWidth, panelWidth](int width) {
                               m_ui->pnlKiriAtas->setFixedWidth(panelWidth + width - lastWidth);
                           }});
    const int nextWidth = m_ui->edtNextSession->width();
    const int activityLeft = m_ui->edtNextActivity->x();
    m_timeBoxes.push_back({m_ui->edtNextSession, nextWidth, [this, nextWidth, activityLeft](int width) {
                               m_ui->edtNextActivity->move(activityLeft + width - nextWidth,
                                                           m_ui->edtNextActivity->y());
                           }});
    // A tool window, as the main window is: the program keeps out of the taskbar.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);

    m_page = web.create(this);
    m_page->setObjectName(QStringLiteral("wbPage"));
    m_ui->layBell->addWidget(m_page, 1);
    // A page drawn in a window of its own covers every plain widget: the panel that floats over it
    // then needs a window too. One drawn in the popup's own keeps it plain, as a child window there
    // would be composed through OpenGL with it.
    if (m_page->testAttribute(Qt::WA_NativeWindow)) {
        m_ui->pnlCLOSE->setAttribute(Qt::WA_NativeWindow);
    }
    m_ui->pnlCLOSE->raise();

    const std::array<std::pair<QPushButton*, void (BellPopup::*)()>, 7> pageButtons{{
        {m_ui->btnWeb1, &BellPopup::showProductPage},
        {m_ui->btnWeb2, &BellPopup::showProductMirror},
        {m_ui->btnWeb3, &BellPopup::showProductPage},
        {m_ui->btnWeb4, &BellPopup::showShopReferral},
        {m_ui->btnWeb5, &BellPopup::showSecondPage},
        {m_ui->btnWeb6, &BellPopup::showShopReferral},
        {m_ui->btnWeb7, &BellPopup::showSecondPage},
    }};
    for (const auto& [button, handler] : pageButtons) {
        connect(button, &QPushButton::clicked, this, guarded(handler));
    }
    connect(m_ui->edtLastActivity, &QLineEdit::textChanged, this, guarded(&BellPopup::showActivityInMarquee));
    connect(m_ui->Image1, &ClickableImage::clicked, this, guarded(&BellPopup::maximise));
    connect(m_ui->Image3, &ClickableImage::clicked, this, guarded(&BellPopup::closePopup));
    connect(m_ui->bbtCLOSE, &QToolButton::clicked, this, guarded(&BellPopup::closePopup));
    auto* closeKey = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(closeKey, &QShortcut::activated, this, guarded(&BellPopup::closePopup));

    addTimer("tmrJalan", kMarqueeInterval, &BellPopup::stepMarquee);
    addTimer("tmrKedip", kBlinkInterval, &BellPopup::blink);
    addTimer("tmrAutoClose", kAutoCloseInterval, &BellPopup::closeUnlessMaximised);

    // A failing step is reported; the popup is still filled and shown.
    m_guard([this] { setUpForToday(); });
}

BellPopup::~BellPopup() = default;

std::function<void()> BellPopup::guarded(void (BellPopup::*handler)()) {
    return [this, handler] {
        m_guard([this, handler] { (this->*handler)(); });
    };
}

void BellPopup::addTimer(const char* name, int interval, void (BellPopup::*handler)()) {
    auto* timer = new QTimer(this);
    timer->setObjectName(QString::fromLatin1(name));
    timer->setInterval(interval);
    connect(timer, &QTimer::timeout, this, guarded(handler));
    timer->start();
    m_timers << timer;
}

void BellPopup::setUpForToday() {
    m_ui->Label1->setText(m_ui->edtText->text());
    m_ui->Label1->adjustSize();
    const QDate today = m_clock.now().date();
    const bool compact = today.year() < 2013;
    m_ui->pnlExit->setVisible(!compact);
    m_ui->pnlExitReal->setFixedWidth(compact ? 60 : 10);
    resize(width(), compact ? kCompactHeight : kFullHeight);
    m_savedHeight = height();
    fitLayout();

    const DayLook look = dayLook(today.dayOfWeek() % 7 + 1);
    paintPanel(m_ui->pnlTOP, look.bar);
    if (look.redExits) {
        paintPanel(m_ui->pnlExit, clRed);
        paintPanel(m_ui->pnlExitReal, clRed);
    }
    findChild<QPushButton*>(QStringLiteral("btnWeb%1").arg(look.button))->click();
}

void BellPopup::handOver(const QString& lastSession, const QString& lastActivity, const QString& nextSession,
                         const QString& nextActivity) {
    m_ui->edtLastSession->setText(lastSession);
    m_ui->edtLastActivity->setText(lastActivity);
    m_ui->edtNextSession->setText(nextSession);
    m_ui->edtNextActivity->setText(nextActivity);
    // The marquee's text runs past in pieces; a screen reader hears the bar whole.
    const QString bar =
        tr("Now: %1 %2; next: %3 %4").arg(lastSession, lastActivity, nextSession, nextActivity);
    m_ui->Label1->setAccessibleName(bar);
    m_ui->Label1->setAccessibleDescription(bar);
    fitTimes();
}

void BellPopup::fitTimes() {
    for (const TimeBox& time : m_timeBoxes) {
        const int width = widthForWholeText(*time.box, time.designedWidth);
        time.box->resize(width, time.box->height());
        time.makeRoom(width);
    }
    fitLayout();
}

void BellPopup::showPage(const QUrl& address) {
    m_pageAddress = address.toString();
    if (m_page) {
        m_page->navigate(address);
    }
}

void BellPopup::showProductPage() {
    showPage(m_pages.productPage);
}

void BellPopup::showProductMirror() {
    showPage(m_pages.productMirror);
}

void BellPopup::showSecondPage() {
    showPage(m_pages.secondPage);
}

void BellPopup::showShopReferral() {
    showPage(m_pages.shopReferral);
}

void BellPopup::showActivityInMarquee() {
    // The bar has one line: an activity typed over several shows them side by side.
    m_ui->Label1->setText(withBreaksAsBlanks(trimmed(m_ui->edtLastActivity->text())));
    m_ui->Label1->adjustSize();
}

void BellPopup::stepMarquee() {
    // The positions count from the marquee panel's own left edge in the bar, not from zero.
    const int panelLeft = m_ui->Panel1->x();
    const int wrap = panelLeft - m_ui->Label1->width();
    const int restart = panelLeft + m_ui->Panel1->width();
    if (m_ui->Label1->x() <= wrap) {
        m_ui->Label1->move(restart, m_ui->Label1->y());
    } else {
        m_ui->Label1->move(m_ui->Label1->x() - 1, m_ui->Label1->y());
    }
}

void BellPopup::blink() {
    m_ui->Label1->setHidden(!m_ui->Label1->isHidden());
}

void BellPopup::closeUnlessMaximised() {
    if (height() == m_savedHeight) {
        closePopup();
    }
}

void BellPopup::maximise() {
    m_ui->pnlTOP->hide();
    m_ui->pnlCLOSE->show();
    m_ui->pnlCLOSE->raise();
    showMaximized();
}

void BellPopup::fitLayout() {
    layout()->activate();
    m_ui->pnlTOP->layout()->activate();
}

void BellPopup::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_guard([this] { fitLayout(); });
}

void BellPopup::closeEvent(QCloseEvent* event) {
    // The window system's close goes the same way as the popup's own.
    event->ignore();
    closePopup();
}

void BellPopup::alignToWorkArea() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) {
        return;
    }
    // The frame stands inside the work area too, along its bottom edge and across its full width.
    const QRect area = screen->availableGeometry();
    m_placedFrame = frameMargins(*this);
    placeInside(
        *this,
        QPoint(area.left(), area.bottom() + 1 - height() - m_placedFrame.top() - m_placedFrame.bottom()),
        QSize(area.width() - m_placedFrame.left() - m_placedFrame.right(), height()));
}

void BellPopup::alignWithItsFrame() {
    // The window manager's frame is known once the popup is mapped; a maximised popup is its to place.
    if (isVisible() && !isMaximized() && frameMargins(*this) != m_placedFrame) {
        alignToWorkArea();
    }
}

void BellPopup::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    alignWithItsFrame();
}

void BellPopup::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    alignWithItsFrame();
}

void BellPopup::showPopup() {
    if (m_closeRequested) {
        return;
    }
    alignToWorkArea();
    show();
    raise();
    activateWindow();
}

void BellPopup::closePopup() {
    if (m_closeRequested) {
        return;
    }
    m_closeRequested = true;
    hide();
    for (QTimer* timer : std::as_const(m_timers)) {
        timer->stop();
    }
    releasePage();
    Q_EMIT closed();
}

void BellPopup::releasePage() {
    // Freed by whichever event loop runs next, the newer popup's included: closePopup may come from within
    // the page's own signal, which must not see its view deleted.
    const QPointer<WebView> page(std::exchange(m_page, nullptr));
    if (page) {
        QTimer::singleShot(0, this, [page] { delete page.data(); });
    }
}

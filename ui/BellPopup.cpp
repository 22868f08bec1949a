#include "BellPopup.h"

#include "Clock.h"
#include "Text.h"
#include "WebView.h"
#include "WindowPlacement.h"
#include "ui_BellPopup.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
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
    : QWidget(parent), ui(std::make_unique<Ui::BellPopup>()), m_clock(clock), m_pages(std::move(pages)),
      m_guard(guard) {
    ui->setupUi(this);
    QFont designFont = font();
    designFont.setPixelSize(11);
    setFont(designFont);
    for (QWidget* bold : std::initializer_list<QWidget*>{ui->Label1, ui->bbtCLOSE}) {
        QFont big = bold->font();
        big.setPixelSize(19);
        bold->setFont(big);
    }
    // A tool window, as the main window is: the program keeps out of the taskbar.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);

    wbPage = web.create(this);
    wbPage->setObjectName(QStringLiteral("wbPage"));
    ui->layBell->addWidget(wbPage, 1);
    // A page drawn in a window of its own covers every plain widget: the panel that floats over it
    // then needs a window too. One drawn in the popup's own keeps it plain, as a child window there
    // would be composed through OpenGL with it.
    if (wbPage->testAttribute(Qt::WA_NativeWindow)) {
        ui->pnlCLOSE->setAttribute(Qt::WA_NativeWindow);
    }
    ui->pnlCLOSE->raise();

    const std::array<std::pair<QPushButton*, void (BellPopup::*)()>, 7> webButtons{{
        {ui->btnWeb1, &BellPopup::btnWeb1Click},
        {ui->btnWeb2, &BellPopup::btnWeb2Click},
        {ui->btnWeb3, &BellPopup::btnWeb3Click},
        {ui->btnWeb4, &BellPopup::btnWeb4Click},
        {ui->btnWeb5, &BellPopup::btnWeb5Click},
        {ui->btnWeb6, &BellPopup::btnWeb6Click},
        {ui->btnWeb7, &BellPopup::btnWeb7Click},
    }};
    for (const auto& [button, handler] : webButtons) {
        connect(button, &QPushButton::clicked, this,
                [this, handler] { m_guard([this, handler] { (this->*handler)(); }); });
    }
    connect(ui->edtLastActivity, &QLineEdit::textChanged, this,
            [this] { m_guard([this] { edtLastActivityChange(); }); });
    connect(ui->Image1, &ClickableImage::clicked, this, [this] { m_guard([this] { Image1Click(); }); });
    connect(ui->Image3, &ClickableImage::clicked, this, [this] { m_guard([this] { Image3Click(); }); });
    connect(ui->bbtCLOSE, &QToolButton::clicked, this, [this] { m_guard([this] { bbtCLOSEClick(); }); });

    addTimer("tmrJalan", kMarqueeInterval, &BellPopup::tmrJalanTimer);
    addTimer("tmrKedip", kBlinkInterval, &BellPopup::tmrKedipTimer);
    addTimer("tmrAutoClose", kAutoCloseInterval, &BellPopup::tmrAutoCloseTimer);

    // A failing step is reported; the popup is still filled and shown.
    m_guard([this] { FormCreate(); });
}

BellPopup::~BellPopup() = default;

void BellPopup::addTimer(const char* name, int interval, void (BellPopup::*handler)()) {
    auto* timer = new QTimer(this);
    timer->setObjectName(QString::fromLatin1(name));
    timer->setInterval(interval);
    connect(timer, &QTimer::timeout, this,
            [this, handler] { m_guard([this, handler] { (this->*handler)(); }); });
    timer->start();
    m_timers << timer;
}

void BellPopup::FormCreate() {
    ui->Label1->setText(ui->edtText->text());
    ui->Label1->adjustSize();
    const QDate today = m_clock.now().date();
    const bool compact = today.year() < 2013;
    ui->pnlExit->setVisible(!compact);
    ui->pnlExitReal->setFixedWidth(compact ? 60 : 10);
    resize(width(), compact ? kCompactHeight : kFullHeight);
    SavedHeight = height();
    FormResize();

    const DayLook look = dayLook(today.dayOfWeek() % 7 + 1);
    paintPanel(ui->pnlTOP, look.bar);
    if (look.redExits) {
        paintPanel(ui->pnlExit, clRed);
        paintPanel(ui->pnlExitReal, clRed);
    }
    findChild<QPushButton*>(QStringLiteral("btnWeb%1").arg(look.button))->click();
}

void BellPopup::handOver(const QString& lastSession, const QString& lastActivity, const QString& nextSession,
                         const QString& nextActivity) {
    ui->edtLastSession->setText(lastSession);
    ui->edtLastActivity->setText(lastActivity);
    ui->edtNextSession->setText(nextSession);
    ui->edtNextActivity->setText(nextActivity);
}

void BellPopup::showPage(const QUrl& address) {
    PageAddress = address.toString();
    if (wbPage) {
        wbPage->Navigate(address);
    }
}

void BellPopup::btnWeb1Click() {
    showPage(m_pages.productPage);
}

void BellPopup::btnWeb2Click() {
    showPage(m_pages.productMirror);
}

void BellPopup::btnWeb3Click() {
    showPage(m_pages.productPage);
}

void BellPopup::btnWeb4Click() {
    showPage(m_pages.shopReferral);
}

void BellPopup::btnWeb5Click() {
    showPage(m_pages.secondPage);
}

void BellPopup::btnWeb6Click() {
    showPage(m_pages.shopReferral);
}

void BellPopup::btnWeb7Click() {
    showPage(m_pages.secondPage);
}

void BellPopup::edtLastActivityChange() {
    ui->Label1->setText(trimmed(ui->edtLastActivity->text()));
    ui->Label1->adjustSize();
}

void BellPopup::tmrJalanTimer() {
    // The positions count from the marquee panel's own left edge in the bar, not from zero.
    const int panelLeft = ui->Panel1->x();
    const int wrap = panelLeft - ui->Label1->width();
    const int restart = panelLeft + ui->Panel1->width();
    if (ui->Label1->x() <= wrap) {
        ui->Label1->move(restart, ui->Label1->y());
    } else {
        ui->Label1->move(ui->Label1->x() - 1, ui->Label1->y());
    }
}

void BellPopup::tmrKedipTimer() {
    ui->Label1->setHidden(!ui->Label1->isHidden());
}

void BellPopup::tmrAutoCloseTimer() {
    if (height() == SavedHeight) {
        endModalWait();
    }
}

void BellPopup::Image1Click() {
    ui->pnlTOP->hide();
    ui->pnlCLOSE->show();
    ui->pnlCLOSE->raise();
    showMaximized();
}

void BellPopup::Image3Click() {
    endModalWait();
}

void BellPopup::bbtCLOSEClick() {
    endModalWait();
}

void BellPopup::FormResize() {
    layout()->activate();
    ui->pnlTOP->layout()->activate();
}

void BellPopup::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_guard([this] { FormResize(); });
}

void BellPopup::closeEvent(QCloseEvent* event) {
    // The window system's close goes the same way as the popup's own.
    event->ignore();
    endModalWait();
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

void BellPopup::ShowModal() {
    if (m_closeRequested) {
        FormClose();
        return;
    }
    setWindowModality(Qt::ApplicationModal);
    alignToWorkArea();
    show();
    raise();
    activateWindow();
    QEventLoop loop;
    m_modalLoop = &loop;
    loop.exec(QEventLoop::DialogExec);
    m_modalLoop = nullptr;
    hide();
    FormClose();
}

void BellPopup::Close() {
    hide();
    for (QTimer* timer : std::as_const(m_timers)) {
        timer->stop();
    }
    releasePage();
    endModalWait();
}

void BellPopup::endModalWait() {
    m_closeRequested = true;
    if (m_modalLoop) {
        m_modalLoop->quit();
    }
}

void BellPopup::releasePage() {
    // Freed by whichever event loop runs next, the newer popup's included: Close may come from within
    // the page's own signal, which must not see its view deleted.
    const QPointer<WebView> page(std::exchange(wbPage, nullptr));
    if (page) {
        QTimer::singleShot(0, this, [page] { delete page.data(); });
    }
}

void BellPopup::FormClose() {
    Q_EMIT closed();
}

#include "uJadual.h"

#include "AlignedSecondTimer.h"
#include "Clock.h"
#include "ErrorBox.h"
#include "Field.h"
#include "StoreSchema.h"
#include "Text.h"
#include "WindowPlacement.h"
#include "ui_uJadual.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStyle>

#include <algorithm>

namespace {

const QString kSesStart = QStringLiteral("SesStart");

// A local date and time of day as one count of seconds, so that times compare as the clock on
// the wall reads them, whatever the time zone or daylight saving time does.
qint64 wallSecond(QDate date, QTime time) {
    return date.toJulianDay() * 86400 + time.msecsSinceStartOfDay() / 1000;
}

// The real time since the wall clock passed a start that many seconds ago. The hour that the clock
// skips when daylight saving time begins takes no time: a start in it is not late at all.
qint64 lateness(const QDateTime& now, qint64 wallSeconds) {
    const qint64 skipped = now.offsetFromUtc() - now.addSecs(-wallSeconds).offsetFromUtc();
    return wallSeconds - std::max<qint64>(skipped, 0);
}

} // namespace

TfrmMain::TfrmMain(Services services, AppSettings settings, RegionalTime regional, QString programFilePath,
                   QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::TfrmMain>()), m_services(services),
      m_settings(std::move(settings)), m_programFilePath(std::move(programFilePath)),
      m_guard(services.dialogs, ::applicationTitle(m_programFilePath)), m_formats(std::move(regional)),
      m_dbVesmora(QStringLiteral("dbVesmora"), m_formats, &services.dialogs),
      m_tblJADUAL(m_dbVesmora, QStringLiteral("tblJADUAL"), StoreSchema::kTimetable),
      m_tblSETINGAN(m_dbVesmora, QStringLiteral("tblSETINGAN"), StoreSchema::kSettings),
      m_dsJADUAL(QStringLiteral("dsJADUAL"), &m_tblJADUAL),
      m_dsSETINGAN(QStringLiteral("dsSETINGAN"), &m_tblSETINGAN) {
    ui->setupUi(this);
    // The design's font is 11 pixels high; a point size would grow with the screen's resolution.
    QFont designFont = font();
    designFont.setPixelSize(11);
    setFont(designFont);
    // The right-justified labels grow to the left when the desktop's font is wider than the design's.
    for (QLabel* label : {ui->Label2, ui->Label9}) {
        const int needed = label->sizeHint().width();
        if (needed > label->width()) {
            const QRect place = label->geometry();
            label->setGeometry(std::max(0, place.right() + 1 - needed), place.y(), needed, place.height());
        }
    }
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);
    m_designedWidth = width();
    m_nextActivityWidth = ui->dbeNextActivity->width();
    for (QWidget* control :
         std::initializer_list<QWidget*>{ui->bbtTimer, ui->bbtEXIT, ui->edtTrigger, ui->bbtMin}) {
        m_rightOfTopBar.emplace_back(control, control->x());
    }
    move(189, 106); // the designed place; the design file only sizes a top-level window
    ui->pnlDevelop->raise();
    ui->bbtTimer->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    ui->bbtEXIT->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    ui->bbtMin->setIcon(style()->standardIcon(QStyle::SP_TitleBarMinButton));

    ui->dbeNextSesStart->setDataSource(&m_dsJADUAL);
    ui->dbeNextSesStart->setDataField(kSesStart);
    ui->dbeNextActivity->setDataSource(&m_dsJADUAL);
    ui->dbeNextActivity->setDataField(QStringLiteral("Activity"));
    ui->DBGrid1->setDataSource(&m_dsJADUAL);
    setUpEditor();
    setUpDesktop();

    m_tmrTrigger = new AlignedSecondTimer(m_services.clock, this);
    m_tmrTrigger->setObjectName(QStringLiteral("tmrTrigger"));
    connect(m_tmrTrigger, &AlignedSecondTimer::timeout, this,
            [this] { m_guard([this] { tmrTriggerTimer(); }); });
    connect(ui->edtTrigger, &QLineEdit::textChanged, this,
            [this] { m_guard([this] { edtTriggerChange(); }); });
    connect(ui->btnSesStartPos, &QPushButton::clicked, this,
            [this] { m_guard([this] { btnSesStartPosClick(); }); });
    connect(ui->btnView, &QPushButton::clicked, this, [this] { m_guard([this] { btnViewClick(); }); });
    m_tmrTrigger->start();

    // A failing step ends the sequence there; the window stays, and the clock goes on.
    m_guard([this] { FormCreate(); });
}

TfrmMain::~TfrmMain() {
    FormDestroy();
    // Text still in a control reaches the file before the controls go; a refusal is shown.
    if (m_tblJADUAL.Active()) {
        m_guard([this] { m_tblJADUAL.CheckBrowseMode(); });
    }
    // The controls are bound to the store; they go before it does.
    qDeleteAll(findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
}

QString TfrmMain::appDirOf(const QString& programFilePath) {
    return QDir::toNativeSeparators(QFileInfo(programFilePath).absolutePath() + QLatin1Char('/'));
}

void TfrmMain::FormCreate() {
    m_dayDate = m_services.clock.now().date();
    m_appDir = appDirOf(m_programFilePath);
    m_timerOn = true;
    setProcessFormats();
    try {
        openStore();
        ReadSavedSettings();
        selectToday();
        ui->edtLastSession->clear();
        ui->edtLastActivity->clear();
        btnSesStartPosClick();
    } catch (...) {
        // Whatever failed, the bell can be seen, ended and started again once its file is in place.
        showOnTheDesktop();
        throw;
    }
    showOnTheDesktop();
}

void TfrmMain::showOnTheDesktop() {
    placeWindow(kWatchHeight);
    AddTrayIcon();
    DropTaskbarButton();
    ShowOrHide();
}

void TfrmMain::closeEvent(QCloseEvent* event) {
    if (m_exiting) {
        QWidget::closeEvent(event);
        return;
    }
    event->ignore();
    m_guard([this] { bbtMinClick(); });
}

void TfrmMain::placeWindow(int height) {
    m_wantedHeight = height;
    m_placedFrame = frameMargins(*this);
    placeInside(*this, pos(), QSize(m_designedWidth, height));
}

void TfrmMain::placeWithItsFrame() {
    // The window manager's frame is known once the window is mapped: it has to fit as well.
    if (m_wantedHeight > 0 && isVisible() && frameMargins(*this) != m_placedFrame) {
        placeWindow(m_wantedHeight);
    }
}

void TfrmMain::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    placeWithItsFrame();
}

void TfrmMain::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    placeWithItsFrame();
}

void TfrmMain::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    keepTopBarInView();
}

void TfrmMain::keepTopBarInView() {
    const int shift = std::min(0, width() - m_designedWidth);
    for (const auto& [control, left] : m_rightOfTopBar) {
        control->move(left + shift, control->y());
    }
    // The activity gives up its width once the gap before "Edit schedule" is used up.
    const int gap =
        m_rightOfTopBar.front().second - ui->dbeNextActivity->geometry().left() - m_nextActivityWidth;
    ui->dbeNextActivity->resize(
        std::clamp(m_nextActivityWidth + std::min(0, shift + gap), 0, m_nextActivityWidth),
        ui->dbeNextActivity->height());
}

void TfrmMain::FormDestroy() {
    RemoveTrayIcon();
}

void TfrmMain::setProcessFormats() {
    // The regional values behind the long time format are left as they are.
    m_formats = FormatSettings(m_formats.regional());
}

void TfrmMain::openStore() {
    if (m_dbVesmora.Connected()) {
        m_dbVesmora.Close();
    }
    if (!m_dbVesmora.Connected()) {
        m_dbVesmora.SetDatabaseFileName(m_appDir + StoreSchema::kFileName);
        m_dbVesmora.SetPassword(m_settings.databasePassword);
        m_dbVesmora.Open();
    }
}

void TfrmMain::selectToday() {
    if (!m_tblJADUAL.Active()) {
        m_tblJADUAL.Open();
    }
    m_tblJADUAL.SetIndexName(QStringLiteral("iWeek"));
    m_tblJADUAL.First();
    const QDate today = m_services.clock.now().date();
    m_todayCode = StoreSchema::kDayCodes.at(today.dayOfWeek() % 7);
    m_dayDate = today;
    m_tblJADUAL.SetFilter(QStringLiteral("TheDay=\"%1\"").arg(m_todayCode));
    m_tblJADUAL.SetFiltered(true);
}

void TfrmMain::btnSesStartPosClick() {
    positionAt(m_services.clock.now(), 0);
}

void TfrmMain::positionAt(const QDateTime& now, int graceSeconds) {
    const qint64 from = wallSecond(now.date(), now.time()) - graceSeconds;
    while (!m_tblJADUAL.Eof()) {
        const QTime start = m_tblJADUAL.FieldByName(kSesStart).AsDateTime().time();
        if (wallSecond(m_dayDate, start) >= from) {
            break;
        }
        m_tblJADUAL.Next();
    }
    // Sessions before this second are passed over; one starting in it is still to come.
    m_examinedUpTo = std::max(m_examinedUpTo, from - 1);
}

bool TfrmMain::noticeClockSetBack(const QDateTime& now) {
    // A wall clock that goes back with the real time going on is the time zone's (summer time ending):
    // that hour rings nothing twice. Real time going back is a correction of the clock.
    const bool setBack = m_lastTrigger.isValid() && now.secsTo(m_lastTrigger) > kClockSetBackSeconds;
    m_lastTrigger = now;
    if (setBack) {
        m_examinedUpTo = wallSecond(now.date(), now.time()) - 1;
    }
    return setBack;
}

void TfrmMain::tmrTriggerTimer() {
    if (!m_timerOn) {
        return;
    }
    const QDateTime now = m_services.clock.now();
    const QString text = FormatSettings::clockText(now.time());
    if (ui->edtTrigger->text() != text) {
        ui->edtTrigger->setText(text);
    } else if (now.date() != m_dayDate) {
        // The clock moved by whole days: the text is the same, the day is not.
        m_guard([this] { edtTriggerChange(); });
    }
}

void TfrmMain::edtTriggerChange() {
    if (!m_timerOn) {
        return;
    }
    const QDateTime now = m_services.clock.now();
    if (noticeClockSetBack(now) && now.date() == m_dayDate && m_tblJADUAL.Active()) {
        // As at start-up: the sessions from now on ring at their time.
        m_tblJADUAL.First();
        btnSesStartPosClick();
    }
    if (now.date() != m_dayDate) {
        FormCreate();
    }
    if (const auto startSecond = sessionDue(m_services.clock.now())) {
        ringCurrentSession(*startSecond);
    }
}

std::optional<qint64> TfrmMain::sessionDue(const QDateTime& now) {
    if (!m_tblJADUAL.Active()) {
        return std::nullopt;
    }
    const qint64 nowSecond = wallSecond(now.date(), now.time());
    while (!m_tblJADUAL.IsEmpty() && !m_tblJADUAL.Eof()) {
        const Field& start = m_tblJADUAL.FieldByName(kSesStart);
        if (!start.IsNull()) {
            const qint64 startSecond = wallSecond(m_dayDate, start.AsDateTime().time());
            if (startSecond > nowSecond) {
                break;
            }
            if (startSecond > m_examinedUpTo && lateness(now, nowSecond - startSecond) <= kGraceSeconds) {
                return startSecond;
            }
        }
        // Without a start, rung already, or missed by more than the grace: it never rings.
        m_tblJADUAL.Next();
    }
    m_examinedUpTo = std::max(m_examinedUpTo, nowSecond);
    return std::nullopt;
}

void TfrmMain::ringCurrentSession(qint64 startSecond) {
    ui->edtLastSession->setText(trimmed(ui->dbeNextSesStart->text()));
    ui->edtLastActivity->setText(trimmed(ui->dbeNextActivity->text()));
    const QString Tone1 = m_tblJADUAL.FieldByName(QStringLiteral("Tone1")).AsString();
    const QString Media = m_tblJADUAL.FieldByName(QStringLiteral("Media")).AsString();
    const QString WAV = m_tblJADUAL.FieldByName(QStringLiteral("WAV")).AsString();
    const QString MP3 = m_tblJADUAL.FieldByName(QStringLiteral("MP3")).AsString();
    const QString Tone2 = m_tblJADUAL.FieldByName(QStringLiteral("Tone2")).AsString();
    // Sessions sharing this start may still ring at the next tick.
    m_examinedUpTo = startSecond - 1;
    m_tblJADUAL.Next();
    if (m_tblJADUAL.Eof()) {
        setWindowTitle(endOfDayCaption());
    }
    PlayAnnouncement(Tone1, Media, WAV, MP3, Tone2);
}

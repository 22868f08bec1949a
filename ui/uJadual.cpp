#include "uJadual.h"

#include "AlignedSecondTimer.h"
#include "Clock.h"
#include "Dialogs.h"
#include "EditorPanel.h"
#include "ErrorBox.h"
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

TfrmMain::TfrmMain(Services services, AppSettings settings, RegionalTime regional, QString programFilePath,
                   QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::TfrmMain>()), m_services(services),
      m_settings(std::move(settings)), m_programFilePath(std::move(programFilePath)),
      m_guard(services.dialogs, ::applicationTitle(m_programFilePath)), m_formats(std::move(regional)),
      m_timetable(m_store, m_formats), m_announcer(services.clock, services.sound, services.media,
                                                   services.speech, services.dialogs, m_guard.title()) {
    ui->setupUi(this);
    m_days.setSourceModel(&m_timetable);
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
    m_editor->completeChangeAtEnd();
    // The form lets go of its controls before they go, so that no focus change reaches it.
    delete m_editor;
    m_editor = nullptr;
    qDeleteAll(findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
}

QString TfrmMain::appDirOf(const QString& programFilePath) {
    return QDir::toNativeSeparators(QFileInfo(programFilePath).absolutePath() + QLatin1Char('/'));
}

void TfrmMain::FormCreate() {
    // A day whose store fails to open rings nothing, and is not started again until the next one.
    m_scheduler.startDay(m_services.clock.now().date(), {});
    m_appDir = appDirOf(m_programFilePath);
    m_announcer.setProgramFolder(m_appDir);
    m_editor->setProgramFolder(m_appDir);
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
    m_timetable.clear();
    m_editor->showRow(-1);
    m_store.close();
    QString password = m_settings.databasePassword;
    for (;;) {
        try {
            m_store.open(m_appDir + StoreSchema::kFileName, password);
            return;
        } catch (const WrongPasswordError&) {
            const auto typed = m_services.dialogs.askPassword(QStringLiteral("Database authentication"),
                                                              QStringLiteral("Password:"));
            if (!typed) {
                throw;
            }
            password = *typed;
        }
    }
}

void TfrmMain::selectToday() {
    m_timetable.load();
    const QDate today = m_services.clock.now().date();
    m_todayCode = StoreSchema::kDayCodes.at(today.dayOfWeek() % 7);
    m_editor->showDay(m_todayCode);
    m_scheduler.startDay(today, todaysSessions());
}

std::vector<Session> TfrmMain::todaysSessions() const {
    std::vector<Session> sessions;
    const int count = m_days.rowCount();
    sessions.reserve(count);
    for (int row = 0; row < count; ++row) {
        sessions.push_back(m_timetable.session(m_days.mapToSource(m_days.index(row, 0)).row()));
    }
    return sessions;
}

void TfrmMain::btnSesStartPosClick() {
    m_scheduler.skipPassedSessions(m_services.clock.now());
    showSchedulerCursor();
}

void TfrmMain::showSchedulerCursor() {
    m_editor->showRow(m_scheduler.cursorRow());
}

void TfrmMain::showNextSession() {
    const int row = m_editor->currentRow();
    const int source = row < 0 ? -1 : m_days.mapToSource(m_days.index(row, 0)).row();
    ui->dbeNextSesStart->setText(source < 0 ? QString()
                                            : m_timetable.fieldText(source, TimetableModel::Start));
    ui->dbeNextActivity->setText(source < 0 ? QString()
                                            : m_timetable.fieldText(source, TimetableModel::Activity));
    for (QLineEdit* box : {ui->dbeNextSesStart, ui->dbeNextActivity}) {
        box->setCursorPosition(0);
    }
}

void TfrmMain::tmrTriggerTimer() {
    if (!m_timerOn) {
        return;
    }
    const QDateTime now = m_services.clock.now();
    const QString text = FormatSettings::clockText(now.time());
    if (ui->edtTrigger->text() != text) {
        ui->edtTrigger->setText(text);
    } else if (now.date() != m_scheduler.date()) {
        // The clock moved by whole days: the text is the same, the day is not.
        m_guard([this] { edtTriggerChange(); });
    }
}

void TfrmMain::edtTriggerChange() {
    if (!m_timerOn) {
        return;
    }
    RingScheduler::Tick tick = m_scheduler.tick(m_services.clock.now());
    if (tick.newDay) {
        FormCreate();
        tick = m_scheduler.tick(m_services.clock.now());
    }
    showSchedulerCursor();
    if (tick.ring) {
        ringSession(*tick.ring);
    }
}

void TfrmMain::ringSession(const Session& session) {
    ui->edtLastSession->setText(trimmed(m_formats.longTimeText(session.start)));
    ui->edtLastActivity->setText(trimmed(session.activity));
    if (m_scheduler.dayOver()) {
        setWindowTitle(endOfDayCaption());
    }
    announce(session);
}

#include "MainWindow.h"

#include "AlignedSecondTimer.h"
#include "BellPopup.h"
#include "CalendarDialog.h"
#include "Clock.h"
#include "Dialogs.h"
#include "EditorPanel.h"
#include "ErrorBox.h"
#include "Errors.h"
#include "HistoryDialog.h"
#include "PageAddress.h"
#include "RecorderPanel.h"
#include "SettingsPanel.h"
#include "Speech.h"
#include "StoreSchema.h"
#include "Text.h"
#include "TrayController.h"
#include "WindowPlacement.h"
#include "ui_MainWindow.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMouseEvent>
#include <QSet>
#include <QStyle>

#include <algorithm>

namespace {

const QString kEditCaption = QStringLiteral("Timer ON/CloseEdit");
const QString kWatchCaption = QStringLiteral("Edit schedule");

// A picture button whose picture stands above or below its caption.
void stackPicture(QPushButton* button, const QIcon& icon, bool pictureFirst) {
    auto* column = new QVBoxLayout(button);
    column->setContentsMargins(1, 3, 1, 3);
    column->setSpacing(1);
    auto* picture = new QLabel(button);
    picture->setPixmap(icon.pixmap(16, 16));
    auto* caption = new QLabel(button->text(), button);
    for (QLabel* part : {picture, caption}) {
        part->setAlignment(Qt::AlignCenter);
        part->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    column->addWidget(pictureFirst ? picture : caption);
    column->addWidget(pictureFirst ? caption : picture);
    button->setText(QString());
    button->setMinimumHeight(column->sizeHint().height());
}

// A label that a wider font than the design's would overlap moves right of it.
void placeAfterLabel(QLabel* label, const QLabel* before) {
    const int left = before->geometry().right() + 4;
    if (label->x() < left) {
        label->move(left, label->y());
    }
}

} // namespace

MainWindow::MainWindow(Services services, AppSettings settings, RegionalTime regional,
                       QString programFilePath, QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::MainWindow>()), m_services(services),
      m_settings(std::move(settings)), m_programFilePath(std::move(programFilePath)),
      m_guard(services.dialogs, ::applicationTitle(m_programFilePath)), m_formats(std::move(regional)),
      m_timetable(m_store, m_formats), m_announcer(services.clock, services.sound, services.media,
                                                   services.speech, services.dialogs, m_guard.title()) {
    ui->setupUi(this);
    m_days.setSourceModel(&m_timetable);
    m_ringDay.setSourceModel(&m_timetable);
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

    setUpEditMode();
    setUpDesktop();

    m_secondTimer = new AlignedSecondTimer(m_services.clock, this);
    m_secondTimer->setObjectName(QStringLiteral("tmrTrigger"));
    connect(m_secondTimer, &AlignedSecondTimer::timeout, this, [this] { m_guard([this] { tick(); }); });
    connect(ui->edtTrigger, &QLineEdit::textChanged, this, [this] { m_guard([this] { ringDueSession(); }); });
    connect(ui->btnSesStartPos, &QPushButton::clicked, this,
            [this] { m_guard([this] { skipPassedSessions(); }); });
    connect(ui->btnView, &QPushButton::clicked, this, [this] { m_guard([this] { viewBellPopup(); }); });
    m_secondTimer->start();

    // A failing step ends the sequence there; the window stays, and the clock goes on.
    m_guard([this] { startDay(); });
}

MainWindow::~MainWindow() {
    m_tray->hideIcon();
    // Text still in a control reaches the file before the controls go; a refusal is shown.
    m_editor->completeChangeAtEnd();
    // The form lets go of its controls before they go, so that no focus change reaches it.
    delete m_editor;
    m_editor = nullptr;
    qDeleteAll(findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
}

QString MainWindow::programFolderOf(const QString& programFilePath) {
    return QDir::toNativeSeparators(QFileInfo(programFilePath).absolutePath() + QLatin1Char('/'));
}

void MainWindow::startDay() {
    // A day whose store fails to open rings nothing, and is not started again until the next one.
    m_scheduler.startDay(m_services.clock.now().date(), {});
    m_programFolder = programFolderOf(m_programFilePath);
    m_announcer.setProgramFolder(m_programFolder);
    m_editor->setProgramFolder(m_programFolder);
    m_recorder->setProgramFolder(m_programFolder);
    m_settingsPanel->setProgramFolder(m_programFolder);
    m_watching = true;
    setProcessFormats();
    try {
        openStore();
        m_settingsPanel->readSavedSettings();
        pruneHistory();
        selectToday();
        ui->edtLastSession->clear();
        ui->edtLastActivity->clear();
        // A day begun by a late tick still rings what began within the grace, as any late tick does.
        skipPassedSessions(m_passedReason == RingOutcome::kPassedAtStart ? 0 : RingScheduler::kGraceSeconds);
    } catch (...) {
        // Whatever failed, the bell can be seen, ended and started again once its file is in place.
        m_passedReason = RingOutcome::kTooLate;
        showOnTheDesktop();
        throw;
    }
    m_passedReason = RingOutcome::kTooLate;
    showOnTheDesktop();
}

void MainWindow::pruneHistory() {
    try {
        m_store.pruneHistory(m_services.clock.now().date().addDays(-kHistoryDays));
    } catch (const Error& error) {
        qWarning("The ring history was not pruned: %s", error.what());
    }
}

void MainWindow::showOnTheDesktop() {
    placeWindow(kWatchHeight);
    m_tray->showIcon(m_guard.title());
    dropTaskbarButton();
    showOrHide();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (m_exiting) {
        QWidget::closeEvent(event);
        return;
    }
    event->ignore();
    m_guard([this] { minimize(); });
}

void MainWindow::placeWindow(int height) {
    m_wantedHeight = height;
    m_placedFrame = frameMargins(*this);
    placeInside(*this, pos(), QSize(m_designedWidth, height));
}

void MainWindow::placeWithItsFrame() {
    // The window manager's frame is known once the window is mapped: it has to fit as well.
    if (m_wantedHeight > 0 && isVisible() && frameMargins(*this) != m_placedFrame) {
        placeWindow(m_wantedHeight);
    }
}

void MainWindow::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    placeWithItsFrame();
}

void MainWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    placeWithItsFrame();
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    keepTopBarInView();
}

void MainWindow::keepTopBarInView() {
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

void MainWindow::setProcessFormats() {
    // The regional values behind the long time format are left as they are.
    m_formats = FormatSettings(m_formats.regional());
}

void MainWindow::openStore() {
    m_timetable.clear();
    m_editor->showRow(-1);
    m_store.close();
    QString password = m_settings.databasePassword;
    for (;;) {
        try {
            m_store.open(m_programFolder + StoreSchema::kFileName, password);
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

void MainWindow::selectToday() {
    m_timetable.load();
    const QDate today = m_services.clock.now().date();
    chooseDayCode(today);
    m_editor->showDay(m_todayCode);
    m_scheduler.startDay(today, todaysSessions(), m_dayOff);
    if (m_dayOff) {
        setWindowTitle(endOfDayCaption());
    }
}

void MainWindow::chooseDayCode(const QDate& date) {
    const QString weekday = StoreSchema::kDayCodes.at(date.dayOfWeek() % 7);
    const std::optional<CalendarEntry> entry = m_store.calendarEntry(date);
    m_todayCode = entry ? entry->day : weekday;
    m_dayOff = m_todayCode == CalendarCodes::kOff;
    m_dayNote = entry ? entry->note : QString();
    m_ringDay.setDay(m_dayOff ? weekday : m_todayCode);
}

std::vector<Session> MainWindow::todaysSessions() const {
    std::vector<Session> sessions;
    const int count = m_ringDay.rowCount();
    sessions.reserve(count);
    for (int row = 0; row < count; ++row) {
        sessions.push_back(m_timetable.session(m_ringDay.sourceRow(row)));
    }
    return sessions;
}

void MainWindow::skipPassedSessions(int graceSeconds) {
    const QDateTime now = m_services.clock.now();
    RingScheduler::Misses passed = m_scheduler.skipPassedSessions(now, m_passedReason, graceSeconds);
    if (m_passedReason == RingOutcome::kPassedAtStart && !passed.empty()) {
        // A session that rang or was passed over before the program started again is told of once.
        const auto key = [](const QTime& start, const QString& day, const QString& activity) -> QString {
            return start.toString() + QLatin1Char('\n') + day + QLatin1Char('\n') + activity;
        };
        QSet<QString> told;
        try {
            for (const RingRecord& record : m_store.history(now.date(), now.date())) {
                told.insert(key(record.start, record.day, record.activity));
            }
        } catch (const Error& error) {
            // As with a record that cannot be written, the history never stops the bell.
            qWarning("The ring history was not read: %s", error.what());
        }
        std::erase_if(passed, [&](const RingScheduler::Miss& miss) {
            return told.contains(key(miss.session.start, miss.session.day, miss.session.activity));
        });
    }
    recordMisses(passed, now);
    showSchedulerCursor();
}

void MainWindow::recordInHistory(const RingRecord& record) {
    try {
        m_store.record(record);
    } catch (const Error& error) {
        qWarning("A ring was not written to the history: %s", error.what());
    }
}

void MainWindow::recordMisses(const RingScheduler::Misses& misses, const QDateTime& at) {
    for (const RingScheduler::Miss& miss : misses) {
        QString detail;
        if (miss.reason == RingOutcome::kDayOff) {
            detail = m_dayNote;
        } else if (miss.reason == RingOutcome::kEditing) {
            detail = QStringLiteral("edit mode was open");
        } else if (miss.reason == RingOutcome::kTooLate) {
            detail = QStringLiteral("more than %1 s late").arg(RingScheduler::kGraceSeconds);
        } else if (miss.reason == RingOutcome::kPassedAtStart) {
            detail = QStringLiteral("begun before the program started");
        }
        recordInHistory({at, miss.session.start, miss.session.day, miss.session.activity, miss.reason,
                         miss.lateMs, detail});
    }
}

void MainWindow::showSchedulerCursor() {
    m_editor->showRow(m_scheduler.cursorRow());
}

void MainWindow::showNextSession() {
    if (m_dayOff && m_watching) {
        // A day off has no next session; its note stands where the activity would.
        ui->dbeNextSesStart->clear();
        ui->dbeNextActivity->setText(m_dayNote);
        ui->dbeNextActivity->setCursorPosition(0);
        return;
    }
    const int row = m_editor->currentRow();
    const int source = row < 0 ? -1 : m_days.sourceRow(row);
    ui->dbeNextSesStart->setText(source < 0 ? QString()
                                            : m_timetable.fieldText(source, TimetableModel::Start));
    ui->dbeNextActivity->setText(source < 0 ? QString()
                                            : m_timetable.fieldText(source, TimetableModel::Activity));
    for (QLineEdit* box : {ui->dbeNextSesStart, ui->dbeNextActivity}) {
        box->setCursorPosition(0);
    }
}

void MainWindow::tick() {
    if (!m_watching) {
        return;
    }
    const QDateTime now = m_services.clock.now();
    const QString text = FormatSettings::clockText(now.time());
    if (ui->edtTrigger->text() != text) {
        ui->edtTrigger->setText(text);
    } else if (now.date() != m_scheduler.date()) {
        // The clock moved by whole days: the text is the same, the day is not.
        m_guard([this] { ringDueSession(); });
    }
}

void MainWindow::ringDueSession() {
    if (!m_watching) {
        return;
    }
    QDateTime now = m_services.clock.now();
    RingScheduler::Tick tick = m_scheduler.tick(now);
    if (tick.newDay) {
        startDay();
        now = m_services.clock.now();
        tick = m_scheduler.tick(now);
    }
    showSchedulerCursor();
    recordMisses(tick.missed, now);
    if (tick.ring) {
        m_ringing =
            RingRecord{now,         tick.ring->start, tick.ring->day, tick.ring->activity, RingOutcome::kRang,
                       tick.lateMs, QString()};
        ringSession(*tick.ring);
    }
}

void MainWindow::ringSession(const Session& session) {
    ui->edtLastSession->setText(trimmed(m_formats.longTimeText(session.start)));
    ui->edtLastActivity->setText(trimmed(session.activity));
    if (m_scheduler.dayOver()) {
        setWindowTitle(endOfDayCaption());
    }
    announce(session);
}

void MainWindow::announce(const Session& session) {
    // Released once the popup has closed.
    const std::unique_ptr<Voice> voice = m_announcer.announce(session);
    recordRing();
    openBellPopup();
}

void MainWindow::recordRing() {
    // Written once the sound is over, so that the file's write never holds up a tone.
    if (!m_ringing.at.isValid()) {
        return;
    }
    m_ringing.detail = m_announcer.lastRingDetail();
    recordInHistory(m_ringing);
    m_ringing = RingRecord{};
}

void MainWindow::openBellPopup() {
    showBellPopup(true);
}

void MainWindow::viewBellPopup() {
    showBellPopup(false);
}

QString MainWindow::timetableFragment() const {
    QJsonArray sessions;
    const int count = m_days.rowCount();
    for (int row = 0; row < count; ++row) {
        const int source = m_days.sourceRow(row);
        sessions.append(QJsonObject{
            {QStringLiteral("start"), m_timetable.fieldText(source, TimetableModel::Start)},
            {QStringLiteral("stop"), m_timetable.fieldText(source, TimetableModel::Stop)},
            {QStringLiteral("activity"), m_timetable.fieldText(source, TimetableModel::Activity)}});
    }
    // Watching, the cursor is the scheduler's; editing, the form's.
    const int next = !m_timetable.isLoaded() ? -1
                     : m_watching            ? m_scheduler.nextIndex()
                                             : m_editor->currentRow();
    const QJsonObject day{{QStringLiteral("day"), m_todayCode},
                          {QStringLiteral("next"), next},
                          {QStringLiteral("sessions"), sessions}};
    return QString::fromUtf8(QJsonDocument(day).toJson(QJsonDocument::Compact));
}

BellPages MainWindow::bellPages() const {
    // A page of our own is handed the day's timetable, for the page that shows it.
    const QString fragment = timetableFragment();
    auto page = [&](const QString& address) {
        QUrl url = pageUrl(m_programFolder, address);
        if (url.isLocalFile()) {
            // Decoded mode: a "%41" in an activity stays that text, not the escape of "A".
            url.setFragment(fragment, QUrl::DecodedMode);
        }
        return url;
    };
    return BellPages{page(m_settings.productPageAddress), page(m_settings.productMirrorAddress),
                     page(m_settings.secondPageAddress), page(m_settings.shopReferralAddress)};
}

void MainWindow::showBellPopup(bool replaceOpen) {
    if (replaceOpen && m_bellPopup) {
        m_bellPopup->closePopup();
    }
    const auto popup = std::make_unique<BellPopup>(m_services.clock, m_services.web, bellPages(), m_guard);
    m_bellPopup = popup.get();
    connect(popup.get(), &BellPopup::closed, this, [this] { m_bellPopup = nullptr; });
    popup->handOver(ui->edtLastSession->text(), ui->edtLastActivity->text(),
                    trimmed(ui->dbeNextSesStart->text()), trimmed(ui->dbeNextActivity->text()));
    popup->showAndWait();
}

void MainWindow::openCalendar() {
    if (!m_calendarWindow) {
        QStringList codes = StoreSchema::kDayCodes;
        for (int row = 0; row < m_timetable.rowCount(); ++row) {
            codes << m_timetable.session(row).day;
        }
        m_calendarWindow = new CalendarDialog(m_store, codes, m_services.dialogs, this);
        m_calendarWindow->setAttribute(Qt::WA_DeleteOnClose);
        connect(m_calendarWindow, &CalendarDialog::calendarChanged, this,
                [this](QDate from, QDate to) { m_guard([&] { applyCalendarChange(from, to); }); });
    }
    m_calendarWindow->show();
    m_calendarWindow->raise();
    m_calendarWindow->activateWindow();
}

void MainWindow::openHistory() {
    if (!m_historyWindow) {
        m_historyWindow = new HistoryDialog(m_store, m_services.dialogs, this);
        m_historyWindow->setAttribute(Qt::WA_DeleteOnClose);
    } else {
        m_historyWindow->refresh();
    }
    m_historyWindow->show();
    m_historyWindow->raise();
    m_historyWindow->activateWindow();
}

void MainWindow::applyCalendarChange(const QDate& from, const QDate& to) {
    const QDate day = m_scheduler.date();
    if (!day.isValid() || day < from || day > to) {
        return;
    }
    chooseDayCode(day);
    ui->lblFilter->setText(m_todayCode);
    if (m_watching) {
        recordMisses(m_scheduler.resume(todaysSessions(), m_services.clock.now(), m_dayOff),
                     m_services.clock.now());
        m_editor->showDay(m_todayCode);
        showSchedulerCursor();
        showNextSession();
    }
}

void MainWindow::setUpEditMode() {
    m_editor = new EditorPanel(*ui, m_timetable, m_days, m_guard, m_services.dialogs, m_services.sound,
                               m_services.speech, this);
    m_editor->setFocusNext([this] { focusNextChild(); });
    connect(m_editor, &EditorPanel::currentRowChanged, this, &MainWindow::showNextSession);

    // Labels take the width of their text, so that none covers a control beside it.
    for (QLabel* label : ui->pnlEdit->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)) {
        label->adjustSize();
    }
    placeAfterLabel(ui->lblFilter, ui->Label18);
    ui->Label8->installEventFilter(this);
    ui->Bevel1->lower();
    ui->Bevel1->setAttribute(Qt::WA_TransparentForMouseEvents);
    stackPicture(ui->BitBtn5, style()->standardIcon(QStyle::SP_ArrowUp), true);
    stackPicture(ui->BitBtn7, style()->standardIcon(QStyle::SP_ArrowDown), false);
    for (QPushButton* tryButton : {ui->BitBtn3, ui->BitBtn9, ui->BitBtn4}) {
        tryButton->setIcon(style()->standardIcon(QStyle::SP_MediaVolume));
    }
    for (QPushButton* picker : {ui->bbtOpenWAV, ui->bbtOpenMP3}) {
        picker->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
    }

    connectClick(ui->bbtTimer, [this] { toggleEditMode(); });
    connectClick(ui->btnCalendar, [this] { openCalendar(); });
    connectClick(ui->btnHistory, [this] { openHistory(); });
    connectClick(ui->BitBtn3, [this] { m_editor->tryOpeningTone(); });
    connectClick(ui->BitBtn4, [this] { m_editor->tryClosingTone(); });
    connectClick(ui->BitBtn9, [this] { m_editor->speakText(); });
    connectClick(ui->bbtOpenWAV, [this] { m_editor->pickWav(); });
    connectClick(ui->bbtOpenMP3, [this] { m_editor->pickMp3(); });
    connectClick(ui->BitBtn7, [this] { m_editor->moveDown(); });
    connectClick(ui->BitBtn5, [this] { m_editor->moveUp(); });
    m_recorder = new RecorderPanel(*ui, m_services.recorder, m_services.dialogs, m_guard, this);
    connectClick(ui->BitBtn8, [this] { m_recorder->showPanel(); });
    connectClick(ui->BitBtn1, [this] { m_recorder->hidePanel(); });
    connectClick(ui->bbtStartRec, [this] { m_recorder->startRecording(); });
    connectClick(ui->bbtStopRec, [this] { m_recorder->stopRecording(); });
}

void MainWindow::connectClick(QPushButton* button, std::function<void()> handler) {
    // A click lands only where the focus could go: a control that refused to let go of it, for a
    // value the store will not take, keeps the click from acting on the row a second time.
    connect(button, &QPushButton::clicked, this, [this, button, handler = std::move(handler)] {
        const QWidget* focus = QApplication::focusWidget();
        if (!focus || focus == button || !(button->focusPolicy() & Qt::ClickFocus) || !isActiveWindow()) {
            m_guard(handler);
        }
    });
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ui->Label4 && event->type() == QEvent::MouseButtonDblClick) {
        m_guard([this] { toggleDeveloperPanel(); });
        return true;
    }
    if (watched == ui->Label20 && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // A click is a release of the left button over the label that was pressed there.
        if (mouse->button() == Qt::LeftButton && ui->Label20->rect().contains(mouse->position().toPoint())) {
            m_guard([this] { m_settingsPanel->openDownloadPage(); });
        }
        return true;
    }
    if (watched == ui->Label8 && event->type() == QEvent::MouseButtonDblClick) {
        m_guard([this] { m_editor->toggleGrid(); });
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void MainWindow::toggleEditMode() {
    if (m_watching) {
        m_watching = false;
        ui->pnlEditJadual->show();
        ui->DBNavigator1->show();
        ui->lblFilter->setText(m_todayCode);
        placeWindow(kEditHeight);
        ui->pnlUpDown->show();
        ui->bbtEXIT->hide();
        ui->bbtMin->hide();
        ui->bbtTimer->setText(kEditCaption);
        return;
    }
    // The row being edited is written before anything else changes, so that a row the store
    // refuses keeps the window in edit mode with the row as it was.
    m_editor->completeChange();
    m_watching = true;
    const QDateTime now = m_services.clock.now();
    // The calendar may have been changed meanwhile, here or by another program. The day stays the one
    // edit mode began on: a new date starts its day at the next tick.
    if (m_store.isOpen() && m_scheduler.date().isValid()) {
        chooseDayCode(m_scheduler.date());
    }
    m_editor->showDay(m_todayCode);
    ui->pnlEditJadual->hide();
    ui->DBNavigator1->hide();
    // A session that started while the clock stood still rings at once if a late tick still would.
    recordMisses(m_scheduler.resume(todaysSessions(), now, m_dayOff), now);
    if (now.date() != m_scheduler.date()) {
        // What the new day passed while edit mode was open is passed over for it.
        m_passedReason = RingOutcome::kEditing;
    }
    if (m_dayOff) {
        setWindowTitle(endOfDayCaption());
    }
    showSchedulerCursor();
    showNextSession();
    placeWindow(kWatchHeight);
    ui->pnlUpDown->hide();
    ui->bbtEXIT->show();
    ui->bbtMin->show();
    ui->bbtTimer->setText(kWatchCaption);
}

void MainWindow::setUpDesktop() {
    m_settingsPanel = new SettingsPanel(*ui, m_store, m_services.autoStart, m_services.shell, m_settings,
                                        m_programFilePath, m_guard, this);
    m_tray = new TrayController(m_services.tray, this);
    connectClick(ui->bbtMin, [this] { minimize(); });
    connectClick(ui->bbtEXIT, [this] { exitBell(); });
    connectClick(ui->BitBtn6, [this] { m_settingsPanel->openDonationForm(); });
    connectClick(ui->bbtStartUp, [this] { m_settingsPanel->registerAutoStart(); });
    connectClick(ui->bbtStartUpOFF, [this] { m_settingsPanel->unregisterAutoStart(); });
    connectClick(ui->BitBtn2, [this] { m_settingsPanel->saveSettings(); });
    ui->Label4->installEventFilter(this);
    ui->Label20->installEventFilter(this);
    connect(m_tray, &TrayController::bellPopupAsked, this, [this] {
        m_guard([this] {
            // Returns when the popup is closed; a failing popup leaves the window as it is.
            viewBellPopup();
            hide();
        });
    });
    connect(m_tray, &TrayController::windowAsked, this, [this] { m_guard([this] { bringToFront(); }); });
}

void MainWindow::dropTaskbarButton() {
    // A tool window has no taskbar button.
    if (windowType() == Qt::Tool) {
        return;
    }
    const bool visible = isVisible();
    setWindowFlags((windowFlags() & ~Qt::WindowType_Mask) | Qt::Tool);
    if (visible) {
        show();
    }
}

void MainWindow::showOrHide() {
    if (ui->cbHide->isChecked()) {
        hide();
    } else {
        show();
    }
}

void MainWindow::bringToFront() {
    show();
    raise();
    activateWindow();
}

void MainWindow::minimize() {
    hide();
}

void MainWindow::exitBell() {
    m_exiting = true;
    m_tray->hideIcon();
    // Not quit(): that asks every window to close first, and an open popup's refusal kept the bell on.
    QCoreApplication::exit(0);
}

void MainWindow::writePendingChange() {
    m_editor->writePendingChange();
}

void MainWindow::toggleDeveloperPanel() {
    ui->pnlDevelop->setVisible(ui->pnlDevelop->isHidden());
}

#include "MainWindow.h"

#include "AccessibleNames.h"
#include "Bell.h"
#include "BellPopup.h"
#include "CalendarDialog.h"
#include "Clock.h"
#include "Dialogs.h"
#include "EditorPanel.h"
#include "EnabledLook.h"
#include "ErrorBox.h"
#include "Errors.h"
#include "HistoryDialog.h"
#include "PageAddress.h"
#include "RecordNavigator.h"
#include "RecorderPanel.h"
#include "SettingsPanel.h"
#include "Speech.h"
#include "StoreSchema.h"
#include "Text.h"
#include "TextFit.h"
#include "TrayController.h"
#include "WholeText.h"
#include "WindowPlacement.h"
#include "ui_MainWindow.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSet>
#include <QShortcut>
#include <QStyle>
#include <QToolButton>

#include <algorithm>

namespace {

// Asked at each use: the translation is loaded after the program's statics are made.
QString editCaption() {
    return QCoreApplication::translate("MainWindow", "Timer ON/CloseEdit");
}
QString watchCaption() {
    return QCoreApplication::translate("MainWindow", "Edit schedule");
}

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
    // The caption moves into a label of its own; the button keeps its name for a screen reader.
    if (button->accessibleName().isEmpty()) {
        button->setAccessibleName(button->text());
    }
    button->setText(QString());
    button->setMinimumHeight(column->sizeHint().height());
}

// A button's key takes the focus to its button first, as a click does, so that a field whose value the
// store refuses keeps it and the button does not act.
void focusThenClick(QPushButton* button) {
    button->setFocus(Qt::ShortcutFocusReason);
    if (button->window()->focusWidget() == button) {
        button->click();
    }
}

// A label that a wider font than the design's would overlap moves right of it.
void placeAfterLabel(QLabel* label, const QLabel* before) {
    const int left = before->geometry().right() + 4;
    if (label->x() < left) {
        label->move(left, label->y());
    }
}

} // namespace

MainWindow::MainWindow(Bell& bell, Services services, AppSettings settings, RegionalTime regional,
                       QString programFilePath, QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::MainWindow>()), m_services(services),
      m_settings(std::move(settings)), m_programFilePath(std::move(programFilePath)),
      m_guard(services.dialogs, ::applicationTitle(m_programFilePath)), m_bell(bell),
      m_formats(std::move(regional)), m_timetable(bell.store(), m_formats) {
    ui->setupUi(this);
    nameComboLinesByTheirCaptions(*this);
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
    ui->bbtTimer->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    ui->bbtEXIT->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    ui->bbtMin->setIcon(style()->standardIcon(QStyle::SP_TitleBarMinButton));
    // The check box's wrapped caption ends above "Save Setting", which the design has reach into it.
    if (ui->cbHide->geometry().bottom() >= ui->BitBtn2->y()) {
        ui->cbHide->resize(ui->cbHide->width(), ui->BitBtn2->y() - ui->cbHide->y());
    }
    if (textfit::isTranslated()) {
        fitTranslatedFrame();
    }
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);
    m_designedWidth = width();
    m_caption = windowTitle();
    m_nextActivityWidth = ui->dbeNextActivity->width();
    m_topBarSpacing = ui->bbtEXIT->x() - ui->bbtTimer->geometry().right() - 1;
    m_timeRow = {ui->edtLastSession->width(), ui->Label9->x(), ui->dbeNextSesStart->x(),
                 ui->dbeNextSesStart->width(), ui->dbeNextActivity->x()};
    placeRightOfTopBar();
    move(189, 106); // the designed place; the design file only sizes a top-level window
    ui->pnlDevelop->raise();
    m_developerPanelLeft = ui->pnlDevelop->x();

    setUpEditMode();
    setUpDesktop();

    // The next session stays out of reach of input, and is what a passer-by reads.
    for (QWidget* box : std::initializer_list<QWidget*>{ui->dbeNextSesStart, ui->dbeNextActivity}) {
        drawAsEnabled(*box, {QPalette::Text});
    }
    // The clock takes no focus: a caret blinking in it would wake the program five times a second.
    ui->edtTrigger->setFocusPolicy(Qt::NoFocus);
    connect(ui->btnSesStartPos, &QPushButton::clicked, this,
            [this] { m_guard([this] { m_bell.placeCursorAtNow(); }); });
    connect(ui->btnView, &QPushButton::clicked, this, [this] { m_guard([this] { viewBellPopup(); }); });
    setUpKeyboard();
    connectToBell();
}

void MainWindow::setUpKeyboard() {
    // The double-clicks on the form's captions have keys, heard only where the caption is shown.
    auto* gridKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_G), ui->Label8);
    connect(gridKey, &QShortcut::activated, this, [this] { m_guard([this] { m_editor->toggleGrid(); }); });
    auto* developerKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D), ui->Label4);
    connect(developerKey, &QShortcut::activated, this,
            [this] { m_guard([this] { toggleDeveloperPanel(); }); });
    // Keys for the main buttons, where a mnemonic would change their designed captions; a translated
    // caption brings its own mnemonic instead. The buttons that Tab passes by, so that it goes from field
    // to field, are reached by their key.
    const std::pair<QPushButton*, QKeyCombination> buttonKeys[] = {
        {ui->bbtTimer, Qt::ALT | Qt::Key_E},   {ui->bbtMin, Qt::CTRL | Qt::Key_M},
        {ui->bbtEXIT, Qt::CTRL | Qt::Key_Q},   {ui->btnCalendar, Qt::ALT | Qt::Key_C},
        {ui->btnHistory, Qt::ALT | Qt::Key_H}, {ui->BitBtn3, Qt::ALT | Qt::Key_1},
        {ui->BitBtn9, Qt::ALT | Qt::Key_2},    {ui->BitBtn4, Qt::ALT | Qt::Key_3},
        {ui->BitBtn5, Qt::ALT | Qt::Key_Up},   {ui->BitBtn7, Qt::ALT | Qt::Key_Down},
        {ui->bbtOpenWAV, Qt::ALT | Qt::Key_W}, {ui->bbtOpenMP3, Qt::ALT | Qt::Key_P},
        {ui->BitBtn8, Qt::ALT | Qt::Key_R},    {ui->BitBtn2, Qt::ALT | Qt::Key_S}};
    for (const auto& [button, keys] : buttonKeys) {
        QKeySequence sequence = QKeySequence::mnemonic(button->text());
        if (sequence.isEmpty()) {
            auto* shortcut = new QShortcut(QKeySequence(keys), button);
            connect(shortcut, &QShortcut::activated, button, [button] { focusThenClick(button); });
            sequence = shortcut->key();
        } else {
            m_mnemonicButtons.insert(button);
            button->installEventFilter(this);
        }
        const QString key = sequence.toString(QKeySequence::NativeText);
        const QString described = button->accessibleDescription();
        button->setAccessibleDescription(described.isEmpty() ? tr("Key: %1").arg(key)
                                                             : tr("%1. Key: %2").arg(described, key));
    }
    // The download link is reached by Tab and opened by Enter or Space, as a button is.
    ui->Label20->setFocusPolicy(Qt::StrongFocus);

    // Tab follows the window from the top bar down: the grid and its buttons, the form as designed, its
    // navigator, the windows it opens, the settings beside it and the developer panel last.
    std::vector<QWidget*> order{ui->bbtTimer, ui->bbtEXIT, ui->bbtMin, ui->DBGrid1,
                                ui->BitBtn5,  ui->BitBtn7, ui->cbDay};
    for (QWidget* designed = ui->DBComboBox1; designed && designed != ui->cbDay;
         designed = designed->nextInFocusChain()) {
        if (designed->focusPolicy() & Qt::TabFocus && ui->pnlEdit->isAncestorOf(designed)) {
            order.push_back(designed);
        }
    }
    const std::initializer_list<QWidget*> afterCbDay{ui->BitBtn8, ui->bbtOpenWAV, ui->bbtOpenMP3,
                                                     ui->BitBtn9};
    order.insert(order.end(), afterCbDay);
    for (int i = 0; i < RecordNavigator::kButtonCount; ++i) {
        order.push_back(ui->DBNavigator1->button(static_cast<RecordNavigator::Action>(i)));
    }
    order.insert(order.end(), {ui->btnCalendar, ui->btnHistory, ui->bbtStartUp, ui->bbtStartUpOFF, ui->cbHide,
                               ui->BitBtn2, ui->BitBtn6, ui->Label20, ui->btnView, ui->btnSesStartPos});
    for (size_t i = 1; i < order.size(); ++i) {
        QWidget::setTabOrder(order[i - 1], order[i]);
    }
}

MainWindow::~MainWindow() {
    for (const QPointer<BellPopup>& popup : m_popups) {
        delete popup.data();
    }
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

const QString& MainWindow::programFolder() const {
    return m_bell.folders().data();
}

BellPopup* MainWindow::bellPopup() const {
    return m_bellPopup;
}

BellPopup* MainWindow::ringPopup() const {
    return m_ringPopup;
}

bool MainWindow::isWatching() const {
    return m_bell.isWatching();
}

const QString& MainWindow::todayCode() const {
    return m_bell.todayCode();
}

void MainWindow::connectToBell() {
    // The window's part of a ring never holds the bell up: an error is a notice, not a box to click.
    auto noticing = [this](auto handler) {
        return [this, handler](auto&&... args) {
            m_guard.noticing()([&] { handler(args...); });
        };
    };
    connect(&m_bell, &Bell::secondTicked, this, noticing([this](const QDateTime& now) {
        ui->edtTrigger->setText(FormatSettings::clockText(now.time()));
    }));
    connect(&m_bell, &Bell::dayStarted, this, noticing([this] { showNewDay(); }));
    connect(&m_bell, &Bell::dayFailed, this,
            noticing([this](const QString& message) { showFailedDay(message); }));
    // Asked once the tick that found the file refusing is over, so that the box opens inside no ring.
    connect(
        &m_bell, &Bell::passwordRefused, this, [this] { m_guard([this] { askPassword(); }); },
        Qt::QueuedConnection);
    connect(&m_bell, &Bell::timetableChangedElsewhere, this, noticing([this] { m_timetable.load(); }));
    connect(&m_bell, &Bell::daySessionsChanged, this, noticing([this] { showDaySessions(); }));
    connect(&m_bell, &Bell::nextChanged, this, noticing([this] {
        showSchedulerCursor();
        showNextSession();
        showCaption();
    }));
    connect(&m_bell, &Bell::ringStarted, this,
            noticing([this](const Session& session, const Session&) { showRingStarted(session); }));
    connect(&m_bell, &Bell::ringOver, this,
            noticing([this](const Session& session, const Session& next) { showRingPopup(session, next); }));
    connect(&m_bell, &Bell::notice, this,
            [this](const QString& text) { m_services.dialogs.showNotice(m_guard.title(), text); });
}

void MainWindow::showNewDay() {
    m_failureShown = false;
    setProcessFormats();
    m_editor->setFolders(m_bell.folders());
    m_recorder->setProgramFolder(m_bell.folders().data());
    m_settingsPanel->setProgramFolder(m_bell.folders().shared());
    m_settingsPanel->readSavedSettings();
    m_timetable.load();
    m_lastRing = PopupTexts{};
    m_lastRingEndedTheDay = false;
    ui->edtLastSession->clear();
    ui->edtLastActivity->clear();
    showDaySessions();
    showOnTheDesktop();
}

void MainWindow::showFailedDay(const QString& message) {
    m_timetable.clear();
    m_editor->showRow(-1);
    showNextSession();
    if (!m_failureShown) {
        // Whatever failed, the bell can be seen, ended and started again once its file is in place.
        m_failureShown = true;
        showOnTheDesktop();
    }
    // Nobody waits at a bell PC: the notice stays open while the bell tries again. Shown after the
    // window, it belongs to it from the start.
    m_services.dialogs.showNotice(m_guard.title(), withClosingPeriod(message));
}

void MainWindow::askPassword() {
    const auto typed = m_services.dialogs.askPassword(tr("Database authentication"), tr("Password:"));
    m_bell.usePassword(typed);
}

void MainWindow::showDaySessions() {
    ui->lblFilter->setText(m_bell.todayCode());
    if (m_bell.isWatching()) {
        m_editor->showDay(m_bell.todayCode());
    }
    showSchedulerCursor();
    showNextSession();
}

void MainWindow::showCaption() {
    if (!m_bell.isWatching()) {
        return;
    }
    // The end of the day lasts while nothing more rings: a new day, sessions added to come or a clock
    // set back bring the program's own caption back.
    const bool over = m_bell.isDayOff() || (m_lastRingEndedTheDay && m_bell.dayOver());
    setWindowTitle(over ? endOfDayCaption() : m_caption);
}

void MainWindow::showOnTheDesktop() {
    placeWindow(kWatchHeight);
    restFocusOnAButton();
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
    for (const TopBarPlace& place : m_rightOfTopBar) {
        place.control->setGeometry(
            (m_bell.isWatching() ? place.watching : place.editing).translated(shift, 0));
    }
    // The next session's boxes give up their width once the gap before "Edit schedule" is used up, the
    // activity first, and stop short of the button by the spacing its neighbours keep.
    const int end = ui->bbtTimer->x() - m_topBarSpacing;
    QLineEdit* start = ui->dbeNextSesStart;
    start->resize(std::clamp(end - start->x(), 0, widthForWholeText(*start, m_timeRow.nextWidth)),
                  start->height());
    ui->dbeNextActivity->resize(std::clamp(end - ui->dbeNextActivity->x(), 0, m_nextActivityWidth),
                                ui->dbeNextActivity->height());
}

void MainWindow::setProcessFormats() {
    // The regional values behind the long time format are left as they are.
    m_formats = FormatSettings(m_formats.regional());
}

void MainWindow::showSchedulerCursor() {
    if (!m_bell.isWatching()) {
        return;
    }
    const std::optional<Session> next = m_bell.nextSession();
    m_editor->showRow(next ? m_editor->rowOfSession(next->id) : -1);
}

QString MainWindow::startText(const Session& session) const {
    return trimmed(m_formats.longTimeText(session.start));
}

std::pair<QString, QString> MainWindow::nextSessionTexts() const {
    if (m_bell.isWatching()) {
        if (m_bell.isDayOff()) {
            // A day off has no next session; its note stands where the activity would.
            return {QString(), m_bell.dayNote()};
        }
        const std::optional<Session> next = m_bell.nextSession();
        return next ? std::pair{m_formats.longTimeText(next->start), next->activity}
                    : std::pair<QString, QString>{};
    }
    const int row = m_editor->currentRow();
    const int source = row < 0 ? -1 : m_days.sourceRow(row);
    if (source < 0) {
        return {};
    }
    return {m_timetable.fieldText(source, TimetableModel::Start),
            m_timetable.fieldText(source, TimetableModel::Activity)};
}

void MainWindow::showNextSession() {
    const auto [start, activity] = nextSessionTexts();
    ui->dbeNextSesStart->setText(start);
    ui->dbeNextActivity->setText(activity);
    for (QLineEdit* box : {ui->dbeNextSesStart, ui->dbeNextActivity}) {
        box->setCursorPosition(0);
    }
    fitTimes();
}

void MainWindow::fitTimes() {
    const int lastWidth = widthForWholeText(*ui->edtLastSession, m_timeRow.lastWidth);
    ui->edtLastSession->resize(lastWidth, ui->edtLastSession->height());
    int shift = lastWidth - m_timeRow.lastWidth;
    ui->Label9->move(m_timeRow.nextLabelLeft + shift, ui->Label9->y());
    ui->dbeNextSesStart->move(m_timeRow.nextLeft + shift, ui->dbeNextSesStart->y());
    const int nextWidth = widthForWholeText(*ui->dbeNextSesStart, m_timeRow.nextWidth);
    ui->dbeNextSesStart->resize(nextWidth, ui->dbeNextSesStart->height());
    shift += nextWidth - m_timeRow.nextWidth;
    ui->dbeNextActivity->move(m_timeRow.activityLeft + shift, ui->dbeNextActivity->y());
    // The activity gives up the width the times took.
    keepTopBarInView();
}

void MainWindow::fitFormTimes() {
    // A row's times in a long regional format grow their boxes, and the note beside the start moves along.
    const int startWidth = widthForWholeText(*ui->dbeSesStart, m_formTimes.startWidth);
    ui->dbeSesStart->resize(startWidth, ui->dbeSesStart->height());
    ui->dbeSesStop->resize(widthForWholeText(*ui->dbeSesStop, m_formTimes.stopWidth),
                           ui->dbeSesStop->height());
    ui->Label1->move(m_formTimes.noteLeft + startWidth - m_formTimes.startWidth, ui->Label1->y());
}

void MainWindow::showRingStarted(const Session& session) {
    m_lastRing.lastSession = startText(session);
    m_lastRing.lastActivity = trimmed(session.activity);
    ui->edtLastSession->setText(m_lastRing.lastSession);
    ui->edtLastActivity->setText(m_lastRing.lastActivity);
    fitTimes();
    m_lastRingEndedTheDay = m_bell.dayOver();
    showCaption();
    showSchedulerCursor();
    showNextSession();
}

void MainWindow::showRingPopup(const Session& session, const Session& next) {
    if (m_ringPopup) {
        // Replaced at once: nothing of it stays behind the newer one.
        BellPopup* replaced = m_ringPopup;
        m_ringPopup = nullptr;
        replaced->closePopup();
    }
    m_ringPopup = makePopup(
        PopupTexts{startText(session), trimmed(session.activity), startText(next), trimmed(next.activity)},
        m_guard.noticing());
}

BellPopup* MainWindow::makePopup(const PopupTexts& texts, const HandlerGuard& guard) {
    auto* popup = new BellPopup(m_services.clock, m_services.web, bellPages(), guard);
    connect(popup, &BellPopup::closed, popup, &QObject::deleteLater);
    std::erase_if(m_popups, [](const QPointer<BellPopup>& open) { return open.isNull(); });
    m_popups.emplace_back(popup);
    m_bellPopup = popup;
    popup->handOver(texts.lastSession, texts.lastActivity, texts.nextSession, texts.nextActivity);
    popup->showPopup();
    return popup;
}

BellPopup* MainWindow::viewBellPopup() {
    const auto [start, activity] = nextSessionTexts();
    return makePopup(
        PopupTexts{m_lastRing.lastSession, m_lastRing.lastActivity, trimmed(start), trimmed(activity)},
        m_guard);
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
    // Watching, the cursor is the bell's; editing, the form's.
    int next = m_editor->currentRow();
    if (!m_timetable.isLoaded()) {
        next = -1;
    } else if (m_bell.isWatching()) {
        const std::optional<Session> session = m_bell.nextSession();
        next = m_bell.dayOver() || !session ? count : m_editor->rowOfSession(session->id);
    }
    const QJsonObject day{{QStringLiteral("day"), m_bell.todayCode()},
                          {QStringLiteral("next"), next},
                          {QStringLiteral("sessions"), sessions}};
    return QString::fromUtf8(QJsonDocument(day).toJson(QJsonDocument::Compact));
}

BellPages MainWindow::bellPages() const {
    // A page of our own is handed the day's timetable, for the page that shows it.
    const QString fragment = timetableFragment();
    auto page = [&](const QString& address) {
        QUrl url = pageUrl(m_bell.folders().shared(), address);
        if (url.isLocalFile()) {
            // Decoded mode: a "%41" in an activity stays that text, not the escape of "A".
            url.setFragment(fragment, QUrl::DecodedMode);
        }
        return url;
    };
    return BellPages{page(m_settings.productPageAddress), page(m_settings.productMirrorAddress),
                     page(m_settings.secondPageAddress), page(m_settings.shopReferralAddress)};
}

void MainWindow::openCalendar() {
    if (!m_calendarWindow) {
        QStringList codes = StoreSchema::kDayCodes;
        for (int row = 0; row < m_timetable.rowCount(); ++row) {
            codes << m_timetable.session(row).day;
        }
        m_calendarWindow = new CalendarDialog(m_bell.store(), codes, m_services.dialogs, this);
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
        m_historyWindow = new HistoryDialog(m_bell.store(), m_services.dialogs, this);
        m_historyWindow->setAttribute(Qt::WA_DeleteOnClose);
    } else {
        m_historyWindow->refresh();
    }
    m_historyWindow->show();
    m_historyWindow->raise();
    m_historyWindow->activateWindow();
}

void MainWindow::applyCalendarChange(const QDate& from, const QDate& to) {
    m_bell.calendarChanged(from, to);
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
    if (textfit::isTranslated()) {
        fitTranslatedForm();
        // The design's boxes hold the designed English times; a translated window's may be longer.
        m_formTimes = {ui->dbeSesStart->width(), ui->dbeSesStop->width(), ui->Label1->x()};
        connect(m_editor, &EditorPanel::currentRowChanged, this, &MainWindow::fitFormTimes);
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

void MainWindow::placeRightOfTopBar() {
    m_rightOfTopBar.clear();
    for (QWidget* control :
         std::initializer_list<QWidget*>{ui->bbtTimer, ui->bbtEXIT, ui->edtTrigger, ui->bbtMin}) {
        m_rightOfTopBar.push_back({control, control->geometry(), control->geometry()});
    }
    if (!textfit::isTranslated()) {
        return;
    }
    // A longer caption grows the timer button to its left. Editing, when its caption needs more room,
    // the button and the clock first move into the places of "Exit" and "Minimize", hidden then.
    TopBarPlace& timer = m_rightOfTopBar[0];
    TopBarPlace& clock = m_rightOfTopBar[2];
    const TopBarPlace& minimize = m_rightOfTopBar[3];
    const auto grown = [this](QRect place, const QString& caption) {
        const int grow = textfit::neededWidth(*ui->bbtTimer, caption) - place.width();
        return grow > 0 ? place.adjusted(-grow, 0, 0, 0) : place;
    };
    const QRect designed = timer.watching;
    timer.watching = grown(designed, watchCaption());
    if (grown(designed, editCaption()) != designed) {
        clock.editing.moveRight(minimize.watching.right());
        QRect room = designed;
        room.setRight(clock.editing.left() - 1 - m_topBarSpacing);
        timer.editing = grown(room, editCaption());
    }
}

void MainWindow::fitTranslatedFrame() {
    using namespace textfit;
    fitRow({ui->Label2, ui->edtLastSession, ui->Label9, ui->dbeNextSesStart, ui->dbeNextActivity},
           ui->dbeNextActivity);
    // The setting column's captions widen it, and the window with it: the grid and the form keep their
    // width.
    ui->Panel6->layout()->activate(); // places the link's label, which wraps at the width it is given
    const int wider = shortfall(
        {ui->Label4, ui->bbtStartUp, ui->bbtStartUpOFF, ui->cbHide, ui->BitBtn2, ui->BitBtn6, ui->Label20});
    if (wider > 0) {
        widen(*ui->Panel2, wider);
        resize(width() + wider, height());
        for (QWidget* control :
             std::initializer_list<QWidget*>{ui->bbtTimer, ui->bbtEXIT, ui->edtTrigger, ui->bbtMin}) {
            control->move(control->x() + wider, control->y());
        }
    }
}

void MainWindow::fitTranslatedForm() {
    using namespace textfit;
    // The grid gives the arrows' column the width their captions need.
    int arrows = 0;
    for (const QPushButton* arrow : {ui->BitBtn5, ui->BitBtn7}) {
        arrows = std::max(arrows, arrow->layout()->minimumSize().width());
    }
    widen(*ui->pnlUpDown, arrows - ui->pnlUpDown->width());
    fitRow({ui->Label8, ui->Label18, ui->lblFilter, ui->Label6, ui->cbDay});
    fitRow({ui->Label5, ui->DBComboBox1});
    fitRow({ui->Label10, ui->dbeSesStart, ui->Label1});
    fitRow({ui->Label3, ui->dbeSesStop});
    fitRow({ui->Label7, ui->dbeActivity});
    fitRow({ui->Label14, ui->dbcTone1, ui->BitBtn3});
    fitRow({ui->Label15, ui->dbrMEDIA});
    // The speech's box gives way, so that its "Try" stays inside the frame around the media.
    fitRow({ui->Label12, ui->dbeTXT, ui->BitBtn9}, ui->dbeTXT);
    fitRow({ui->Label11, ui->dbeWAV, ui->bbtOpenWAV, ui->BitBtn8});
    fitRow({ui->Label16, ui->dbeMP3, ui->bbtOpenMP3});
    fitRow({ui->Label17, ui->dbcTone2, ui->BitBtn4});
    fitRow({ui->Label13, ui->DBNavigator1, ui->btnCalendar, ui->btnHistory});
    fitRow({ui->Label19, ui->edtFileName, ui->Edit1}, ui->edtFileName);
    fitRow({ui->bbtStartRec, ui->BitBtn1});
    fitRow({ui->bbtStopRec, ui->BitBtn1});
    holdControls(*ui->pnlRecord, 1);
    holdControls(*ui->pnlEdit, 4);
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
    if (event->type() == QEvent::Shortcut && m_mnemonicButtons.contains(watched)) {
        focusThenClick(static_cast<QPushButton*>(watched));
        return true;
    }
    if (watched == ui->Label4 && event->type() == QEvent::MouseButtonDblClick) {
        m_guard([this] { toggleDeveloperPanel(); });
        return true;
    }
    if (watched == ui->Label20 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
            m_guard([this] { m_settingsPanel->openDownloadPage(); });
            return true;
        }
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
    if (m_bell.isWatching()) {
        m_bell.stopWatching();
        ui->pnlEditJadual->show();
        ui->DBNavigator1->show();
        ui->lblFilter->setText(m_bell.todayCode());
        m_editor->showCodeInDayBox(m_bell.todayCode());
        placeWindow(kEditHeight);
        ui->pnlUpDown->show();
        ui->bbtEXIT->hide();
        ui->bbtMin->hide();
        ui->bbtTimer->setText(editCaption());
        keepTopBarInView();
        return;
    }
    // The row being edited is written before anything else changes, so that a row the store
    // refuses keeps the window in edit mode with the row as it was.
    m_editor->completeChange();
    ui->pnlEditJadual->hide();
    ui->DBNavigator1->hide();
    // The bell reads the day again as the timetable now holds it; a session that started while the
    // clock stood still rings at once if a late tick still would.
    m_bell.resumeWatching();
    showDaySessions();
    placeWindow(kWatchHeight);
    ui->pnlUpDown->hide();
    ui->bbtEXIT->show();
    ui->bbtMin->show();
    ui->bbtTimer->setText(watchCaption());
    keepTopBarInView();
    restFocusOnAButton();
}

void MainWindow::restFocusOnAButton() {
    // Watching, no box is typed into: a caret would blink there all day.
    if (m_bell.isWatching()) {
        ui->bbtTimer->setFocus(Qt::OtherFocusReason);
    }
}

void MainWindow::setUpDesktop() {
    m_settingsPanel = new SettingsPanel(*ui, m_bell.store(), m_services.autoStart, m_services.shell,
                                        m_settings, m_programFilePath, m_guard, this);
    m_settingsPanel->setUserAutoStartOnly(!m_bell.folders().isPortable());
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
            // The window goes out of the way once the popup has closed; a failing popup leaves it as it is.
            connect(viewBellPopup(), &BellPopup::closed, this, [this] { hide(); });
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
    if (m_settingsPanel->hideAtStart()) {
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
    QWidget* panel = ui->pnlDevelop;
    panel->setVisible(panel->isHidden());
    // On a screen narrower than the window's design the panel moves left to stay whole.
    panel->move(std::max(0, std::min(m_developerPanelLeft, width() - panel->width())), panel->y());
}

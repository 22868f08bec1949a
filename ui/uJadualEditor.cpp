// Edit mode of the main window: the day filter, the record editing form and its trials.
#include "uJadual.h"

#include "Clock.h"
#include "Dialogs.h"
#include "EditorPanel.h"
#include "SoundPlayer.h"
#include "Speech.h"
#include "Text.h"
#include "ui_uJadual.h"

#include <QApplication>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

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

void TfrmMain::setUpEditor() {
    m_editor = new EditorPanel(*ui, m_timetable, m_days, m_guard, m_services.dialogs, m_services.sound,
                               m_services.speech, this);
    m_editor->setFocusNext([this] { focusNextChild(); });
    connect(m_editor, &EditorPanel::currentRowChanged, this, &TfrmMain::showNextSession);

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

    connectClick(ui->bbtTimer, &TfrmMain::bbtTimerClick);
    connectClick(ui->BitBtn3, [this] { m_editor->tryOpeningTone(); });
    connectClick(ui->BitBtn4, [this] { m_editor->tryClosingTone(); });
    connectClick(ui->BitBtn9, [this] { m_editor->speakText(); });
    connectClick(ui->bbtOpenWAV, [this] { m_editor->pickWav(); });
    connectClick(ui->bbtOpenMP3, [this] { m_editor->pickMp3(); });
    connectClick(ui->BitBtn7, [this] { m_editor->moveDown(); });
    connectClick(ui->BitBtn5, [this] { m_editor->moveUp(); });
    connectClick(ui->BitBtn8, &TfrmMain::BitBtn8Click);
    connectClick(ui->BitBtn1, &TfrmMain::BitBtn1Click);
    setUpRecorder();
}

void TfrmMain::connectClick(QPushButton* button, void (TfrmMain::*method)()) {
    connectClick(button, [this, method] { (this->*method)(); });
}

void TfrmMain::connectClick(QPushButton* button, std::function<void()> handler) {
    // A click lands only where the focus could go: a control that refused to let go of it, for a
    // value the store will not take, keeps the click from acting on the row a second time.
    connect(button, &QPushButton::clicked, this, [this, button, handler = std::move(handler)] {
        const QWidget* focus = QApplication::focusWidget();
        if (!focus || focus == button || !(button->focusPolicy() & Qt::ClickFocus) || !isActiveWindow()) {
            m_guard(handler);
        }
    });
}

bool TfrmMain::eventFilter(QObject* watched, QEvent* event) {
    if (desktopEventFilter(watched, event)) {
        return true;
    }
    if (watched == ui->Label8 && event->type() == QEvent::MouseButtonDblClick) {
        m_guard([this] { m_editor->toggleGrid(); });
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TfrmMain::bbtTimerClick() {
    if (m_timerOn) {
        m_timerOn = false;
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
    m_timerOn = true;
    m_editor->showDay(m_todayCode);
    ui->pnlEditJadual->hide();
    ui->DBNavigator1->hide();
    // A session that started while the clock stood still rings at once if a late tick still would.
    m_scheduler.resume(todaysSessions(), m_services.clock.now());
    showSchedulerCursor();
    placeWindow(kWatchHeight);
    ui->pnlUpDown->hide();
    ui->bbtEXIT->show();
    ui->bbtMin->show();
    ui->bbtTimer->setText(kWatchCaption);
}

void TfrmMain::BitBtn8Click() {
    ui->pnlRecord->show();
}

void TfrmMain::BitBtn1Click() {
    ui->pnlRecord->hide();
}

// Edit mode of the main window: the day filter, the record editing form and its trials.
#include "uJadual.h"

#include "Clock.h"
#include "Dialogs.h"
#include "Field.h"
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
    ui->dbrMEDIA->setItems({QStringLiteral("Text"), QStringLiteral("WAV file"), QStringLiteral("MP3 file")},
                           {QStringLiteral("T"), QStringLiteral("W"), QStringLiteral("M")}, 3);
    // The buttons made above join the tab order at the group's place.
    QWidget* before = ui->BitBtn3;
    for (int i = 0; QRadioButton* item = ui->dbrMEDIA->button(i); ++i) {
        QWidget::setTabOrder(before, item);
        before = item;
    }
    QWidget::setTabOrder(before, ui->dbeTXT);

    const struct {
        DBEdit* edit;
        const char* field;
    } edits[] = {{ui->dbeSesStart, "SesStart"}, {ui->dbeSesStop, "SesStop"}, {ui->dbeActivity, "Activity"},
                 {ui->dbeTXT, "TXT"},           {ui->dbeWAV, "WAV"},         {ui->dbeMP3, "MP3"}};
    const auto keyPress = [this](QChar& Key) {
        dbeSesStopKeyPress(Key);
    };
    for (const auto& bound : edits) {
        bound.edit->setGuard(m_guard);
        bound.edit->setDataSource(&m_dsJADUAL);
        bound.edit->setDataField(QString::fromLatin1(bound.field));
        bound.edit->setOnKeyPress(keyPress);
    }
    const struct {
        DBComboBox* combo;
        const char* field;
    } combos[] = {{ui->DBComboBox1, "TheDay"}, {ui->dbcTone1, "Tone1"}, {ui->dbcTone2, "Tone2"}};
    for (const auto& bound : combos) {
        bound.combo->setGuard(m_guard);
        bound.combo->setDataSource(&m_dsJADUAL);
        bound.combo->setDataField(QString::fromLatin1(bound.field));
        bound.combo->setOnKeyPress(keyPress);
    }
    ui->dbrMEDIA->setGuard(m_guard);
    ui->dbrMEDIA->setDataSource(&m_dsJADUAL);
    ui->dbrMEDIA->setDataField(QStringLiteral("Media"));
    ui->DBNavigator1->setGuard(m_guard);
    ui->DBNavigator1->setDataSource(&m_dsJADUAL);
    ui->DBNavigator1->setConfirmDelete([this] {
        return m_services.dialogs.confirm(QStringLiteral("Confirm"), QStringLiteral("Delete record?"));
    });
    ui->DBNavigator1->hide();
    ui->DBGrid1->setGuard(m_guard);
    // Typed codes are taken as typed; completing them from the list would filter by another day.
    ui->cbDay->setCompleter(nullptr);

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

    const auto handler = [this](void (TfrmMain::*method)()) {
        return [this, method] {
            m_guard([this, method] { (this->*method)(); });
        };
    };
    connectClick(ui->bbtTimer, &TfrmMain::bbtTimerClick);
    connectClick(ui->BitBtn3, &TfrmMain::BitBtn3Click);
    connectClick(ui->BitBtn4, &TfrmMain::BitBtn4Click);
    connectClick(ui->BitBtn9, &TfrmMain::BitBtn9Click);
    connectClick(ui->bbtOpenWAV, &TfrmMain::bbtOpenWAVClick);
    connectClick(ui->bbtOpenMP3, &TfrmMain::bbtOpenMP3Click);
    connectClick(ui->BitBtn7, &TfrmMain::BitBtn7Click);
    connectClick(ui->BitBtn5, &TfrmMain::BitBtn5Click);
    connectClick(ui->BitBtn8, &TfrmMain::BitBtn8Click);
    connectClick(ui->BitBtn1, &TfrmMain::BitBtn1Click);
    connect(ui->cbDay, &QComboBox::editTextChanged, this, handler(&TfrmMain::cbDayChange));
    connect(ui->dbeTXT, &DBEdit::entered, this, handler(&TfrmMain::dbeTXTEnter));
    setUpRecorder();
}

void TfrmMain::connectClick(QPushButton* button, void (TfrmMain::*method)()) {
    // A click lands only where the focus could go: a control that refused to let go of it, for a
    // value the store will not take, keeps the click from acting on the row a second time.
    connect(button, &QPushButton::clicked, this, [this, button, method] {
        const QWidget* focus = QApplication::focusWidget();
        if (!focus || focus == button || !(button->focusPolicy() & Qt::ClickFocus) || !isActiveWindow()) {
            m_guard([this, method] { (this->*method)(); });
        }
    });
}

bool TfrmMain::eventFilter(QObject* watched, QEvent* event) {
    if (desktopEventFilter(watched, event)) {
        return true;
    }
    if (watched == ui->Label8 && event->type() == QEvent::MouseButtonDblClick) {
        m_guard([this] { Label8DblClick(); });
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
    if (m_tblJADUAL.Active()) {
        m_tblJADUAL.CheckBrowseMode();
    }
    m_timerOn = true;
    m_tblJADUAL.SetFilter(QStringLiteral("TheDay=\"%1\"").arg(m_todayCode));
    m_tblJADUAL.SetFiltered(true);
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

void TfrmMain::cbDayChange() {
    const QString text = ui->cbDay->currentText();
    if (text != QLatin1String("all")) {
        // A quote typed into the box is part of the day's text; doubled, it cannot end the filter's.
        const QString day = trimmed(text).replace(QLatin1Char('"'), QStringLiteral("\"\""));
        m_tblJADUAL.SetFilter(QStringLiteral("TheDay=\"%1\"").arg(day));
        m_tblJADUAL.SetFiltered(true);
    } else {
        m_tblJADUAL.SetFilter(QString());
        m_tblJADUAL.SetFiltered(false);
    }
}

void TfrmMain::tryTone(const QString& fieldName) {
    const QString value = m_tblJADUAL.FieldByName(fieldName).AsString();
    // No test and no message: a name that cannot be played gives the default sound.
    m_services.sound.play(m_appDir + value + QStringLiteral(".wav"));
}

void TfrmMain::BitBtn3Click() {
    tryTone(QStringLiteral("Tone1"));
}

void TfrmMain::BitBtn4Click() {
    tryTone(QStringLiteral("Tone2"));
}

void TfrmMain::BitBtn9Click() {
    const QString text = trimmed(ui->dbeTXT->text());
    if (text.isEmpty()) {
        return;
    }
    const std::unique_ptr<Voice> voice = m_services.speech.createVoice();
    voice->Speak(text);
}

void TfrmMain::pickMediaFile(const QString& preset, const QString& filter, DBEdit* target,
                             const QString& secondLine) {
    const auto chosen = m_services.dialogs.openFile(OpenFileRequest{preset, filter, m_appDir});
    if (!chosen) {
        return;
    }
    const QString name = QFileInfo(*chosen).fileName();
    if (QFileInfo(m_appDir + name).isFile()) {
        target->putText(name);
    } else {
        showMessage(m_appDir + name + QStringLiteral(" not found") + QLatin1Char('\r') + secondLine);
        target->putText(QString());
    }
}

void TfrmMain::bbtOpenWAVClick() {
    pickMediaFile(QStringLiteral("wav"), QStringLiteral("WAV files only|*.wav"), ui->dbeWAV,
                  QStringLiteral("WAV file, should be in the same directory with Vesmora.exe"));
}

void TfrmMain::bbtOpenMP3Click() {
    pickMediaFile(QStringLiteral("mp3"), QStringLiteral("mp3 files only|*.mp3"), ui->dbeMP3,
                  QStringLiteral("MP3 file, should be in the same directory with Vesmora.exe"));
}

void TfrmMain::dbeTXTEnter() {
    ui->dbeTXT->putText(ui->dbrMEDIA->value() == QLatin1String("T") ? trimmed(ui->dbeActivity->text())
                                                                    : QString());
}

void TfrmMain::dbeSesStopKeyPress(QChar& Key) {
    if (Key == QLatin1Char('\r')) {
        focusNextChild();
        Key = QChar();
    }
}

void TfrmMain::BitBtn7Click() {
    m_tblJADUAL.Next();
}

void TfrmMain::BitBtn5Click() {
    m_tblJADUAL.Prior();
}

void TfrmMain::Label8DblClick() {
    ui->pnlBrowse->setEnabled(!ui->pnlBrowse->isEnabled());
}

void TfrmMain::BitBtn8Click() {
    ui->pnlRecord->show();
}

void TfrmMain::BitBtn1Click() {
    ui->pnlRecord->hide();
}

#include "RecorderPanel.h"

#include "Dialogs.h"
#include "Errors.h"
#include "FileNameRules.h"
#include "HandlerGuard.h"
#include "Text.h"
#include "WaveRecorder.h"
#include "ui_MainWindow.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>

#include <algorithm>

namespace {

const QString kExtension = QStringLiteral(".wav");

} // namespace

RecorderPanel::RecorderPanel(Ui::MainWindow& ui, WaveRecorder& recorder, Dialogs& dialogs,
                             const HandlerGuard& guard, QObject* parent)
    : QObject(parent), ui(ui), m_recorder(recorder), m_dialogs(dialogs), m_guard(guard) {
    ui.bbtStartRec->setIcon(ui.pnlRecord->style()->standardIcon(QStyle::SP_MediaPlay));
    ui.bbtStopRec->setIcon(ui.pnlRecord->style()->standardIcon(QStyle::SP_DialogSaveButton));
    ui.prgRecording->setMaximum(kRecordMs);
    // The design's narrow boxes: the label runs up to the name box, the extension fills its box.
    ui.Label19->adjustSize();
    QLineEdit* extension = ui.Edit1;
    QFont font = extension->font();
    // The box leaves about ten pixels to frame and margins.
    while (QFontMetrics(font).horizontalAdvance(extension->text()) > extension->width() - 10 &&
           font.pointSize() > 6) {
        font.setPointSize(font.pointSize() - 1);
    }
    extension->setFont(font);
    extension->setCursorPosition(0);
    // The label would lie under the panel at its place: it goes right of the panel, on two lines if
    // one does not fit there, with the recording's progress beneath it.
    QLabel* online = ui.lblOnline;
    const int left = std::max(online->x(), ui.pnlRecord->geometry().right() + 4);
    const int room = ui.pnlEdit->width() - left - 4;
    const int width = std::min(online->sizeHint().width(), room);
    online->setWordWrap(true);
    online->setGeometry(left, online->y(), width, online->heightForWidth(width));
    int top = online->geometry().bottom() + 2;
    for (QProgressBar* bar : {ui.prgRecording, ui.prgInputLevel}) {
        bar->move(online->x(), top);
        top += bar->height() + 2;
    }
    connect(&m_recorder, &WaveRecorder::durationChanged, ui.prgRecording, &QProgressBar::setValue);
    connect(&m_recorder, &WaveRecorder::levelChanged, ui.prgInputLevel, [this](double level) {
        this->ui.prgInputLevel->setValue(int(level * this->ui.prgInputLevel->maximum()));
    });
    connect(&m_recorder, &WaveRecorder::finished, this, &RecorderPanel::recordingOver);
}

void RecorderPanel::showPanel() {
    ui.pnlRecord->show();
}

void RecorderPanel::hidePanel() {
    ui.pnlRecord->hide();
}

void RecorderPanel::startRecording() {
    const QString name = trimmed(ui.edtFileName->text());
    if (name.isEmpty()) {
        m_dialogs.showMessage(m_guard.title(), tr("no blank file name, please."));
        return;
    }
    // The name comes from the user and must not reach outside the program's folder.
    if (!isPlainFileName(name, kExtension)) {
        m_dialogs.showMessage(m_guard.title(), plainFileNameRule(kExtension));
        return;
    }
    ui.edtFileName->setEnabled(false);
    m_dialogs.showMessage(m_guard.title(), tr("Ssst, press any key to start recording.") + QLatin1Char('\r') +
                                               tr("you just have 7.1 sec. to keep file smaller."));
    ui.lblOnline->show();
    ui.bbtStartRec->hide();
    ui.bbtStopRec->show();

    ui.prgRecording->setValue(0);
    ui.prgInputLevel->setValue(0);
    ui.prgRecording->show();
    ui.prgInputLevel->show();
    // Clicks and keys wait until the recording is over, as they always have.
    ui.pnlRecord->window()->setEnabled(false);
    if (!m_recorder.record(kRecordMs)) {
        ui.pnlRecord->window()->setEnabled(true);
        ui.prgRecording->hide();
        ui.prgInputLevel->hide();
        throw Error(tr("MCI error"));
    }
}

void RecorderPanel::recordingOver(bool ok) {
    if (ui.pnlRecord->window()->isEnabled()) {
        return;
    }
    ui.pnlRecord->window()->setEnabled(true);
    ui.prgRecording->hide();
    ui.prgInputLevel->hide();
    if (!ok) {
        // One that began and failed is the input's; shown once the recorder's signal is over.
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_guard([] { throw Error(tr("MCI error. No microphone connected to the computer?")); });
            },
            Qt::QueuedConnection);
    }
}

void RecorderPanel::stopRecording() {
    ui.lblOnline->hide();
    ui.edtFileName->setEnabled(true);
    ui.bbtStartRec->show();
    ui.bbtStopRec->hide();
    const bool saved = m_recorder.save(m_folder + trimmed(ui.edtFileName->text()) + kExtension);
    // A recording that could not be saved is let go: the panel is ready again and cannot reach it.
    m_recorder.discard();
    if (!saved) {
        throw Error(tr("MCI error"));
    }
}

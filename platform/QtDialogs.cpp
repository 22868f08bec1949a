#include "QtDialogs.h"

#include <QApplication>
#include <QEvent>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <QWindow>

#include <utility>

namespace {

// Messages start a new line with a carriage return; the widgets break lines at line feeds.
QString shown(QString text) {
    return text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

// "WAV files only|*.wav" as the dialog's "WAV files only (*.wav)".
QStringList nameFilters(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        filters << QStringLiteral("%1 (%2)").arg(
            parts.at(i), QString(parts.at(i + 1)).replace(QLatin1Char(';'), QLatin1Char(' ')));
    }
    return filters;
}

// Every text a box shows is plain: a name or message holding markup is shown as typed, and never
// makes the box load what the markup names.
void showPlain(QMessageBox& box) {
    box.setTextFormat(Qt::PlainText);
}

bool isBox(const QWidget* widget) {
    return qobject_cast<const QDialog*>(widget) != nullptr;
}

// The program's window in front, which a box belongs to: a popup in its modal wait, else the active
// window, else one that is shown; none when every window is hidden.
QWindow* windowInFront(const QWidget& box) {
    QWidget* front = QApplication::activeModalWidget();
    if (!front || front == &box) {
        front = QApplication::activeWindow();
    }
    if (!front || front == &box || isBox(front)) {
        front = nullptr;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window != &box && !isBox(window) && window->isVisible() &&
                window->windowType() != Qt::Desktop && window->windowHandle()) {
                front = window;
            }
        }
    }
    return front ? front->windowHandle() : nullptr;
}

// Kept on top as the program's windows are, and above the one in front of them (or the one given).
void standAboveTheProgram(QWidget& box, QWidget* inFront = nullptr) {
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.winId();
    QWindow* front = inFront && inFront->isVisible() && inFront->windowHandle() ? inFront->windowHandle()
                                                                                : windowInFront(box);
    if (box.windowHandle()->transientParent() == front) {
        return;
    }
    // The window system learns of a new owner only when the box is shown again.
    const bool shown = box.isVisible();
    box.hide();
    box.windowHandle()->setTransientParent(front);
    if (shown) {
        box.show();
    }
}

int execAboveTheProgram(QDialog& dialog) {
    standAboveTheProgram(dialog);
    return dialog.exec();
}

} // namespace

QtDialogs::QtDialogs() {
    qApp->installEventFilter(this);
}

QtDialogs::~QtDialogs() {
    for (const QPointer<QMessageBox>& notice : std::as_const(m_notices)) {
        delete notice.data();
    }
}

void QtDialogs::showMessage(const QString& title, const QString& text) {
    QMessageBox box(QMessageBox::Information, title, shown(text), QMessageBox::Ok);
    showPlain(box);
    execAboveTheProgram(box);
}

void QtDialogs::showNotice(const QString& title, const QString& text) {
    const QString key = title + QLatin1Char('\n') + text;
    QPointer<QMessageBox> notice = m_notices.value(key);
    if (!notice) {
        notice = new QMessageBox(QMessageBox::Information, title, shown(text), QMessageBox::Ok);
        showPlain(*notice);
        notice->setAttribute(Qt::WA_DeleteOnClose);
        notice->setWindowModality(Qt::NonModal);
        m_notices.insert(key, notice);
        connect(notice.data(), &QObject::destroyed, this, [this, key] { m_notices.remove(key); });
    }
    standAboveTheProgram(*notice);
    notice->show();
    notice->raise();
}

void QtDialogs::raiseNotices(const QPointer<QWidget>& shown) {
    for (const QPointer<QMessageBox>& notice : std::as_const(m_notices)) {
        if (notice) {
            // A window on top shown since covers the notice unless the notice belongs to it.
            standAboveTheProgram(*notice, shown.data());
            notice->raise();
        }
    }
}

bool QtDialogs::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show && !m_notices.isEmpty()) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget->isWindow() && !isBox(widget)) {
            // Once the window has come to the front itself.
            QTimer::singleShot(0, this, [this, shown = QPointer<QWidget>(widget)] { raiseNotices(shown); });
        }
    }
    return QObject::eventFilter(watched, event);
}

void QtDialogs::showError(const QString& title, const QString& text) {
    QMessageBox box(QMessageBox::Critical, title, shown(text), QMessageBox::Ok);
    showPlain(box);
    execAboveTheProgram(box);
}

std::optional<QString> QtDialogs::askPassword(const QString& title, const QString& label) {
    QInputDialog dialog;
    dialog.setWindowTitle(title);
    dialog.setLabelText(label);
    dialog.setTextEchoMode(QLineEdit::Password);
    if (execAboveTheProgram(dialog) != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.textValue();
}

bool QtDialogs::confirm(const QString& title, const QString& text) {
    QMessageBox box(QMessageBox::Question, title, shown(text), QMessageBox::Ok | QMessageBox::Cancel);
    showPlain(box);
    box.setDefaultButton(QMessageBox::Ok);
    return execAboveTheProgram(box) == QMessageBox::Ok;
}

std::optional<QString> QtDialogs::openFile(const OpenFileRequest& request) {
    QFileDialog dialog;
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setDirectory(request.initialDir);
    dialog.setNameFilters(nameFilters(request.filter));
    dialog.selectFile(request.fileName);
    dialog.setSizeGripEnabled(true);
    if (execAboveTheProgram(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return dialog.selectedFiles().constFirst();
}

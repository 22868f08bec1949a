#include "QtDialogs.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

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

} // namespace

void QtDialogs::showMessage(const QString& title, const QString& text) {
    QMessageBox::information(m_parent, title, shown(text));
}

void QtDialogs::showError(const QString& title, const QString& text) {
    QMessageBox::critical(m_parent, title, shown(text));
}

std::optional<QString> QtDialogs::askPassword(const QString& title, const QString& label) {
    bool ok = false;
    const QString text = QInputDialog::getText(m_parent, title, label, QLineEdit::Password, QString(), &ok);
    if (!ok) {
        return std::nullopt;
    }
    return text;
}

bool QtDialogs::confirm(const QString& title, const QString& text) {
    return QMessageBox::question(m_parent, title, shown(text), QMessageBox::Ok | QMessageBox::Cancel,
                                 QMessageBox::Ok) == QMessageBox::Ok;
}

std::optional<QString> QtDialogs::openFile(const OpenFileRequest& request) {
    QFileDialog dialog(m_parent);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setDirectory(request.initialDir);
    dialog.setNameFilters(nameFilters(request.filter));
    dialog.selectFile(request.fileName);
    dialog.setSizeGripEnabled(true);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return dialog.selectedFiles().constFirst();
}

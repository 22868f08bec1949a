#include "QtDialogs.h"

#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

namespace {

// Messages start a new line with a carriage return; the widgets break lines at line feeds.
QString shown(QString text) {
    return text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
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

/*
 * Moves text between a model field and an editor widget in both directions, choosing how to read
 * or write by the widget's runtime type. setEditorData goes through showText and setModelData
 * through textOf, so the two static helpers have to cover the same kinds of widget. Another kind
 * reads as a null string and is left untouched on writing.
 */
#include "SessionDelegate.h"

#include "MediaChoice.h"

#include <QComboBox>
#include <QLineEdit>

QString SessionDelegate::textOf(const QWidget* editor) {
    if (const auto* choice = qobject_cast<const MediaChoice*>(editor)) {
        return choice->value();
    }
    if (const auto* combo = qobject_cast<const QComboBox*>(editor)) {
        return combo->currentText();
    }
    if (const auto* edit = qobject_cast<const QLineEdit*>(editor)) {
        return edit->text();
    }
    return QString();
}

void SessionDelegate::showText(QWidget* editor, const QString& text) {
    if (auto* choice = qobject_cast<MediaChoice*>(editor)) {
        choice->showValue(text);
    } else if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        // findText gives -1 for a text missing from the list, which clears the selection;
        // setEditText then puts the text in if the combo box is editable.
        const int item = combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (item != combo->currentIndex()) {
            combo->setCurrentIndex(item);
        }
        if (combo->currentText() != text) {
            combo->setEditText(text);
        }
    } else if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
        if (edit->text() != text) {
            edit->setText(text);
            // A long text shows from its beginning, not from where the cursor ended.
            edit->setCursorPosition(0);
        }
    }
}

void SessionDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    showText(editor, index.data(Qt::EditRole).toString());
}

void SessionDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                   const QModelIndex& index) const {
    model->setData(index, textOf(editor), Qt::EditRole);
}

// The base class filter would commit or close the editor on keys such as Tab, Enter and Escape and
// on loss of focus.
bool SessionDelegate::eventFilter(QObject*, QEvent*) {
    return false;
}

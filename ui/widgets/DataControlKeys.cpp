/*
 * Sorts key presses for the editors: whether a handler consumed the character, and whether the key
 * would alter the text.
 */
#include "DataControlKeys.h"

#include <QKeyEvent>
#include <QKeySequence>

namespace DataControlKeys {

bool swallowedBy(const KeyPressHandler& handler, QKeyEvent* event) {
    if (!handler || event->text().size() != 1) {
        return false;
    }
    QChar key = event->text().at(0);
    handler(key);
    // Only a null character counts; any other replacement made by the handler stays in this local
    // copy.
    return key.isNull();
}

bool changesText(QKeyEvent* event) {
    if (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete) {
        return true;
    }
    for (const auto sequence :
         {QKeySequence::Paste, QKeySequence::Cut, QKeySequence::Undo, QKeySequence::Redo,
          QKeySequence::DeleteStartOfWord, QKeySequence::DeleteEndOfWord, QKeySequence::DeleteEndOfLine}) {
        if (event->matches(sequence)) {
            return true;
        }
    }
    const QString text = event->text();
    // Control characters fall below 32, as Escape does with 27.
    return !text.isEmpty() && text.at(0).unicode() >= 32 && text.at(0).unicode() != 127;
}

} // namespace DataControlKeys

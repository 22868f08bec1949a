#pragma once

#include <QChar>

#include <functional>

class QKeyEvent;

// What the data-aware editors share about keys.
namespace DataControlKeys {

// A handler that sees each typed character first; setting it to 0 keeps it from the control.
using KeyPressHandler = std::function<void(QChar& key)>;

// Runs the handler on the event's character; true when the handler swallowed it.
bool swallowedBy(const KeyPressHandler& handler, QKeyEvent* event);

// True for a key that changes an edit's text: a character, Backspace, Delete, cut, paste, undo.
bool changesText(QKeyEvent* event);

} // namespace DataControlKeys

#pragma once

class QLineEdit;
class QString;

// The width at which the box shows the whole of its text without scrolling it, and never less than
// leastWidth: a time in a long regional format grows its box rather than losing its first digits.
int widthForWholeText(const QLineEdit& box, int leastWidth);
// The same for a text the box is to show.
int widthForWholeText(const QLineEdit& box, const QString& text, int leastWidth);

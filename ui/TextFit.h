#pragma once

#include <QList>

class QPushButton;
class QString;
class QWidget;

// Room for translated texts in windows whose controls stand where the design placed them. The design
// fits the designed English; a translation's longer text grows its control, and what stands after it
// in its row makes way.
namespace textfit {

// Whether the program's own texts are shown translated: the design's geometry holds otherwise.
bool isTranslated();

// The width at which the control shows its text whole in its font; a control without text of its own
// (a box, a panel without a layout) needs its width.
int neededWidth(const QWidget& control);
// The same for a button showing caption instead of its own text.
int neededWidth(const QPushButton& button, const QString& caption);

// Each control of the row, listed left to right, grows to its text, and starts where the text before
// it ends, keeping the design's spacing where there was some. A right-justified label grows to its
// left first, as far as the control before it allows. With giving, that control gives up width from
// its left so that the row ends where it did.
void fitRow(const QList<QWidget*>& row, QWidget* giving = nullptr);
// The panel as wide as its controls reach, with the margin it had to the right of them.
void holdControls(QWidget& panel, int designedMargin);
// The panel widened by that much, and with it each of its controls that reaches its right edge, down
// through the panels inside it.
void widen(QWidget& panel, int by);
// How much wider than they are the widest text among the controls needs them to be.
int shortfall(const QList<QWidget*>& controls);

} // namespace textfit

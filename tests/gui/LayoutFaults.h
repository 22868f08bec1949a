#pragma once

#include <QStringList>

class QWidget;

// What a reader of a window would find wrong with its layout, each fault as one line naming the controls.
//
// Shown sibling controls that cover one another; with labels, a label's whole rectangle counts.
QStringList overlappingControls(QWidget& window, bool withLabels = true);
// Shown texts that do not fit their controls, measured from the controls' geometry and font metrics.
QStringList cutTexts(QWidget& window);
// The named boxes of the window whose text does not show whole: times the design sizes to show whole.
QStringList cutBoxes(QWidget& window, const QStringList& names);
// Shown texts reaching out of the controls that hold them, where they are cut off.
QStringList controlsOutsideTheirParent(QWidget& window);

// Whether a label names a field rather than showing something of its own.
bool isCaption(const QWidget* widget);
// A part of a control that the control itself names: a combo box's or date box's line, a view's header, the
// picture and caption stacked inside a button.
bool isPartOfAControl(const QWidget* widget);
bool takesInputOrShowsInformation(const QWidget* widget);

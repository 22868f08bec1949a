/*
 * Paints the indicator through the style and the caption as wrapped text in the width left beside
 * it, and takes clicks over the whole widget to match.
 */
#include "WordWrapCheckBox.h"

#include <QStyleOptionButton>
#include <QStylePainter>

void WordWrapCheckBox::paintEvent(QPaintEvent* /*event*/) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    QStyleOptionButton indicator = option;
    indicator.rect = style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, this);
    painter.drawPrimitive(QStyle::PE_IndicatorCheckBox, indicator);
    const int gap = style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, &option, this);
    // An indicator at 0 and 13 wide has right() 12, so with a gap of 6 the caption starts at 19.
    const QRect caption = rect().adjusted(indicator.rect.right() + 1 + gap, 0, 0, 0);
    painter.drawItemText(caption, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, option.palette,
                         isEnabled(), text(), QPalette::WindowText);
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = caption;
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}

bool WordWrapCheckBox::hitButton(const QPoint& pos) const {
    // A click on a second caption line toggles the box just as one on the indicator does.
    return rect().contains(pos);
}
